#pragma once
// The aim: every frame a ray from the first-person camera finds the interactable object under the
// crosshair and reports it (or none) to its subscribers, also when nothing changed. While a window
// is up (UI::WindowStack) nothing is aimed at.
#include "engine/core/Engine.h"
#include "engine/core/ListenerList.h"
#include "engine/physics/LayerMask.h"
#include "game/core/GlobalEvent.h"

class InteractObject;

class ObjectRaycaster : public engine::Component {
public:
    using Callback = Handler<InteractObject*>;

    float maxDistance = 5; // scene units
    engine::LayerMask layer;
    // The result of the last ray: the InteractObject on the object owning the hit collider.
    engine::Ref<InteractObject> interactObject;

    // Adds a receiver of every frame's result; a callback added twice is called twice.
    void Subscribe(Callback callback) { onSelect.AddListener(callback); }
    // Removes the earliest equal callback; nothing when there is none.
    void Unsubscribe(Callback callback) { onSelect.RemoveListener(callback); }

    // One ray now and the report to the subscribers (what Update does each frame).
    void Cast();

protected:
    void Update() override { Cast(); }

private:
    engine::ListenerList<void(InteractObject*), Callback> onSelect;
};
