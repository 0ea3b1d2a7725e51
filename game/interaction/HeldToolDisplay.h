#pragma once
// Shows a tool's on-screen readout only while the tool is in the player's hands; the interface
// draws texts on the screen, so the thermometer's small display is mirrored there while it is held.
#include "engine/core/Engine.h"

class InteractObject;

class HeldToolDisplay : public engine::Component {
public:
    engine::Ref<InteractObject> tool;
    engine::Ref<engine::GameObject> content; // a child of this object, shown while `tool` is held

protected:
    // After the frame's updates, when the tool has been picked up or dropped.
    void LateUpdate() override;
};
