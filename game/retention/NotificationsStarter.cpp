/*
 * Waits for the start-screen event and then calls Initialize on the manager a single time. The
 * handler only sets `started`; Update drops the subscription afterwards, and OnDestroy does so if
 * the event never came.
 */
#include "game/retention/NotificationsStarter.h"

#include "game/core/Events.h"
#include "game/core/GlobalEventManager.h"

void NotificationsStarter::Start() {
    if (!notificationsManager) notificationsManager = GetComponent<MobileNotificationsManager>();
    GlobalEventManager::Get()
        .GetEvent<OnStartScreenShowedEvent>()
        .Subscribe<&NotificationsStarter::OnStartScreenShowed>(this);
    subscribed = true;
}

void NotificationsStarter::OnStartScreenShowed(std::nullptr_t) {
    if (started) return;
    // Set before Initialize, so a repeat of the event before the next Update is ignored.
    started = true;
    if (notificationsManager)
        notificationsManager->Initialize();
    else
        engine::Log::Error("NotificationsStarter: no MobileNotificationsManager on \"" + gameObject()->name +
                           "\"; reminders are not started");
}

void NotificationsStarter::Update() {
    // Not from the handler: an event's own list must not change while it is being published.
    if (started && subscribed) Unsubscribe();
}

void NotificationsStarter::OnDestroy() {
    if (subscribed) Unsubscribe();
}

void NotificationsStarter::Unsubscribe() {
    GlobalEventManager::Get()
        .GetEvent<OnStartScreenShowedEvent>()
        .Unsubscribe<&NotificationsStarter::OnStartScreenShowed>(this);
    // Cleared so that OnDestroy does not unsubscribe a second time after Update has done it.
    subscribed = false;
}
