/*
 * Turns pointer positions and key presses into calls on interface handlers. PointerDown raycasts
 * and records a Press with the objects that may receive the click, drag and release; PointerMove
 * and PointerUp find that record by pointer id and do nothing without one. Targets are held as
 * references to objects, and their handlers are looked up again at each event, so one disabled in
 * between is skipped. Update feeds the keyboard, touches and mouse into these same methods, which
 * can also be called directly.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiWalk.h"

namespace engine {

namespace {
// Enabled event systems, in the order they were enabled. Entries live as long as their component.
std::vector<EventSystem*>& EnabledSystems() {
    static auto* list = new std::vector<EventSystem*>;
    return *list;
}

constexpr int CLICK_POINTER = -1000; // PointerClick's own pointer, apart from mouse and fingers

// The nearest component implementing T on `go` or above it, active and enabled.
template <class T> T* FindHandler(GameObject* go, GameObject** owner = nullptr) {
    // Starts at `go` itself, so a handler on the hit object wins over one on an ancestor. `owner`
    // is written only when a handler is found.
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->Parent())
        for (const auto& c : t->gameObject()->Components())
            if (auto* h = ComponentAs<T>(c.get()); h && c->IsActiveAndEnabled()) {
                if (owner) *owner = t->gameObject();
                return h;
            }
    return nullptr;
}

// The handler of kind T on exactly this object.
template <class T> T* HandlerOn(GameObject* go) {
    // Does not climb: a press stays with the object chosen at the start, even if that object has
    // since lost its handler.
    if (!go || go->IsDestroying()) return nullptr;
    for (const auto& c : go->Components())
        if (auto* h = ComponentAs<T>(c.get()); h && c->IsActiveAndEnabled()) return h;
    return nullptr;
}
} // namespace

EventSystem* EventSystem::Current() {
    World* w = World::Current();
    auto& list = EnabledSystems();
    // Searched from the back, because the system enabled last is at the end.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (&(*it)->world() == w) return *it;
    return nullptr;
}

void EventSystem::OnEnable() {
    EnabledSystems().push_back(this);
}

void EventSystem::OnDisable() {
    auto& list = EnabledSystems();
    // Does nothing when this system is already off the list, which lets OnDestroy call OnDisable a
    // second time.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // Open presses are dropped without release or end-of-drag calls; a later PointerUp for them
    // finds no record.
    presses.clear();
}

void EventSystem::OnDestroy() {
    OnDisable();
}

void EventSystem::RaycastAll(World& world, Vector2 screenPoint, std::vector<UIHit>& out) {
    const UiWalk& walk = UiWalk::Of(world);
    const std::vector<UiItem>& items = walk.Items();
    RectTransform::ReadingScope reading; // the items share their parents
    // Topmost first: the walk is in drawing order.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (walk.Hits(*it, screenPoint))
            out.push_back({it->graphic, it->sortingOrder, it->canvasIndex, it->drawIndex});
}

Graphic* EventSystem::Raycast(World& world, Vector2 screenPoint) {
    const UiItem* hit = UiWalk::Of(world).Hit(screenPoint);
    return hit ? hit->graphic : nullptr;
}

EventSystem::Press* EventSystem::FindPress(int pointerId) {
    for (Press& p : presses)
        if (p.pointerId == pointerId) return &p;
    return nullptr;
}

bool EventSystem::IsPressing(int pointerId) const {
    // A press that began over empty space has a record too, but no downTarget, so it doesn't
    // count.
    for (const Press& p : presses)
        if (p.pointerId == pointerId && p.downTarget) return true;
    return false;
}

void EventSystem::PointerDown(Vector2 screenPoint, int pointerId) {
    if (FindPress(pointerId)) PointerUp(screenPoint, pointerId); // a release we never saw
    selected = nullptr; // the pointer took over from the keyboard
    Press press{pointerId, screenPoint, screenPoint, {}, {}, {}, false};
    Graphic* hit = Raycast(world(), screenPoint);
    GameObject* hitObject = hit ? hit->gameObject() : nullptr;
    PointerEventData e;
    e.pointerId = pointerId;
    e.position = e.pressPosition = screenPoint;
    // Each kind of handler is searched for separately, so one press can have three different
    // targets, such as a button for the click and a scrolling list above it for the drag. `owner`
    // is cleared between searches because a failed one leaves it as it was.
    GameObject* owner = nullptr;
    if (FindHandler<PointerClickHandler>(hitObject, &owner)) press.clickTarget = owner;
    owner = nullptr;
    if (FindHandler<DragHandler>(hitObject, &owner)) press.dragTarget = owner;
    owner = nullptr;
    PointerDownHandler* down = FindHandler<PointerDownHandler>(hitObject, &owner);
    // Without a down handler the hit graphic's own object stands in, so IsPressing also holds over
    // plain graphics.
    press.downTarget = owner ? owner : hitObject;
    // Stored before the handler runs, so IsPressing already answers true inside OnPointerDown.
    presses.push_back(press);
    if (down) {
        e.pressed = owner;
        down->OnPointerDown(e);
    }
}

void EventSystem::PointerMove(Vector2 screenPoint, int pointerId) {
    Press* p = FindPress(pointerId);
    if (!p) return;
    PointerEventData e;
    e.pointerId = pointerId;
    e.position = screenPoint;
    e.pressPosition = p->pressPosition;
    e.delta = screenPoint - p->lastPosition;
    e.pressed = p->downTarget.Get();
    // Moved on before the early returns, so each delta covers just the step since the last report.
    p->lastPosition = screenPoint;
    if (e.delta == Vector2{}) return;
    DragHandler* drag = HandlerOn<DragHandler>(p->dragTarget.Get());
    // The distance is measured from the press, not from the last step, so slow movement adds up
    // too. From x = 100, a move to 108 does nothing; a further one to 112 is 12 pixels away and
    // starts the drag, with delta 4 in OnBeginDrag and 12 in the OnDrag that follows. Without a
    // drag handler the press never becomes a drag and can still click, however far it strays.
    if (!p->dragging && drag && (screenPoint - p->pressPosition).Magnitude() > DRAG_THRESHOLD) {
        p->dragging = true;
        p->clickTarget = nullptr; // a drag is not a click
        e.dragging = true;
        drag->OnBeginDrag(e);
        // The movement that started the drag counts from the press.
        e.delta = screenPoint - p->pressPosition;
    }
    if (p->dragging && drag) {
        e.dragging = true;
        drag->OnDrag(e);
    }
}

void EventSystem::PointerUp(Vector2 screenPoint, int pointerId) {
    Press* found = FindPress(pointerId);
    if (!found) return;
    // Copied and removed before any handler is called, so handlers see the pointer as released and
    // may start a new press with the same id.
    Press p = *found;
    presses.erase(presses.begin() + (found - presses.data()));
    PointerEventData e;
    e.pointerId = pointerId;
    e.position = screenPoint;
    e.pressPosition = p.pressPosition;
    e.delta = screenPoint - p.lastPosition;
    e.pressed = p.downTarget.Get();
    e.dragging = p.dragging;
    // Handlers are told in a fixed order: end of drag, release, then click.
    if (p.dragging)
        if (DragHandler* drag = HandlerOn<DragHandler>(p.dragTarget.Get())) drag->OnEndDrag(e);
    if (PointerUpHandler* up = HandlerOn<PointerUpHandler>(p.downTarget.Get())) up->OnPointerUp(e);
    GameObject* clickTarget = p.clickTarget.Get();
    if (!clickTarget || p.dragging) return;
    // Released over the object that took the press.
    Graphic* hit = Raycast(world(), screenPoint);
    GameObject* owner = nullptr;
    // Looked up afresh from what lies under the release point. The owners are compared, not the
    // graphics, so pressing a button's label and releasing on its icon still clicks.
    PointerClickHandler* click = FindHandler<PointerClickHandler>(hit ? hit->gameObject() : nullptr, &owner);
    if (click && owner == clickTarget) {
        // Set before the call; PointerClick reads it to learn whether a handler took the click.
        clickHandled = true;
        click->OnPointerClick(e);
    }
}

void EventSystem::Scroll(Vector2 screenPoint, Vector2 wheelDelta) {
    // The wheel needs no press: it goes to the nearest scroll handler at or above whatever is
    // under the pointer now.
    Graphic* hit = Raycast(world(), screenPoint);
    if (ScrollHandler* h = FindHandler<ScrollHandler>(hit ? hit->gameObject() : nullptr))
        h->OnScroll(wheelDelta);
}

bool EventSystem::PointerClick(Vector2 screenPoint) {
    clickHandled = false;
    // The separate pointer id leaves a press held by the mouse or a finger undisturbed, though the
    // keyboard focus is cleared as with any press.
    PointerDown(screenPoint, CLICK_POINTER);
    PointerUp(screenPoint, CLICK_POINTER);
    bool handled = clickHandled;
    clickHandled = false;
    return handled;
}

GameObject* EventSystem::Selected() const {
    // Checked on each read rather than cleared on change, so a control that is switched off and on
    // again gets its focus back if nothing else took it.
    GameObject* go = selected.Get();
    if (!go || go->IsDestroying() || !go->ActiveInHierarchy()) return nullptr;
    auto* control = HandlerOn<Selectable>(go);
    return control && control->IsInteractable() ? go : nullptr;
}

void EventSystem::SetSelected(GameObject* control) {
    selected = control;
}

bool EventSystem::MoveFocus(int direction) {
    // The controls a tap at their middle would reach now (not covered, clipped or switched off).
    struct Reachable {
        GameObject* go;
        Vector2 middle;
    };
    std::vector<Reachable> reachable;
    const UiWalk& walk = UiWalk::Of(world());
    for (const UiItem& item : walk.Items()) {
        GameObject* go = item.graphic->gameObject();
        auto* control = HandlerOn<Selectable>(go);
        // A control is considered only at its target graphic, so its other graphics don't add it
        // again.
        if (!control || control->targetGraphic.Get() != item.graphic || !control->IsInteractable()) continue;
        const Rect r = item.graphic->GetRectTransform()->GetScreenRect();
        const Vector2 middle{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        // The raycast may hit a child, such as a label over the middle; the control counts as long
        // as it is the nearest one above the hit. If another control owns the hit, this one is
        // covered there.
        Graphic* hit = Raycast(world(), middle);
        GameObject* owner = nullptr;
        if (!hit || !FindHandler<Selectable>(hit->gameObject(), &owner) || owner != go) continue;
        reachable.push_back({go, middle});
    }
    if (reachable.empty()) return false;
    // Reading order: the higher row first (screen y grows upwards), then left to right.
    std::sort(reachable.begin(), reachable.end(), [](const Reachable& a, const Reachable& b) {
        // Rows are told apart by exact height: of two middles at y 300 and 301, the one at 301
        // comes first whatever its x.
        if (a.middle.y != b.middle.y) return a.middle.y > b.middle.y;
        return a.middle.x < b.middle.x;
    });
    const int n = static_cast<int>(reachable.size());
    // Stays -1 when nothing is focused or the focused control can't be reached now; the move then
    // starts from an end of the list.
    int at = -1;
    GameObject* current = Selected();
    for (int i = 0; i < n; ++i)
        if (reachable[static_cast<size_t>(i)].go == current) at = i;
    // Adding n before the second remainder keeps the index from going negative. With three
    // controls, back from 0 gives (-1 % 3 + 3) % 3 = 2, and forward from 2 gives 0.
    int next = at < 0 ? (direction < 0 ? n - 1 : 0) : ((at + (direction < 0 ? -1 : 1)) % n + n) % n;
    selected = reachable[static_cast<size_t>(next)].go;
    return true;
}

bool EventSystem::Submit() {
    GameObject* go = Selected();
    if (!go) return false;
    // Selected has just found an active, interactable control on this object, so the lookup
    // succeeds.
    HandlerOn<Selectable>(go)->OnSubmit();
    return true;
}

void EventSystem::Update() {
    if (!readInput) return;
    // Tab goes before the submit keys: when both go down in one frame, only the focus moves.
    if (Input::GetKeyDown(KeyCode::Tab))
        MoveFocus(Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift) ? -1 : 1);
    else if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter) ||
             Input::GetKeyDown(KeyCode::Space))
        Submit();
    // Touches first; while a finger is down the mouse is ignored, since platforms also report taps
    // as mouse clicks.
    int touches = Input::TouchCount();
    for (int i = 0; i < touches; ++i) {
        Touch t = Input::GetTouch(i);
        switch (t.phase) {
        case TouchPhase::Began:
            PointerDown(t.position, t.fingerId);
            break;
        case TouchPhase::Moved:
            PointerMove(t.position, t.fingerId);
            break;
        case TouchPhase::Ended:
            PointerUp(t.position, t.fingerId);
            break;
        case TouchPhase::Canceled:
            // Clearing the click target first lets PointerUp close the press and end its drag
            // without clicking.
            if (Press* p = FindPress(t.fingerId)) p->clickTarget = nullptr;
            PointerUp(t.position, t.fingerId);
            break;
        case TouchPhase::Stationary:
            break;
        }
    }
    if (touches > 0) return;
    Vector2 mouse = Input::MousePosition();
    if (Input::GetMouseButtonUp(0)) PointerUp(mouse, -1);
    // The frame of the press sends no move; moves follow while the button stays down.
    if (Input::GetMouseButtonDown(0))
        PointerDown(mouse, -1);
    else if (Input::GetMouseButton(0))
        PointerMove(mouse, -1);
    Vector2 wheel = Input::MouseScrollDelta();
    if (wheel != Vector2{}) Scroll(mouse, wheel);
}

} // namespace engine
