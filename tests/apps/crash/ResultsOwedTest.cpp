// A finished day's results survive a crash before they are paid: what they owe is stored with the
// day counter, paid at the next start, and cleared in the commit of whichever payment comes first.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/checkpoint/FinishScreen.h"
#include "game/clients/ClientCard.h"
#include "game/core/Events.h"
#include "game/core/GameManager.h"
#include "game/core/GlobalEventManager.h"
#include "game/economy/MoneyManager.h"

namespace fs = std::filesystem;
using namespace engine;
using UpgradesSystem::MoneyManager;

namespace {

ClientCard Card(bool infected, bool killed, bool last = false) {
    ClientCard c;
    c.isInfected = infected;
    c.isKilled = killed;
    c.islast = last;
    return c;
}

struct ResultsOwedTest : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("tollvane-owed-" + std::to_string(::getpid()));
    std::unique_ptr<World> world;
    FinishScreen* screen = nullptr;

    void SetUp() override {
        fs::remove_all(dir);
        ASSERT_TRUE(PlayerPrefs::Open(dir / "prefs.db"));
    }
    void TearDown() override {
        world.reset();
        PlayerPrefs::Close();
        fs::remove_all(dir);
    }

    // The game's start: the results screen and the money, through their first frame.
    void Boot() {
        world.reset();
        world = std::make_unique<World>();
        GameObject* go = world->CreateGameObject("Results");
        auto* money = go->AddComponent<MoneyManager>();
        screen = go->AddComponent<FinishScreen>();
        screen->moneyManager = money;
        world->Step(0.016f);
    }

    // The process dies: what was not committed is gone, and the next start reads the file afresh.
    void CrashAndRestart() {
        world.reset();
        PlayerPrefs::Close();
        StaticRegistry::ResetAll();
        ASSERT_TRUE(PlayerPrefs::Open(dir / "prefs.db"));
        Boot();
    }

    // The queue's end of a day: each card is announced, and the last seat's card stores the day.
    void FinishDay(std::initializer_list<ClientCard> cards) {
        auto& event = GlobalEventManager::Get().GetEvent<OnClientFinishEvent>();
        for (const ClientCard& c : cards) {
            event.Publish(c);
            if (c.islast && !c.isKilled) GameManager::GameProgress().AddDay();
        }
    }

    // The money stage of the results, played to its end.
    void PayOnScreen(int clearPassed, int clearKilled, int infectedPassed, int infectedKilled) {
        screen->clearPassedCount = clearPassed;
        screen->clearKilledCount = clearKilled;
        screen->infectedPassedCount = infectedPassed;
        screen->infectedKilledCount = infectedKilled;
        screen->StartCoroutine(screen->RewardsSscreenAnimation());
        for (int i = 0; i < 60; ++i)
            world->Step(0.1f);
    }
};

TEST_F(ResultsOwedTest, ACrashOnTheResultsScreenIsPaidAtTheNextStart) {
    Boot();
    // Three let in, one infected stopped: 3 x 20 + 15.
    FinishDay({Card(false, false), Card(true, true), Card(false, false), Card(false, false, true)});
    CrashAndRestart();
    EXPECT_EQ(GameManager::GameProgress().Day(), 2);
    EXPECT_EQ(MoneyManager::MoneyCount(), 75);
    EXPECT_FALSE(PlayerPrefs::HasKey(FinishScreen::RESULTS_OWED_DAY_KEY));
    // Paid durably, and once.
    CrashAndRestart();
    EXPECT_EQ(MoneyManager::MoneyCount(), 75);
}

TEST_F(ResultsOwedTest, PaidOnTheScreenIsNoLongerOwed) {
    Boot();
    FinishDay({Card(false, false), Card(true, true), Card(false, false), Card(false, false, true)});
    PayOnScreen(3, 0, 0, 1);
    EXPECT_EQ(MoneyManager::MoneyCount(), 75);
    CrashAndRestart();
    EXPECT_EQ(MoneyManager::MoneyCount(), 75) << "a restart must not pay the day twice";
}

TEST_F(ResultsOwedTest, OwesExactlyWhatTheMoneyStagePays) {
    struct Tally {
        int clearPassed, clearKilled, infectedPassed, infectedKilled;
    };
    // Income, penalties, an infected let in cancelling the survivors' income, penalties past the income.
    for (Tally t :
         {Tally{3, 0, 0, 0}, Tally{2, 1, 0, 2}, Tally{3, 0, 1, 2}, Tally{0, 3, 2, 0}, Tally{0, 0, 0, 0}}) {
        SCOPED_TRACE(std::to_string(t.clearPassed) + "/" + std::to_string(t.clearKilled) + "/" +
                     std::to_string(t.infectedPassed) + "/" + std::to_string(t.infectedKilled));
        Boot();
        const int before = MoneyManager::MoneyCount();
        PayOnScreen(t.clearPassed, t.clearKilled, t.infectedPassed, t.infectedKilled);
        EXPECT_EQ(MoneyManager::MoneyCount() - before,
                  screen->DayReward(t.clearPassed, t.clearKilled, t.infectedPassed, t.infectedKilled));
    }
}

TEST_F(ResultsOwedTest, AStrayRecordIsDroppedNotPaid) {
    // Owed for a day that is not the one just finished (the counter says day 5 is being played).
    PlayerPrefs::SetInt("Day", 5);
    PlayerPrefs::SetInt(FinishScreen::RESULTS_OWED_DAY_KEY, 2);
    PlayerPrefs::SetInt(FinishScreen::RESULTS_OWED_KEY, 500);
    PlayerPrefs::Save();
    LogCapture log;
    Boot();
    EXPECT_EQ(MoneyManager::MoneyCount(), 0);
    EXPECT_FALSE(PlayerPrefs::HasKey(FinishScreen::RESULTS_OWED_KEY));
    ASSERT_FALSE(log.Entries().empty());
}

} // namespace
