// Two whole days at the checkpoint, headless, through the real queue, gate, seats, results screen,
// money and advertising stand-in. A test-side inspector judges every ready client by its health
// (pass the healthy, kill the infected); a test-side start screen sends the next day 2.5 s after the
// results are left. Day 1 is left with the last continue button, day 2 by watching the rewarded
// advertisement, which pays the day's money a second time.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "CheckpointScene.h"
#include "engine/input/InputDriver.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/clients/Client.h"
#include "game/clients/Health.h"
#include "game/core/Events.h"
#include "game/core/GameManager.h"
#include "game/core/GlobalEventManager.h"
#include "game/economy/MoneyManager.h"
#include "game/monetization/AdsMagager.h"

using namespace checkpointtest;
using Tollvane::Client;
using UpgradesSystem::MoneyManager;

namespace {

// Looks at each client that becomes ready for a moment, then decides by its health.
class Inspector : public engine::Component {
public:
    static constexpr float LOOK_SECONDS = 0.5f;
    struct Verdict {
        bool infected;
        bool passed;
    };
    std::vector<Verdict> verdicts;

    void OnClientReady(Client* client) {
        judged = client;
        lookedFor = 0;
    }

protected:
    void Start() override {
        GlobalEventManager::Get().GetEvent<OnClientReadyEvent>().Subscribe<&Inspector::OnClientReady>(this);
    }
    void OnDestroy() override {
        GlobalEventManager::Get().GetEvent<OnClientReadyEvent>().Unsubscribe<&Inspector::OnClientReady>(this);
    }
    void Update() override {
        Client* client = judged.Get();
        if (!client || client->State() != ClientState::Ready) return;
        lookedFor += engine::Time::DeltaTime();
        if (lookedFor < LOOK_SECONDS) return;
        const bool infected = client->Health()->IsInfected();
        verdicts.push_back({infected, !infected});
        judged = nullptr;
        if (infected)
            client->Kill();
        else
            client->Pass();
    }

private:
    engine::Ref<Client> judged;
    float lookedFor = 0;
};

// The start screen's part in the loop: after the results, the next day's title, then the event.
class NextDayStarter : public engine::Component {
public:
    static constexpr float TITLE_SECONDS = 2.5f;
    std::vector<double> startedAt;

    void OnResultsFinished(std::nullptr_t) { StartCoroutine(ShowTitle()); }
    void StartFirstDay() { Announce(); }

protected:
    void Start() override {
        GlobalEventManager::Get()
            .GetEvent<OnResultsFinishedEvent>()
            .Subscribe<&NextDayStarter::OnResultsFinished>(this);
    }
    void OnDestroy() override {
        GlobalEventManager::Get()
            .GetEvent<OnResultsFinishedEvent>()
            .Unsubscribe<&NextDayStarter::OnResultsFinished>(this);
    }

private:
    engine::Coroutine ShowTitle() {
        co_await engine::WaitForSeconds(TITLE_SECONDS);
        Announce();
    }
    void Announce() {
        startedAt.push_back(engine::Time::TimeSinceStart());
        GlobalEventManager::Get().GetEvent<OnStartScreenShowedEvent>().Publish(nullptr);
    }
};

class DayScenarioTest : public CheckpointTest {
protected:
    void SetUp() override {
        CheckpointTest::SetUp();
        engine::ServiceSettings settings;
        settings.ads.fillRate = 1.0;
        settings.ads.failureRate = 0.0;
        settings.ads.latencySeconds = 1.0;
        settings.ads.consent = engine::ConsentDecision::Denied;
        engine::Services::UseStandIns(settings);
        kit->healthConfig->infectChance = 0.5f;

        MakeAll();
        ads->interstitialCd = 1000000; // no interstitial in the middle of this story
        engine::GameObject* people = world.CreateGameObject("TestSide");
        inspector = people->AddComponent<Inspector>();
        starter = people->AddComponent<NextDayStarter>();
        Frames(1);
        ads->Init([this] { adsReady = true; });
        ASSERT_TRUE(RunUntil([this] { return adsReady; }, 5));
    }

    // The client cards of the day that just ended (the queue's own list at that moment).
    std::vector<ClientCard> DayCards() const { return queue->clientCards; }

    // Checks one finished day against the inspector's verdicts since `firstVerdict`. Cards come in
    // the order the clients finished (a killed client's short route can overtake a passed one's photo).
    void ExpectDay(const std::vector<ClientCard>& cards, size_t firstVerdict, int& infectedKilled) {
        ASSERT_EQ(cards.size(), inspector->verdicts.size() - firstVerdict) << "one card per verdict";
        int passedVerdicts = 0;
        for (size_t i = firstVerdict; i < inspector->verdicts.size(); ++i)
            passedVerdicts += inspector->verdicts[i].passed;
        int passed = 0;
        infectedKilled = 0;
        for (size_t i = 0; i < cards.size(); ++i) {
            const ClientCard& card = cards[i];
            EXPECT_EQ(card.isKilled, card.isInfected) << "card " << i << ": the inspector never errs";
            EXPECT_EQ(card.photo != nullptr, !card.isKilled) << "card " << i;
            EXPECT_EQ(card.islast, i + 1 == cards.size()) << "card " << i;
            passed += !card.isKilled;
            infectedKilled += card.isKilled;
        }
        EXPECT_EQ(passed, 3) << "a day is three seats";
        EXPECT_EQ(passedVerdicts, 3);
        EXPECT_GT(infectedKilled, 0) << "this seed brings infected clients every day";
    }

    Inspector* inspector = nullptr;
    NextDayStarter* starter = nullptr;
    bool adsReady = false;
};

TEST_F(DayScenarioTest, TwoDaysAtTheCheckpoint) {
    ASSERT_EQ(MoneyManager::MoneyCount(), 0);
    ASSERT_EQ(GameManager::GameProgress().Day(), 1);

    // ---- day 1 ----
    starter->StartFirstDay();
    ASSERT_TRUE(RunUntil([&] { return bus->days.size() == 1; }, 120));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Day"), 2);
    EXPECT_EQ(bus->days[0].progressDay, 2);
    int killed1 = 0;
    const std::vector<ClientCard> day1 = DayCards();
    ExpectDay(day1, 0, killed1);
    const size_t verdicts1 = inspector->verdicts.size();
    EXPECT_FLOAT_EQ(gateModel->LocalPosition().y, 0) << "the gate went down with the last seat";
    EXPECT_EQ(seatsText->text, "Evacuation seats 3/3");
    EXPECT_TRUE(FinishScreen::IsActive());
    EXPECT_EQ(parts.results->text, "Day 1 results");

    // Through the stages with the buttons, as a player does.
    for (engine::Button* button : {parts.continueButton, parts.continueButton}) {
        ASSERT_TRUE(RunUntil([&] { return button->gameObject()->ActiveInHierarchy(); }, 10));
        button->Press();
    }
    ASSERT_TRUE(RunUntil([&] { return parts.lastContinueButton->gameObject()->ActiveInHierarchy(); }, 10));
    const int reward1 = 3 * screen->survivorsSavedRewardSize + killed1 * screen->infectedKilledRewardSize;
    EXPECT_EQ(screen->reward, reward1);
    EXPECT_EQ(MoneyManager::MoneyCount(), reward1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Money"), reward1);
    parts.lastContinueButton->Press();
    EXPECT_FALSE(FinishScreen::IsActive());
    EXPECT_TRUE(queue->clientCards.empty());
    EXPECT_EQ(seatsText->text, "Evacuation seats 0/3");

    // ---- the start of day 2 ----
    ASSERT_TRUE(RunUntil([&] { return starter->startedAt.size() == 2; }, 5));
    const double dayTwoStart = starter->startedAt[1];
    ASSERT_TRUE(RunUntil([&] { return !Clients().empty(); }, 3));
    EXPECT_NEAR(engine::Time::TimeSinceStart() - dayTwoStart, 1.0, DT / 2)
        << "the first client a second later";
    Run(1);
    EXPECT_FLOAT_EQ(gateModel->LocalPosition().y, 2) << "the gate is up again";
    EXPECT_EQ(queue->passedCount, 0);

    // ---- day 2 ----
    ASSERT_TRUE(RunUntil([&] { return bus->days.size() == 2; }, 120));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Day"), 3);
    EXPECT_EQ(bus->days[1].list, bus->days[0].list) << "the same list object, refilled";
    int killed2 = 0;
    const std::vector<ClientCard> day2 = DayCards();
    ExpectDay(day2, verdicts1, killed2);
    EXPECT_EQ(parts.results->text, "Day 2 results");

    // Rushed through with F this time, then the advertisement instead of the last continue.
    const int reward2 = 3 * screen->survivorsSavedRewardSize + killed2 * screen->infectedKilledRewardSize;
    for (int i = 0; i < 2; ++i) {
        engine::InputDriver::KeyDown(engine::KeyCode::F);
        Frames(1);
        engine::InputDriver::KeyUp(engine::KeyCode::F);
        Frames(1);
    }
    ASSERT_TRUE(parts.rewardScreen->ActiveInHierarchy());
    ASSERT_TRUE(RunUntil([&] { return parts.watchADButton->gameObject()->ActiveInHierarchy(); }, 10));
    EXPECT_EQ(parts.watchADButtonText->text, "Watch ad: +$" + std::to_string(reward2));
    EXPECT_EQ(MoneyManager::MoneyCount(), reward1 + reward2);
    parts.watchADButton->Press();
    ASSERT_TRUE(RunUntil([&] { return !FinishScreen::IsActive(); }, 10)) << "the reward closes the results";
    EXPECT_EQ(MoneyManager::MoneyCount(), reward1 + 2 * reward2);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Money"), reward1 + 2 * reward2);
    EXPECT_EQ(bus->resultsFinished, 2);

    // ---- and day 3 begins ----
    ASSERT_TRUE(RunUntil([&] { return starter->startedAt.size() == 3; }, 5));
    ASSERT_TRUE(RunUntil([&] { return !Clients().empty(); }, 3));
    EXPECT_EQ(GameManager::GameProgress().Day(), 3);
    EXPECT_TRUE(queue->clientCards.empty());
    EXPECT_EQ(seatsText->text, "Evacuation seats 0/3");
    EXPECT_EQ(bus->days.size(), 2u);
}

} // namespace
