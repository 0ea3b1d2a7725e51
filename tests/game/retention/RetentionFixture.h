#pragma once
// The smallest setting the retention code runs in: a preference store file and the notifications
// stand-in in a private data folder, a hand-set local clock, and a world with the "Notifications"
// object (PlayerSessions + MobileNotificationsManager). Restart() ends the process the way the
// device does (the store saved, every class-wide thing reset) and starts a new one on the same
// folder, so histories, stored ids and pending reminders carry over as on a phone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/ManualClock.h"
#include "engine/services/NotificationsStandIn.h"
#include "engine/services/Services.h"
#include "game/retention/MobileNotificationsManager.h"
#include "game/retention/PlayerSessions.h"
#include "support/TempDir.h"

namespace retention_test {

namespace fs = std::filesystem;
using engine::LocalDateTime;

// Wall clock in a zone one hour ahead of UTC unless told otherwise.
inline LocalDateTime At(int year, int month, int day, int hour, int minute = 0, int second = 0,
                        int offset = 60) {
    return LocalDateTime{year, month, day, hour, minute, second, offset};
}

// 4 March 2024 is a Monday.
inline const LocalDateTime MONDAY_10 = At(2024, 3, 4, 10);

// The instants the clocks changed in 2024 in a zone one hour ahead of UTC: at 01:00 UTC on Sunday 31
// March 02:00 +01:00 became 03:00 +02:00, and on Sunday 27 October 03:00 +02:00 became 02:00 +01:00.
constexpr int64_t SPRING_2024 = 1711846800;
constexpr int64_t AUTUMN_2024 = 1729990800;

class RetentionFixture : public ::testing::Test {
protected:
    static constexpr float FRAME = 0.25f;

    void SetUp() override {
        settings.notifications.permissionDelaySeconds = 0;
        Boot(MONDAY_10);
    }
    void TearDown() override { world.reset(); }

    // A new process at local time `now`.
    void Boot(const LocalDateTime& now) {
        auto c = std::make_unique<engine::ManualClock>(now);
        if (offsetChange) c->ChangeOffsetAt(offsetChange->at, offsetChange->before, offsetChange->after);
        clock = c.get();
        engine::Services::SetClock(std::move(c));
        engine::Services::UseStandIns(settings, dir.Dir());
        ASSERT_TRUE(engine::PlayerPrefs::Open(dir.Dir() / "prefs.db"));
        world = std::make_unique<engine::World>();
    }
    // The process ends (the store saved, as the engine does at quit) and a new one starts at `now`.
    void Restart(const LocalDateTime& now) {
        world.reset();
        engine::PlayerPrefs::Save();
        engine::StaticRegistry::ResetAll();
        Boot(now);
    }
    // A fresh installation at `now`: the data folder emptied, nothing stored anywhere.
    void Reinstall(const LocalDateTime& now) {
        world.reset();
        engine::StaticRegistry::ResetAll();
        for (const auto& entry : fs::directory_iterator(dir.Dir()))
            fs::remove_all(entry.path());
        Boot(now);
    }
    // Quit at `at`, then a new process at `next`.
    void QuitAndRestart(const LocalDateTime& at, const LocalDateTime& next) {
        clock->Set(at);
        world->SendApplicationQuit();
        Restart(next);
    }

    // The device's zone, in this process and the next ones, is `before` minutes ahead of UTC until
    // the instant `atUnixSeconds` and `after` from then on (a daylight-saving change).
    void ChangeOffsetAt(int64_t atUnixSeconds, int before, int after) {
        offsetChange = OffsetChange{atUnixSeconds, before, after};
        clock->ChangeOffsetAt(atUnixSeconds, before, after);
    }

    engine::GameObject* MakeNotificationsObject(const std::string& name = "Notifications") {
        engine::GameObject* go = world->CreateGameObject(name);
        go->AddComponent<PlayerSessions>();
        go->AddComponent<MobileNotificationsManager>();
        return go;
    }
    // A start of the game: the manager initialised, the permission answered and the update run.
    MobileNotificationsManager* StartGame() {
        MobileNotificationsManager* manager =
            MakeNotificationsObject()->GetComponent<MobileNotificationsManager>();
        manager->Initialize();
        Step(2);
        return manager;
    }
    PlayerSessions* Sessions() { return engine::FindFirstObjectOfType<PlayerSessions>(); }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            world->Step(FRAME);
    }
    void PauseAt(const LocalDateTime& t) {
        clock->Set(t);
        world->SendApplicationPause(true);
    }
    void ResumeAt(const LocalDateTime& t) {
        clock->Set(t);
        world->SendApplicationPause(false);
    }

    engine::NotificationsStandIn& Service() {
        return dynamic_cast<engine::NotificationsStandIn&>(engine::Services::Notifications());
    }
    std::vector<engine::ScheduledNotification> Pending() { return Service().PendingNotifications(); }
    std::vector<LocalDateTime> PendingFireTimes() {
        std::vector<LocalDateTime> out;
        for (const auto& n : Pending())
            out.push_back(n.fireTime);
        return out;
    }
    static std::string Stored(const char* key) { return engine::PlayerPrefs::GetString(key, "<missing>"); }

    testsupport::TempDir dir{"tollvane-retention"};
    engine::ServiceSettings settings;
    engine::ManualClock* clock = nullptr; // owned by the service registry
    struct OffsetChange {
        int64_t at;
        int before, after;
    };
    std::optional<OffsetChange> offsetChange;
    std::unique_ptr<engine::World> world;
};

} // namespace retention_test
