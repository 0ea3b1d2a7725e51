/*
 * Casts one ray along this object's forward direction and hands the result to the subscribers.
 */
#include "game/interaction/ObjectRaycaster.h"

#include "engine/physics/Physics.h"
#include "game/interaction/InteractObject.h"
#include "game/ui/WindowStack.h"

using namespace engine;

void ObjectRaycaster::Cast() {
    Transform* t = transform();
    // Cleared first, so an open window, a miss and a hit without an InteractObject all report
    // null.
    interactObject = nullptr;
    RaycastHit hit;
    // Nothing is aimed at behind a window: no highlight, no action.
    if (!UI::WindowStack::AnyOpen() && Physics::Raycast(t->Position(), t->Forward().Normalized(), maxDistance, layer, hit) && hit.gameObject)
        interactObject = hit.gameObject->GetComponent<InteractObject>();
    onSelect.Invoke(interactObject.Get());
}
