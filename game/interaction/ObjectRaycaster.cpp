#include "game/interaction/ObjectRaycaster.h"

#include "engine/physics/Physics.h"
#include "game/interaction/InteractObject.h"

using namespace engine;

void ObjectRaycaster::Subscribe(Callback callback) {
    onSelect.push_back(callback);
}

void ObjectRaycaster::Unsubscribe(Callback callback) {
    for (auto it = onSelect.begin(); it != onSelect.end(); ++it)
        if (*it == callback) {
            onSelect.erase(it);
            return;
        }
}

void ObjectRaycaster::Cast() {
    Transform* t = transform();
    interactObject = nullptr;
    RaycastHit hit;
    if (Physics::Raycast(t->Position(), t->Forward().Normalized(), maxDistance, layer, hit) && hit.gameObject)
        interactObject = hit.gameObject->GetComponent<InteractObject>();
    InteractObject* result = interactObject.Get();
    // By index: a receiver may unsubscribe (or be replaced) while the report goes round.
    for (size_t i = 0; i < onSelect.size(); ++i) {
        Callback c = onSelect[i];
        c(result);
    }
}
