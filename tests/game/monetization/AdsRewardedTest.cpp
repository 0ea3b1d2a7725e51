// Rewarded requests and the class-wide reward delivery.
#include <string>
#include <vector>

#include "AdsFixture.h"

namespace {

// The label "reward" in this notification differs from all ids used in the tests, so a listener
// that receives an id must have got it from the manager's request and not from the SDK.
void FireReward(engine::IAdsService& s) {
    s.rewarded.rewardReceived.Invoke(
        AdsMagager::RewardedAdUnitId, engine::AdReward{"reward", 1},
        engine::AdInfo{AdsMagager::RewardedAdUnitId, "REWARDED", "Bluefin Ads", "", 0.02});
}

// A screen that takes rewards while it exists, the way the results screen and upgrades window do.
class RewardTaker : public engine::Component {
public:
    // Borrowed from the test and used without a null check, so it must be set before the first
    // reward arrives.
    std::vector<std::string>* received = nullptr;

protected:
    // Subscribes only when Start runs, so a test has to step a frame before it fires a reward.
    void Start() override {
        token = AdsMagager::OnRewardedReceived.AddListener(
            [this](const std::string& id) { received->push_back(id); });
    }
    // The listener list is static and outlives this component. The listener captures this, so
    // leaving it registered would make the next reward use a destroyed object.
    void OnDestroy() override { AdsMagager::OnRewardedReceived.RemoveListener(token); }

private:
    engine::ListenerId token = 0;
};

class AdsRewardedTest : public AdsFixture {};

TEST_F(AdsRewardedTest, RewardOfTheSecondOfTwoRequestsCarriesTheSecondId) {
    AdsMagager* manager = Boot();
    std::vector<std::string> received;
    auto token =
        AdsMagager::OnRewardedReceived.AddListener([&](const std::string& id) { received.push_back(id); });

    engine::LogCapture log;
    manager->ShowRewardedAd("DoubledMoneyReward"); // not ready
    // The id is remembered even though no ad could be shown; the next request overwrites it.
    EXPECT_EQ(manager->rewardedId, "DoubledMoneyReward");
    EXPECT_EQ(ads->CountOf(ShowRewarded()), 0);
    EXPECT_EQ(ads->CountOf(Rewarded()), 2); // the ready sequence's load and this one
    EXPECT_TRUE(log.Contains("not ready"));

    ads->ready.insert(AdsMagager::RewardedAdUnitId);
    manager->ShowRewardedAd("XRayVision");
    EXPECT_EQ(ads->CountOf(ShowRewarded()), 1);
    EXPECT_EQ(ads->lastPlacement, "");
    FireReward(*ads);

    // One entry only: the first request is not queued and gets no reward of its own later.
    EXPECT_EQ(received, std::vector<std::string>{"XRayVision"});
    EXPECT_TRUE(log.Contains("Rewarded Ad reward received: 1 reward"));
    // The listener refers to a local vector and sits in a static list, so it has to go before the
    // test ends.
    AdsMagager::OnRewardedReceived.RemoveListener(token);
}

TEST_F(AdsRewardedTest, EverySubscriberGetsEveryRewardUntilItIsDestroyed) {
    AdsMagager* manager = Boot();
    std::vector<std::string> results, upgrades;
    engine::GameObject* a = world->CreateGameObject("Results");
    a->AddComponent<RewardTaker>()->received = &results;
    engine::GameObject* b = world->CreateGameObject("Upgrades");
    b->AddComponent<RewardTaker>()->received = &upgrades;
    // Runs Start on both components, which is where they subscribe.
    Step();

    ads->ready.insert(AdsMagager::RewardedAdUnitId);
    manager->ShowRewardedAd("Lungs");
    FireReward(*ads);
    engine::Destroy(b);
    Step();
    // No new request is made, so the manager still holds "Lungs" and delivers it again. Only the
    // surviving screen receives it, which gives two entries against one.
    FireReward(*ads);

    EXPECT_EQ(results, (std::vector<std::string>{"Lungs", "Lungs"}));
    EXPECT_EQ(upgrades, std::vector<std::string>{"Lungs"});
}

TEST_F(AdsRewardedTest, RewardWithNobodyListeningIsDropped) {
    AdsMagager* manager = Boot();
    ads->ready.insert(AdsMagager::RewardedAdUnitId);
    manager->ShowRewardedAd("DoubledMoneyReward");
    EXPECT_NO_THROW(FireReward(*ads));
    // The list is shared by the whole class, so zero here also depends on earlier tests in the
    // process having removed their listeners.
    EXPECT_EQ(AdsMagager::OnRewardedReceived.ListenerCount(), 0u);
}

TEST_F(AdsRewardedTest, ShowingARewardedAdLoadsTheNextOneWhenItIsDisplayed) {
    AdsMagager* manager = Boot();
    ads->ready.insert(AdsMagager::RewardedAdUnitId);
    manager->ShowRewardedAd("DoubledMoneyReward");
    // Counted after the show, so that the one extra load can only come from the displayed
    // notification.
    int loads = ads->CountOf(Rewarded());
    ads->rewarded.displayed.Invoke(AdsMagager::RewardedAdUnitId, engine::AdInfo{});
    EXPECT_EQ(ads->CountOf(Rewarded()), loads + 1);
}

} // namespace
