/*
 * Supplies the base pickup and drop, which flip inHands and reparent the object with its world
 * position kept, plus the text names of the interaction types.
 */
#include "game/interaction/InteractObject.h"

#include "engine/render/Camera.h"

using namespace engine;

const char* ClientInteractionTypeName(ClientInteractionType type) {
    switch (type) {
    case ClientInteractionType::Kill:
        return "Kill";
    case ClientInteractionType::Pass:
        return "Pass";
    case ClientInteractionType::Temperature:
        return "Temperature";
    case ClientInteractionType::Scan:
        return "Scan";
    }
    return "";
}

void InteractObject::Use(Tollvane::Client* /*client*/) {}

void InteractObject::Pickup() {
    inHands = true;
    Camera* camera = Camera::Main();
    // Without a main camera the object goes to the scene root, yet it still counts as held.
    transform()->SetParent(camera ? camera->transform() : nullptr, true);
    transform()->SetLocalRotation(Quaternion::Identity());
}

void InteractObject::Drop() {
    inHands = false;
    transform()->SetParent(nullptr, true);
}
