#pragma once
// Pointer input for the interface: finds the topmost hit graphic under a screen point and hands
// presses, releases, clicks, drags and wheel movement to the handlers above it (PointerHandlers.h).
// One EventSystem in the scene reads the mouse's left button, the wheel and touches from Input each
// frame; tests and bots call the Pointer* methods directly.
//
// Hits read the interface's one walk (UiWalk), the list drawing reads too: a graphic is hit when it
// is drawn (active, enabled), a raycast target, contains the point, lies inside every clip above it
// (masks and scroll views' viewports, as drawn), and the canvas groups above it block raycasts and
// are not fully transparent (alpha 0). The topmost hit is the one drawn last.
//
// The keyboard focus, for players without a touch screen: Tab moves it to the next control a tap
// could reach now (Shift+Tab back), in reading order (rows from the top, left to right), Return or
// Space presses the focused one, and any press of the pointer takes it away.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {

struct UIHit {
    Graphic* graphic = nullptr;
    int sortingOrder = 0;
    int canvasIndex = 0; // root canvas order in the hierarchy
    int drawIndex = 0;   // depth-first order within its canvas
};

class EventSystem final : public Component {
public:
    // Movement in pixels after a press that starts a drag and cancels the click.
    static constexpr float DRAG_THRESHOLD = 10.0f;

    // The EventSystem of the current world that was enabled last, or null.
    static EventSystem* Current();

    // Every graphic of `world` hit at `screenPoint`, topmost first, appended to `out`.
    static void RaycastAll(World& world, Vector2 screenPoint, std::vector<UIHit>& out);
    // The topmost hit graphic, or null.
    static Graphic* Raycast(World& world, Vector2 screenPoint);
    // Whether an interface element would take a press at `screenPoint` (game code ignores such
    // presses for looking around).
    static bool IsPointerOverUI(World& world, Vector2 screenPoint) {
        return Raycast(world, screenPoint) != nullptr;
    }
    bool IsPointerOverUI(Vector2 screenPoint) const { return IsPointerOverUI(world(), screenPoint); }

    // Pointer events by hand; `pointerId` -1 for the mouse, a finger id for touches.
    void PointerDown(Vector2 screenPoint, int pointerId = -1);
    void PointerMove(Vector2 screenPoint, int pointerId = -1);
    void PointerUp(Vector2 screenPoint, int pointerId = -1);
    void Scroll(Vector2 screenPoint, Vector2 wheelDelta);
    // Down and up at one point: a click or tap. True when a click handler took it.
    bool PointerClick(Vector2 screenPoint);
    // Whether a pointer is currently pressed on an interface element.
    bool IsPressing(int pointerId = -1) const;

    // The control with the keyboard focus, or null (also once it is gone, switched off or no
    // longer interactable).
    GameObject* Selected() const;
    void SetSelected(GameObject* control);
    // Moves the focus to the next (+1) or previous (-1) control a tap could reach now, wrapping
    // around; from none, to the first (or last). False when there is none.
    bool MoveFocus(int direction);
    // Presses the focused control (Selectable::OnSubmit). False without one.
    bool Submit();

    // Read Input in Update (on by default).
    bool readInput = true;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    struct Press {
        int pointerId;
        Vector2 pressPosition;
        Vector2 lastPosition;
        Ref<GameObject> downTarget;  // took OnPointerDown
        Ref<GameObject> clickTarget; // a click goes here if released over it
        Ref<GameObject> dragTarget;  // a drag handler above the hit
        bool dragging;
    };
    Press* FindPress(int pointerId);
    std::vector<Press> presses;
    bool clickHandled = false;
    Ref<GameObject> selected;
};

} // namespace engine
