// The advertising manager against the SDK stand-in, whose notifications come asynchronously on the
// main thread: a whole first run from Init to a shown interstitial and a delivered reward.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/AdsStandIn.h"
#include "engine/services/Services.h"
#include "engine/ui/Text.h"
#include "game/monetization/AdsMagager.h"
#include "game/monetization/InterstitialTimer.h"

using engine::PlayerPrefs;

namespace {

class AdsStandInTest : public ::testing::Test {
protected:
    static constexpr float FRAME = 0.25f;

    void SetUp() override {
        PlayerPrefs::OpenInMemory();
        engine::ServiceSettings settings;
        // Full fill and no failures take chance out of the run. With a latency of 1 second the
        // tests can then work out when each answer arrives.
        settings.ads.fillRate = 1.0;
        settings.ads.failureRate = 0.0;
        settings.ads.latencySeconds = 1.0;
        settings.ads.overlaySeconds = 3.0;
        settings.ads.consent = engine::ConsentDecision::Denied;
        // The services must be in place before the manager is used, since it reaches the SDK
        // through the registry.
        engine::Services::UseStandIns(settings);
        world = std::make_unique<engine::World>();
        engine::GameObject* boot = world->CreateGameObject("Boot");
        manager = boot->AddComponent<AdsMagager>();
        manager->interstitialCd = 10;
        engine::GameObject* panel = world->CreateGameObject("Countdown");
        auto* timer = panel->AddComponent<InterstitialTimer>();
        timer->content = panel;
        timer->timer = world->CreateGameObject("Text", panel->transform())->AddComponent<engine::Text>();
        panel->SetActive(false);
        manager->interstitialTimer = timer;
    }
    void TearDown() override { world.reset(); }

    // The cast is valid only because SetUp installed this implementation; with any other service
    // it would be undefined behaviour.
    engine::AdsStandIn& StandIn() { return static_cast<engine::AdsStandIn&>(engine::Services::Ads()); }
    int Count(const std::string& call) {
        int n = 0;
        for (const std::string& c : StandIn().Calls())
            n += c == call;
        return n;
    }
    void Advance(double seconds) {
        // Adding 0.5 rounds to the nearest number of frames rather than cutting off, so 0.5
        // seconds are two frames.
        for (int i = 0; i < static_cast<int>(seconds / FRAME + 0.5); ++i)
            world->Step(FRAME);
    }

    std::unique_ptr<engine::World> world;
    // Owned by the world and invalid once TearDown has reset it.
    AdsMagager* manager = nullptr;
};

TEST_F(AdsStandInTest, FirstRunBecomesReadyThenShowsAnInterstitialAfterTheCooldown) {
    int inited = 0;
    manager->Init([&] { ++inited; });
    Advance(0.5);
    // Half a second is less than the latency, so the ready callback must not have come yet; a full
    // second later it has.
    EXPECT_EQ(inited, 0);
    Advance(1.0);
    EXPECT_EQ(inited, 1);
    EXPECT_EQ(PlayerPrefs::GetInt("FirstLaunch", 0), 1);

    const std::string showInter = std::string("Show INTER ") + AdsMagager::InterstitialAdUnitId;
    Advance(10);
    // Now at 11.5 seconds. Ready came at about 1, so the cooldown ended at about 11 and the
    // countdown lasts until a little after 13.
    EXPECT_EQ(Count(showInter), 0); // counting down
    Advance(3);
    EXPECT_EQ(Count(showInter), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("FirstADS", 0), 1);

    // Closing the ad requests the next one, which is then shown a cooldown later.
    Advance(20);
    // Still two after 34.5 seconds: the second show falls at around 25.5 and a third could not
    // come before about 37.
    EXPECT_EQ(Count(showInter), 2);
}

TEST_F(AdsStandInTest, RewardComesBackWithTheRequestersId) {
    std::vector<std::string> received;
    auto token =
        AdsMagager::OnRewardedReceived.AddListener([&](const std::string& id) { received.push_back(id); });
    manager->Init([] {});
    Advance(1.0); // ready; the rewarded load starts
    manager->ShowRewardedAd("Early");
    Advance(0.5);
    // The ad is still loading, so this request shows nothing and its id must not be rewarded
    // later.
    EXPECT_TRUE(received.empty());
    Advance(1.0); // loaded
    manager->ShowRewardedAd("DoubledMoneyReward");
    // Shorter than the 3-second overlay, so the reward arrives while the ad is still up and does
    // not wait for it to close.
    Advance(0.5);
    // Just the later id is delivered, because the second request replaced "Early".
    EXPECT_EQ(received, std::vector<std::string>{"DoubledMoneyReward"});
    // Removes the reference to the local vector from the static listener list before the vector
    // goes away.
    AdsMagager::OnRewardedReceived.RemoveListener(token);
}

} // namespace
