#pragma once
// Base of everything the player can aim at: the tools, which are picked up and held in front of the
// camera, and the verdict buttons, which are used in place. The base operations do nothing except
// the pick-up and drop that every tool starts from.
#include "engine/core/Engine.h"
#include "game/interaction/ClientInteractionType.h"

namespace Tollvane {
class Client;
}

class InteractObject : public engine::Component {
public:
    bool canPickup = false; // a tool (picked up) rather than a button (used in place)
    ClientInteractionType interactionType = ClientInteractionType::Pass;
    bool inHands = false;

    bool CanPickup() const { return canPickup; }
    ClientInteractionType InteractionType() const { return interactionType; }
    bool InHands() const { return inHands; }

    virtual void Select() {}
    virtual void Deselect() {}
    // `client` is the last client that became ready at the checkpoint, or null.
    virtual void Use(Tollvane::Client* client);
    virtual void Toggle() {}
    // Held: a child of the main camera at its current world position, facing the camera's way.
    virtual void Pickup();
    // No longer held: back at the scene root (where the object is put is the tool's business).
    virtual void Drop();
};
