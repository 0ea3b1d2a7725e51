// The balance on screen counts to each new amount: it starts at the first amount, rises and falls
// through the amounts between in their colours, lands exactly, carries on from where it is when the
// balance changes again, and runs while the game is paused. The balance itself changes at once.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/UI.h"
#include "game/economy/MoneyCounter.h"
#include "game/economy/MoneyManager.h"

using namespace engine;
using UpgradesSystem::MoneyCounter;
using UpgradesSystem::MoneyManager;

namespace {

// An eighth of a second is exact in binary, so eight steps add up to precisely one second, the
// length SetUp gives the count, with no rounding at the end.
constexpr float FRAME = 0.125f;

struct MoneyCounterTest : ::testing::Test {
    World world;
    MoneyManager* money = nullptr;
    MoneyCounter* counter = nullptr;
    Text* text = nullptr;

    void SetUp() override {
        // The time scale is shared by the whole process and the pause test leaves it at 0, so it
        // is set back both here and in TearDown.
        Time::SetTimeScale(1);
        PlayerPrefs::OpenInMemory();
        PlayerPrefs::SetInt(MoneyManager::MONEY_KEY, 100);
        GameObject* canvas = world.CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
        World::BuildScope scope(world);
        GameObject* panel = world.CreateGameObject("MoneyPanel", canvas->transform());
        panel->AddComponent<RectTransform>();
        text = panel->AddComponent<Text>();
        money = panel->AddComponent<MoneyManager>();
        money->moneyText = text;
        counter = panel->AddComponent<MoneyCounter>();
        counter->text = text;
        counter->seconds = 1;
        money->counter = counter;
    }
    void TearDown() override {
        Time::SetTimeScale(1);
        PlayerPrefs::Close();
    }
    // Drops the currency sign, so "$370" reads as 370. The text must already be filled: on an
    // empty one substr throws.
    int Shown() const { return std::stoi(text->text.substr(1)); }
};

TEST_F(MoneyCounterTest, CountsUpAndDownThroughTheAmountsBetweenAndLandsExactly) {
    world.Step(FRAME);
    EXPECT_EQ(text->text, "$100") << "the stored balance shows at once";
    EXPECT_EQ(text->color, counter->restColor);

    struct Step {
        int change;
        Color color;
    };
    // The second round starts where the first one ended: 100 rises to 370, then falls to 70.
    for (const Step s : {Step{270, counter->risingColor}, Step{-300, counter->fallingColor}}) {
        SCOPED_TRACE(s.change);
        const int before = MoneyManager::MoneyCount();
        const int after = before + s.change;
        money->AddMoney(s.change);
        EXPECT_EQ(MoneyManager::MoneyCount(), after) << "the balance itself changes at once";
        int last = Shown();
        EXPECT_EQ(last, before);
        int between = 0;
        for (int i = 0; i < 8; ++i) {
            world.Step(FRAME);
            const int now = Shown();
            // Equal neighbours are allowed, as two frames may show the same whole amount; only a
            // step in the wrong direction fails.
            EXPECT_TRUE(s.change > 0 ? now >= last : now <= last) << now << " after " << last;
            between += now != before && now != after;
            // The colour of the change is required only while the count is under way, since the
            // frame that lands may already show the resting colour.
            if (now != after) {
                EXPECT_EQ(text->color, s.color);
            }
            last = now;
        }
        EXPECT_EQ(Shown(), after);
        EXPECT_EQ(text->color, counter->restColor);
        EXPECT_GE(between, 3) << "it counted through the amounts between";
    }
}

TEST_F(MoneyCounterTest, ANewAmountMidCountCarriesOnFromWhatIsShownAndPauseDoesNotStopIt) {
    world.Step(FRAME);
    money->AddMoney(800);
    world.Step(FRAME);
    world.Step(FRAME);
    const int mid = Shown();
    ASSERT_GT(mid, 100);
    ASSERT_LT(mid, 900);
    Time::SetTimeScale(0);
    // The balance is 900 by now although the screen shows less, so taking 850 succeeds and leaves
    // 50.
    EXPECT_TRUE(money->TryRemoveMoney(850));
    EXPECT_EQ(Shown(), mid) << "no jump";
    world.Step(FRAME);
    EXPECT_LT(Shown(), mid);
    // With the step above this makes nine frames, or 1.125 seconds, enough for a full one-second
    // count begun at the removal to finish although the time scale is 0.
    for (int i = 0; i < 8; ++i)
        world.Step(FRAME);
    EXPECT_EQ(text->text, "$50");
}

} // namespace
