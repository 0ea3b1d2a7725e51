/*
 * Collects platform events as they arrive and turns them, once per frame, into the state that
 * Input's getters return. The reporting calls check keys, buttons and fingers against the
 * queued... fields, which describe input as it will be once the whole queue is applied, and then
 * append to InputState::queue. BeginFrame clears the last frame's changes, drops finished touches
 * and runs the queue through a FrameApplier. Events the applier refuses return to the queue, so
 * the visible state can trail the queued one by several frames. Nothing here locks, so reporting
 * calls and BeginFrame must not run at the same time.
 */
#include "engine/input/InputDriver.h"

#include "engine/input/InputState.h"

namespace engine {

namespace {

// FrameApplier indexes its arrays with the queued code unchecked, so an invalid key or button has
// to be stopped here, before it is queued.
bool ValidKey(KeyCode key) {
    int i = static_cast<int>(key);
    return i > 0 && i < KEY_CODE_COUNT;
}
bool ValidButton(int button) {
    return button >= 0 && button < Input::MOUSE_BUTTON_COUNT;
}

int QueuedFingerIndex(const InputState& s, int id) {
    for (int i = 0; i < s.queuedFingerCount; ++i)
        if (s.queuedFingers[static_cast<size_t>(i)] == id) return i;
    return -1;
}

void Push(InputEvent::Kind kind, int code, Vector2 value) {
    GetInputState().queue.push_back({kind, code, value});
}

// Consecutive movements with nothing in between fold into one queued event, so a fast mouse does not
// grow the queue.
bool FoldIntoLast(InputEvent::Kind kind, int code, Vector2 value) {
    auto& q = GetInputState().queue;
    // Only the last event is compared, so a click between two moves keeps them apart and stays in
    // its place. The last event may also be one deferred from an earlier frame.
    if (q.empty() || q.back().kind != kind || q.back().code != code) return false;
    // Relative movements add up, (3,0) and (2,0) becoming (5,0), while for absolute positions the
    // newest replaces the older one.
    if (kind == InputEvent::Kind::MouseMoveBy || kind == InputEvent::Kind::Scroll)
        q.back().value += value;
    else
        q.back().value = value;
    return true;
}

float KeyAxis(const InputState& s, KeyCode pos, KeyCode posAlt, KeyCode neg, KeyCode negAlt) {
    auto held = [&](KeyCode k) { return s.keyHeld[static_cast<size_t>(k)]; };
    return (held(pos) || held(posAlt) ? 1.0f : 0.0f) - (held(neg) || held(negAlt) ? 1.0f : 0.0f);
}

// With dt 0.1 a step is 0.3: from rest toward 1 the value becomes 0.3, and on release it falls
// back at the same rate. At 0.6 with the target now -1, it drops to 0 first and ends the frame at
// -0.3.
float Smooth(float value, float target, float dt) {
    if (target == 0) return Mathf::MoveTowards(value, 0, Input::AXIS_GRAVITY * dt);
    if (value * target < 0) value = 0; // reversing starts from rest, not from the far side
    return Mathf::MoveTowards(value, target, Input::AXIS_SENSITIVITY * dt);
}

// One frame's application of queued events. Each key, button and finger may change once; an event
// that would change it again (and every later event of the same channel, to keep their order) waits
// for the next frame.
class FrameApplier {
public:
    FrameApplier(InputState& state, double now) : s(state), now(now) {}

    // False when the event must wait for the next frame.
    bool Apply(const InputEvent& e) {
        using K = InputEvent::Kind;
        switch (e.kind) {
        case K::KeyDown:
        case K::KeyUp:
            return ApplyKey(e);
        case K::MouseDown:
        case K::MouseUp:
            return ApplyButton(e);
        case K::MouseMoveTo:
        case K::MouseMoveBy:
            return ApplyMove(e);
        case K::Scroll:
            // Scrolling waits behind a deferred mouse event to keep its place in the order, but
            // never makes other events wait.
            if (mouseBlocked) return false;
            s.scrollDelta += e.value;
            return true;
        case K::TouchBegin:
            return ApplyTouchBegin(e);
        case K::TouchMove:
            return ApplyTouchMove(e);
        case K::TouchEnd:
        case K::TouchCancel:
            return ApplyTouchEnd(e);
        case K::CursorLockLost:
            s.cursorLock = CursorLockMode::None;
            s.cursorVisible = true;
            return true;
        }
        return true;
    }

private:
    // Down, up, down queued together take three frames: the first change marks the key, and every
    // later event for it is refused until a new applier starts. Other keys are not held back.
    bool ApplyKey(const InputEvent& e) {
        auto k = static_cast<size_t>(e.code);
        if (keyChanged[k]) return false;
        bool down = e.kind == InputEvent::Kind::KeyDown;
        if (s.keyHeld[k] == down) return true; // nothing to change
        s.keyHeld[k] = down;
        (down ? s.keyDown : s.keyUp)[k] = true;
        keyChanged[k] = true;
        return true;
    }

    // All mouse events share one order. For left down, left up, right down, the left release is
    // deferred and the right press waits with it, although the right button has not changed yet.
    bool ApplyButton(const InputEvent& e) {
        auto b = static_cast<size_t>(e.code);
        if (mouseBlocked) return false;
        if (buttonChanged[b]) return Defer();
        bool down = e.kind == InputEvent::Kind::MouseDown;
        if (s.mouseHeld[b] == down) return true;
        s.mouseHeld[b] = down;
        (down ? s.mouseDown : s.mouseUp)[b] = true;
        buttonChanged[b] = true;
        buttonTransition = true;
        return true;
    }

    // A move after a press in the same frame waits, so the press is seen where it happened.
    bool ApplyMove(const InputEvent& e) {
        if (mouseBlocked) return false;
        if (buttonTransition) return Defer();
        if (e.kind == InputEvent::Kind::MouseMoveTo) {
            // The delta is taken before the position is overwritten, and it accumulates: moves
            // from x 10 to 15 and then to 12 give 5 - 3 = 2.
            s.mouseDelta += e.value - s.mousePosition;
            s.mousePosition = e.value;
        } else {
            s.mouseDelta += e.value;
            if (s.cursorLock != CursorLockMode::Locked) s.mousePosition += e.value;
        }
        return true;
    }

    bool Defer() {
        mouseBlocked = true;
        return false;
    }

    // Touches that ended this frame are still found, which is what makes a new touch with the same
    // id wait.
    int FindFinger(int id) const {
        for (int i = 0; i < s.fingerCount; ++i)
            if (s.fingers[static_cast<size_t>(i)].touch.fingerId == id) return i;
        return -1;
    }
    bool FingerBlocked(int id) const {
        if (allFingersBlocked) return true;
        for (int i = 0; i < blockedCount; ++i)
            if (blockedIds[static_cast<size_t>(i)] == id) return true;
        return false;
    }
    // Callers test FingerBlocked first, so an id is listed at most once. When the list is full
    // every finger waits, because letting an unlisted one through could apply its events out of
    // order.
    bool DeferFinger(int id) {
        if (blockedCount < static_cast<int>(blockedIds.size()))
            blockedIds[static_cast<size_t>(blockedCount++)] = id;
        else
            allFingersBlocked = true;
        return false;
    }
    static bool Finished(const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    }

    bool ApplyTouchBegin(const InputEvent& e) {
        if (FingerBlocked(e.code)) return false;
        int i = FindFinger(e.code);
        if (i >= 0) {
            Finger& f = s.fingers[static_cast<size_t>(i)];
            if (fingerChange[static_cast<size_t>(i)] == 0 && !Finished(f.touch)) {
                // The platform reused a live id: the old touch was lost; it cancels this frame and
                // the new one begins in the next.
                f.touch.phase = TouchPhase::Canceled;
                f.touch.deltaTime = static_cast<float>(now - f.lastChange);
                f.lastChange = now;
                fingerChange[static_cast<size_t>(i)] = CHANGE_PHASE;
            }
            // If the old touch already moved this frame, it is not cancelled yet. The begin
            // returns next frame, cancels it then, and takes effect the frame after.
            return DeferFinger(e.code);
        }
        if (s.fingerCount >= Input::MAX_TOUCHES) return DeferFinger(e.code); // ended ones leave next frame
        auto slot = static_cast<size_t>(s.fingerCount++);
        Finger& f = s.fingers[slot];
        f.touch = Touch{};
        f.touch.fingerId = e.code;
        f.touch.position = e.value;
        f.touch.phase = TouchPhase::Began;
        // A tap that ended at 10.0 s, followed by a touch at 10.3 s and 30 pixels away, passes
        // both limits and counts as 2. Times are those of the frames that applied the events. The
        // initial lastTapEnd lies so far back that the first tap counts as 1.
        bool again = now - s.lastTapEnd <= Input::MULTI_TAP_SECONDS &&
                     Vector2::Distance(e.value, s.lastTapPosition) <= Input::MULTI_TAP_RADIUS;
        f.touch.tapCount = again ? s.lastTapCount + 1 : 1;
        f.lastChange = now;
        fingerChange[slot] = CHANGE_PHASE;
        return true;
    }

    bool ApplyTouchMove(const InputEvent& e) {
        if (FingerBlocked(e.code)) return false;
        int i = FindFinger(e.code);
        // A move for a touch that is gone or finished is used up here; deferring it would keep it
        // in the queue for nothing.
        if (i < 0) return true;
        auto slot = static_cast<size_t>(i);
        Finger& f = s.fingers[slot];
        if (Finished(f.touch)) return true;
        // Waiting keeps the Began phase and the starting position visible for a whole frame.
        if (fingerChange[slot] == CHANGE_PHASE) return DeferFinger(e.code);
        // Further moves merge into the first: steps of 5 and 3 show as 8. deltaTime was set by the
        // first one and stays.
        if (fingerChange[slot] == CHANGE_MOVE) {
            f.touch.deltaPosition += e.value - f.touch.position;
            f.touch.position = e.value;
            return true;
        }
        // A move to the same spot leaves the touch Stationary and lastChange alone, so the next
        // real move's deltaTime covers the whole rest.
        if (e.value == f.touch.position) return true;
        f.touch.phase = TouchPhase::Moved;
        f.touch.deltaPosition = e.value - f.touch.position;
        f.touch.position = e.value;
        f.touch.deltaTime = static_cast<float>(now - f.lastChange);
        f.lastChange = now;
        fingerChange[slot] = CHANGE_MOVE;
        return true;
    }

    // Begin, move and end queued together show as Began, Moved and Ended in three successive
    // frames.
    bool ApplyTouchEnd(const InputEvent& e) {
        if (FingerBlocked(e.code)) return false;
        int i = FindFinger(e.code);
        if (i < 0) return true;
        auto slot = static_cast<size_t>(i);
        Finger& f = s.fingers[slot];
        if (Finished(f.touch)) return true;
        if (fingerChange[slot] != 0) return DeferFinger(e.code); // let this frame's move be seen first
        bool ended = e.kind == InputEvent::Kind::TouchEnd;
        f.touch.phase = ended ? TouchPhase::Ended : TouchPhase::Canceled;
        f.touch.deltaTime = static_cast<float>(now - f.lastChange);
        f.lastChange = now;
        fingerChange[slot] = CHANGE_PHASE;
        // A cancelled touch leaves the tap record as it was. Storing the count lets a third quick
        // tap become 2 + 1 = 3.
        if (ended) {
            s.lastTapEnd = now;
            s.lastTapPosition = f.touch.position;
            s.lastTapCount = f.touch.tapCount;
        }
        return true;
    }

    // Zero in fingerChange means unchanged this frame. After CHANGE_MOVE more moves may merge in,
    // but an end waits; after CHANGE_PHASE everything for that finger waits or is dropped.
    static constexpr std::uint8_t CHANGE_MOVE = 1;
    static constexpr std::uint8_t CHANGE_PHASE = 2;

    InputState& s;
    double now;
    std::array<bool, KEY_CODE_COUNT> keyChanged{};
    std::array<bool, Input::MOUSE_BUTTON_COUNT> buttonChanged{};
    bool buttonTransition = false;
    bool mouseBlocked = false;
    // Indexed by slot in s.fingers, not by finger id. This holds because slots never shift while
    // an applier is in use.
    std::array<std::uint8_t, Input::MAX_TOUCHES> fingerChange{};
    // Holds ids rather than slots, since a begin refused for lack of room has no slot.
    std::array<int, 4 * Input::MAX_TOUCHES> blockedIds{};
    int blockedCount = 0;
    bool allFingersBlocked = false;
};

} // namespace

// The test uses queuedKeyHeld because keyHeld lags behind the queue. Judged by keyHeld, the
// release of a quick tap would look like an orphan and be dropped.
void InputDriver::KeyDown(KeyCode key) {
    InputState& s = GetInputState();
    if (s.keyboardCaptured || !ValidKey(key) || s.queuedKeyHeld[static_cast<size_t>(key)]) return;
    s.queuedKeyHeld[static_cast<size_t>(key)] = true;
    Push(InputEvent::Kind::KeyDown, static_cast<int>(key), {});
}

void InputDriver::KeyUp(KeyCode key) {
    InputState& s = GetInputState();
    if (!ValidKey(key) || !s.queuedKeyHeld[static_cast<size_t>(key)]) return;
    s.queuedKeyHeld[static_cast<size_t>(key)] = false;
    Push(InputEvent::Kind::KeyUp, static_cast<int>(key), {});
}

// Text skips the event queue, so everything typed since the last frame appears at once, even when
// the matching key events are deferred.
void InputDriver::Text(std::string_view utf8) {
    if (!GetInputState().keyboardCaptured) GetInputState().pendingText.append(utf8);
}

void InputDriver::SetKeyboardCaptured(bool captured) {
    InputState& s = GetInputState();
    if (s.keyboardCaptured == captured) return;
    if (captured) {
        // Going through KeyUp queues ordinary releases, and keys that are already up are skipped
        // there. A key still physically down counts as up afterwards, so the next KeyDown accepted
        // for it is a new press.
        for (int k = 1; k < KEY_CODE_COUNT; ++k)
            KeyUp(static_cast<KeyCode>(k));
        s.pendingText.clear();
    }
    s.keyboardCaptured = captured;
}

bool InputDriver::KeyboardCaptured() {
    return GetInputState().keyboardCaptured;
}

void InputDriver::MouseMoveTo(Vector2 position) {
    if (!FoldIntoLast(InputEvent::Kind::MouseMoveTo, 0, position))
        Push(InputEvent::Kind::MouseMoveTo, 0, position);
}

void InputDriver::MouseMoveBy(Vector2 delta) {
    if (!FoldIntoLast(InputEvent::Kind::MouseMoveBy, 0, delta)) Push(InputEvent::Kind::MouseMoveBy, 0, delta);
}

void InputDriver::MouseButton(int button, bool down) {
    InputState& s = GetInputState();
    if (!ValidButton(button) || s.queuedMouseHeld[static_cast<size_t>(button)] == down) return;
    s.queuedMouseHeld[static_cast<size_t>(button)] = down;
    Push(down ? InputEvent::Kind::MouseDown : InputEvent::Kind::MouseUp, button, {});
}

void InputDriver::Scroll(float dy, float dx) {
    Vector2 d{dx, dy};
    if (!FoldIntoLast(InputEvent::Kind::Scroll, 0, d)) Push(InputEvent::Kind::Scroll, 0, d);
}

void InputDriver::TouchBegin(int id, Vector2 position) {
    InputState& s = GetInputState();
    // A begin for an id already down is still queued, without a second entry, so that
    // ApplyTouchBegin can cancel the old touch and start the new one.
    if (QueuedFingerIndex(s, id) < 0) {
        // A finger turned away here has no entry, so its later moves and its end are ignored too.
        if (s.queuedFingerCount >= Input::MAX_TOUCHES) return;
        s.queuedFingers[static_cast<size_t>(s.queuedFingerCount++)] = id;
    }
    Push(InputEvent::Kind::TouchBegin, id, position);
}

void InputDriver::TouchMove(int id, Vector2 position) {
    if (QueuedFingerIndex(GetInputState(), id) < 0) return;
    if (!FoldIntoLast(InputEvent::Kind::TouchMove, id, position))
        Push(InputEvent::Kind::TouchMove, id, position);
}

namespace {
void EndFinger(int id, InputEvent::Kind kind) {
    InputState& s = GetInputState();
    int i = QueuedFingerIndex(s, id);
    if (i < 0) return;
    // The last entry fills the gap. The order of queuedFingers carries no meaning; the order game
    // code sees is kept in `fingers`.
    s.queuedFingers[static_cast<size_t>(i)] = s.queuedFingers[static_cast<size_t>(s.queuedFingerCount - 1)];
    --s.queuedFingerCount;
    Push(kind, id, {});
}
} // namespace

void InputDriver::TouchEnd(int id) {
    EndFinger(id, InputEvent::Kind::TouchEnd);
}
void InputDriver::TouchCancel(int id) {
    EndFinger(id, InputEvent::Kind::TouchCancel);
}

void InputDriver::CursorLockLost() {
    Push(InputEvent::Kind::CursorLockLost, 0, {});
}

// The releases join the end of the queue, so presses reported earlier are still seen before they
// are lifted.
void InputDriver::ReleaseAll() {
    InputState& s = GetInputState();
    for (int k = 1; k < KEY_CODE_COUNT; ++k)
        KeyUp(static_cast<KeyCode>(k));
    for (int b = 0; b < Input::MOUSE_BUTTON_COUNT; ++b)
        MouseButton(b, false);
    // Each cancel removes one entry, which is what ends the loop.
    while (s.queuedFingerCount > 0)
        TouchCancel(s.queuedFingers[static_cast<size_t>(s.queuedFingerCount - 1)]);
}

// The order of steps matters: clear the one-frame values, remove finished touches, apply events,
// then smooth the axes. Held keys and buttons carry over, as only events change them.
void InputDriver::BeginFrame(float unscaledDelta, double now) {
    InputState& s = GetInputState();
    s.keyDown.fill(false);
    s.keyUp.fill(false);
    s.mouseDown.fill(false);
    s.mouseUp.fill(false);
    s.mouseDelta = {};
    s.scrollDelta = {};
    s.inputString.assign(s.pendingText);
    s.pendingText.clear();

    // Finished touches were seen for one frame; the rest rest until an event moves them.
    int kept = 0;
    // Kept touches move down in order: if the middle of three ended, slots 0 and 2 become 0 and 1.
    // This must come before events are applied, because it frees room for waiting touches and the
    // applier tracks fingers by slot.
    for (int i = 0; i < s.fingerCount; ++i) {
        Finger f = s.fingers[static_cast<size_t>(i)];
        if (f.touch.phase == TouchPhase::Ended || f.touch.phase == TouchPhase::Canceled) continue;
        f.touch.phase = TouchPhase::Stationary;
        f.touch.deltaPosition = {};
        f.touch.deltaTime = 0;
        s.fingers[static_cast<size_t>(kept++)] = f;
    }
    s.fingerCount = kept;

    // Deferred events go back to the (now empty) queue ahead of anything the driver adds later.
    s.applying.swap(s.queue);
    FrameApplier applier(s, now);
    // Refused events go into the other vector, so the one being walked never changes, and they
    // keep their relative order.
    for (const InputEvent& e : s.applying)
        if (!applier.Apply(e)) s.queue.push_back(e);
    s.applying.clear();

    // A negative or NaN delta counts as zero, so the axes do not advance that frame.
    float dt = unscaledDelta > 0 ? unscaledDelta : 0;
    // Smoothing runs after the events, so a key pressed this frame already moves its axis.
    s.smoothHorizontal = Smooth(
        s.smoothHorizontal, KeyAxis(s, KeyCode::D, KeyCode::ArrowRight, KeyCode::A, KeyCode::ArrowLeft), dt);
    s.smoothVertical = Smooth(s.smoothVertical,
                              KeyAxis(s, KeyCode::W, KeyCode::ArrowUp, KeyCode::S, KeyCode::ArrowDown), dt);
}

// Right after BeginFrame this is the number of deferred events. Folded movements count as one.
int InputDriver::PendingEventCount() {
    return static_cast<int>(GetInputState().queue.size());
}

} // namespace engine
