#pragma once
// Starts the reminder scheduler once per run, when the first day's start screen has shown: the
// permission prompt then comes after the player has seen the game, not over the loading screen.
// Put it on the object of MobileNotificationsManager (or wire `notificationsManager`).
#include <cstddef>

#include "engine/core/Engine.h"
#include "game/retention/MobileNotificationsManager.h"

class NotificationsStarter : public engine::Component {
public:
    // Designer-set; empty means the manager on this object.
    engine::Ref<MobileNotificationsManager> notificationsManager;

    // Whether Initialize has been called by this starter.
    bool Started() const { return started; }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnStartScreenShowed(std::nullptr_t);
    void Unsubscribe();

    bool subscribed = false;
    bool started = false;
};
