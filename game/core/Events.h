#pragma once
// The catalogue of bus events. Each is an empty class over GlobalEvent<P>, P being the handler's
// parameter type (see GlobalEvent.h for the convention). Class payloads are only declared here, so
// including this header never pulls in the gameplay types.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/core/GlobalEvent.h"
#include "game/interaction/ButtonEventType.h"

namespace Tollvane {
class Client;
}
class InteractObject;
class ClientCard;

// Events that only signal carry std::nullptr_t; publish them with Publish(nullptr) and declare the
// handler as `void OnX(std::nullptr_t)`.

// A client has reached the checkpoint and is Ready.
class OnClientReadyEvent : public GlobalEvent<Tollvane::Client*> {};
// A client was passed or killed (after the queue's verdict callback ran).
class OnClientCheckedEvent : public GlobalEvent<Tollvane::Client*> {};
// Whether the held X-ray shows ultraviolet this frame.
class OnUltravioletEnabledEvent : public GlobalEvent<bool> {};
// The aimed-at selection changed; null when it was cleared.
class OnInteractObjectSelectEvent : public GlobalEvent<InteractObject*> {};
// An object was picked up; the payload is that object.
class OnItemPickupEvent : public GlobalEvent<InteractObject*> {};
// The held object was dropped.
class OnItemDropEvent : public GlobalEvent<std::nullptr_t> {};
// An on-screen action button (or its key) was pressed.
class OnUIButtonClickEvent : public GlobalEvent<ButtonEventType> {};
// The first interstitial advertisement on this device was shown. Nothing in the game listens: it is
// there for whatever a later scene wants to do on that moment.
class OnFirstAdsShowed : public GlobalEvent<std::nullptr_t> {};
// A pass filled the day's last active seat.
class OnAllSeatsFilledEvent : public GlobalEvent<std::nullptr_t> {};
// A client finished its route; the card is already in the queue's list.
class OnClientFinishEvent : public GlobalEvent<const ClientCard&> {};
// The last seat's card arrived; the payload is the queue's own list of the day's cards, not a copy.
class OnDayFinishedEvent : public GlobalEvent<const std::vector<ClientCard>&> {};
// The player left the results screen.
class OnResultsFinishedEvent : public GlobalEvent<std::nullptr_t> {};
// The day's start screen is done; the gate rises and clients start coming.
class OnStartScreenShowedEvent : public GlobalEvent<std::nullptr_t> {};
// Some upgrade became available today; always published with true.
class OnNewUpgradesUnlockedEvent : public GlobalEvent<bool> {};
// The money total changed; the payload is the new total.
class OnMoneyChangedEvent : public GlobalEvent<int32_t> {};
