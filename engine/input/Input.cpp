/*
 * Answers game code's questions about input from one shared InputState and ties the per-frame
 * update to a World. Getters look up values that are already there; the pressed, released,
 * movement and smoothed-axis values are worked out beforehand by InputDriver::BeginFrame. Attach
 * registers FrameHook in the Input phase, and the hook calls BeginFrame, so getters keep giving
 * the state's previous values until a frame runs. The cursor setters are the exception to this
 * flow: they write the shared state at once.
 */
#include "engine/input/Input.h"

#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/StaticRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/InputDriver.h"
#include "engine/input/InputState.h"

namespace engine {

InputState::InputState() {
    queue.reserve(QUEUE_RESERVE);
    applying.reserve(QUEUE_RESERVE);
    inputString.reserve(TEXT_RESERVE);
    pendingText.reserve(TEXT_RESERVE);
}

// The reserved buffers of the fresh state move in with it. `attached` becomes null as well, so a
// FrameHook still registered in a world returns early from then on.
void InputState::Reset() {
    InputState fresh;
    *this = std::move(fresh);
}

// The state is built on the first call, so static initialisers in other files can use it whatever
// order they run in.
InputState& GetInputState() {
    static InputState state;
    return state;
}

namespace {

StaticReset gInputReset([] { GetInputState().Reset(); });

// The context is the world the hook was added to. A hook left in a world Input is no longer attached
// to does nothing, so detaching never has to touch a world that may already be gone.
void FrameHook(void* world) {
    if (world != GetInputState().attached) return;
    InputDriver::BeginFrame(Time::UnscaledDeltaTime(), Time::UnscaledTime());
}

// `index` is written only when the result is true. Callers pass an uninitialised variable and rely
// on && to skip the array access for a rejected key. Value 0 is rejected along with negative ones.
bool KeyIndex(KeyCode key, size_t& index) {
    int i = static_cast<int>(key);
    if (i <= 0 || i >= KEY_CODE_COUNT) return false;
    index = static_cast<size_t>(i);
    return true;
}

// Same contract as KeyIndex, except that 0 is a valid button: 0 to 4 pass, -1 and 5 do not.
bool ButtonIndex(int button, size_t& index) {
    if (button < 0 || button >= Input::MOUSE_BUTTON_COUNT) return false;
    index = static_cast<size_t>(button);
    return true;
}

template <size_t N> bool Any(const std::array<bool, N>& flags) {
    for (bool f : flags)
        if (f) return true;
    return false;
}

enum class Axis { Unknown, MouseX, MouseY, Horizontal, Vertical, ScrollWheel };

// The match is exact and case-sensitive, so "horizontal" is Unknown.
Axis FindAxis(std::string_view name) {
    if (name == "Horizontal") return Axis::Horizontal;
    if (name == "Vertical") return Axis::Vertical;
    if (name == "Mouse X") return Axis::MouseX;
    if (name == "Mouse Y") return Axis::MouseY;
    if (name == "Mouse ScrollWheel") return Axis::ScrollWheel;
    return Axis::Unknown;
}

void WarnUnknownAxis(std::string_view name) {
    auto& warned = GetInputState().warnedAxes;
    for (const auto& w : warned)
        if (w == name) return;
    warned.emplace_back(name);
    Log::Warning("Input: unknown axis '" + std::string(name) + "' reads 0");
}

// Opposite directions cancel and doubled keys do not add up: D with the right arrow gives 1, D
// with A gives 1 - 1 = 0.
float RawKeyAxis(KeyCode pos, KeyCode posAlt, KeyCode neg, KeyCode negAlt) {
    return (Input::GetKey(pos) || Input::GetKey(posAlt) ? 1.0f : 0.0f) -
           (Input::GetKey(neg) || Input::GetKey(negAlt) ? 1.0f : 0.0f);
}

// `raw` matters only for the two key axes. A mouse movement of 25 pixels reads 2.5 either way.
float ReadAxis(std::string_view name, bool raw) {
    const InputState& s = GetInputState();
    switch (FindAxis(name)) {
    case Axis::MouseX:
        return s.mouseDelta.x * Input::MOUSE_AXIS_SCALE;
    case Axis::MouseY:
        return s.mouseDelta.y * Input::MOUSE_AXIS_SCALE;
    case Axis::ScrollWheel:
        return s.scrollDelta.y * Input::SCROLL_AXIS_SCALE;
    case Axis::Horizontal:
        return raw ? RawKeyAxis(KeyCode::D, KeyCode::ArrowRight, KeyCode::A, KeyCode::ArrowLeft)
                   : s.smoothHorizontal;
    case Axis::Vertical:
        return raw ? RawKeyAxis(KeyCode::W, KeyCode::ArrowUp, KeyCode::S, KeyCode::ArrowDown)
                   : s.smoothVertical;
    case Axis::Unknown:
        break;
    }
    WarnUnknownAxis(name);
    return 0;
}

} // namespace

bool Input::GetKey(KeyCode key) {
    size_t i;
    return KeyIndex(key, i) && GetInputState().keyHeld[i];
}
bool Input::GetKeyDown(KeyCode key) {
    size_t i;
    return KeyIndex(key, i) && GetInputState().keyDown[i];
}
bool Input::GetKeyUp(KeyCode key) {
    size_t i;
    return KeyIndex(key, i) && GetInputState().keyUp[i];
}

bool Input::AnyKey() {
    return Any(GetInputState().keyHeld) || Any(GetInputState().mouseHeld);
}
bool Input::AnyKeyDown() {
    return Any(GetInputState().keyDown) || Any(GetInputState().mouseDown);
}

// The view points into the shared string, which BeginFrame overwrites. Copy the text to keep it
// past the current frame.
std::string_view Input::InputString() {
    return GetInputState().inputString;
}

bool Input::GetMouseButton(int button) {
    size_t i;
    return ButtonIndex(button, i) && GetInputState().mouseHeld[i];
}
bool Input::GetMouseButtonDown(int button) {
    size_t i;
    return ButtonIndex(button, i) && GetInputState().mouseDown[i];
}
bool Input::GetMouseButtonUp(int button) {
    size_t i;
    return ButtonIndex(button, i) && GetInputState().mouseUp[i];
}

Vector2 Input::MousePosition() {
    return GetInputState().mousePosition;
}
Vector2 Input::MouseDelta() {
    return GetInputState().mouseDelta;
}
Vector2 Input::MouseScrollDelta() {
    return GetInputState().scrollDelta;
}

float Input::GetAxis(std::string_view name) {
    return ReadAxis(name, false);
}
float Input::GetAxisRaw(std::string_view name) {
    return ReadAxis(name, true);
}

int Input::TouchCount() {
    return GetInputState().fingerCount;
}

// An index is good for one frame only: when a finished touch is dropped, those behind it move down
// a place. Follow a finger by its fingerId instead.
Touch Input::GetTouch(int index) {
    const InputState& s = GetInputState();
    if (index < 0 || index >= s.fingerCount)
        throw std::out_of_range("Input::GetTouch(" + std::to_string(index) + "): there are " +
                                std::to_string(s.fingerCount) + " touches");
    return s.fingers[static_cast<size_t>(index)].touch;
}

CursorLockMode Input::CursorLockState() {
    return GetInputState().cursorLock;
}
void Input::SetCursorLockState(CursorLockMode mode) {
    GetInputState().cursorLock = mode;
}
bool Input::CursorVisible() {
    return GetInputState().cursorVisible;
}
void Input::SetCursorVisible(bool visible) {
    GetInputState().cursorVisible = visible;
}

// The hook is removed before it is added so that one world never holds it twice. A second
// BeginFrame in the same frame would clear the pressed and released flags before game code read
// them.
void Input::Attach(World& world) {
    world.RemoveFrameHook(&FrameHook, &world);
    world.AddFrameHook(FramePhase::Input, &FrameHook, &world);
    GetInputState().attached = &world;
}

// Only the link is cut. Held keys stay held, and events the driver still reports pile up in the
// queue until BeginFrame runs again.
void Input::Detach() {
    GetInputState().attached = nullptr;
}

bool Input::IsAttached() {
    return GetInputState().attached != nullptr;
}
World* Input::AttachedWorld() {
    return GetInputState().attached;
}

} // namespace engine
