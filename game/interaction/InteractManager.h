#pragma once
// Keeps what the aim has selected and what is held, and turns the action bar's button events into
// operations on the selection. While a tool is held nothing else can be selected.
#include "engine/core/Engine.h"
#include "game/interaction/ButtonEventType.h"

namespace Tollvane {
class Client;
}
class InteractObject;
class ObjectRaycaster;

class InteractManager : public engine::Component {
public:
    engine::Ref<ObjectRaycaster> objectRaycaster;
    // The selection; also the held item while its inHands is set.
    engine::Ref<InteractObject> selectedItem;
    // The last client that became ready at the checkpoint; kept after its verdict.
    engine::Ref<Tollvane::Client> client;

    // The raycaster's report of this frame.
    void OnItemSelect(InteractObject* interactObject);
    void SelectItem(InteractObject* interactObject);
    void OnUIButtonClick(ButtonEventType type);
    void OnClientReady(Tollvane::Client* readyClient);
    void OnClientChecked(Tollvane::Client* checkedClient);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    bool subscribed = false;
    engine::Ref<ObjectRaycaster> subscribedRaycaster;
};
