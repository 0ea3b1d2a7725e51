/*
 * Routes the raycaster's per-frame reports and the action bar's button events to a single selected
 * object, and publishes selection, pickup and drop events on the global bus. The selection doubles
 * as the held item: while it is in hands, aim reports are ignored, so the Drop button is what
 * frees it here. Start makes the subscriptions and OnDestroy takes the same ones back.
 */
#include "game/interaction/InteractManager.h"

#include "game/clients/Client.h"
#include "game/core/Events.h"
#include "game/core/GlobalEventManager.h"
#include "game/interaction/InteractObject.h"
#include "game/interaction/ObjectRaycaster.h"

using namespace engine;

void InteractManager::Start() {
    auto& bus = GlobalEventManager::Get();
    bus.GetEvent<OnClientReadyEvent>().Subscribe<&InteractManager::OnClientReady>(this);
    bus.GetEvent<OnUIButtonClickEvent>().Subscribe<&InteractManager::OnUIButtonClick>(this);
    bus.GetEvent<OnClientCheckedEvent>().Subscribe<&InteractManager::OnClientChecked>(this);
    if (objectRaycaster) {
        objectRaycaster->Subscribe(MakeHandler<&InteractManager::OnItemSelect>(this));
        // Remembered separately because objectRaycaster is a public field: if it is reassigned
        // later, OnDestroy still unsubscribes from the one that was actually subscribed to.
        subscribedRaycaster = objectRaycaster;
    }
    subscribed = true;
}

void InteractManager::OnDestroy() {
    if (!subscribed) return;
    auto& bus = GlobalEventManager::Get();
    bus.GetEvent<OnClientReadyEvent>().Unsubscribe<&InteractManager::OnClientReady>(this);
    bus.GetEvent<OnUIButtonClickEvent>().Unsubscribe<&InteractManager::OnUIButtonClick>(this);
    bus.GetEvent<OnClientCheckedEvent>().Unsubscribe<&InteractManager::OnClientChecked>(this);
    if (subscribedRaycaster)
        subscribedRaycaster->Unsubscribe(MakeHandler<&InteractManager::OnItemSelect>(this));
    subscribed = false;
}

// The report arrives every frame, changed or not, so a repeated object or a repeated null returns
// early; otherwise the highlight calls and the selection event would run each frame.
void InteractManager::OnItemSelect(InteractObject* interactObject) {
    InteractObject* current = selectedItem.Get();
    if (current && current->InHands()) return;
    if (!interactObject) {
        if (!current) return;
        current->Deselect();
        selectedItem = nullptr;
        GlobalEventManager::Get().GetEvent<OnInteractObjectSelectEvent>().Publish(nullptr);
        return;
    }
    if (interactObject == current) return;
    if (current) current->Deselect();
    SelectItem(interactObject);
}

void InteractManager::SelectItem(InteractObject* interactObject) {
    // Set before the event goes out, so a handler that reads selectedItem already sees the new
    // object.
    selectedItem = interactObject;
    interactObject->Select();
    GlobalEventManager::Get().GetEvent<OnInteractObjectSelectEvent>().Publish(interactObject);
}

void InteractManager::OnUIButtonClick(ButtonEventType type) {
    InteractObject* item = selectedItem.Get();
    if (!item) return;
    auto& bus = GlobalEventManager::Get();
    switch (type) {
    case ButtonEventType::Use:
        item->Use(client.Get());
        break;
    // The action bar offers this button only for objects whose CanPickup is set. The selection
    // stays in place and now also means "held".
    case ButtonEventType::Pickup:
        item->Pickup();
        bus.GetEvent<OnItemPickupEvent>().Publish(item);
        break;
    case ButtonEventType::Drop:
        item->Drop();
        // No Deselect: the tools switch their own highlight off as they go back.
        selectedItem = nullptr;
        // The payload is null, since nothing is held any more. With the selection empty, the next
        // aim report can select the same tool again.
        bus.GetEvent<OnItemDropEvent>().Publish(nullptr);
        break;
    case ButtonEventType::Toggle:
        item->Toggle();
        break;
    }
}

void InteractManager::OnClientReady(Tollvane::Client* readyClient) {
    client = readyClient;
}

void InteractManager::OnClientChecked(Tollvane::Client* /*checkedClient*/) {}
