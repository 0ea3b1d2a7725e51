// The day results: the title, the tally into tiles, the three stages with their buttons and keys,
// the reward arithmetic, the payment, the rewarded doubling, and the way out to the next day.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "CheckpointScene.h"
#include "engine/app/Application.h"
#include "engine/audio/AudioClip.h"
#include "engine/input/Input.h"
#include "engine/input/InputDriver.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/Events.h"
#include "game/core/GlobalEventManager.h"
#include "game/economy/MoneyManager.h"
#include "game/monetization/AdsMagager.h"
#include "game/ui/LocalizationManager.h"
#include "game/ui/SoundManager.h"

using namespace checkpointtest;
using engine::KeyCode;
using UpgradesSystem::MoneyManager;

namespace {

// Opens the results screen with a made-up day and follows it through its three stages to the
// payment and the exit. A Tally becomes a list of cards, the day-finished event opens the screen,
// and buttons, keys or a reward event move it on, while the tests read its texts, the stored money
// and the count of results-finished events. Each stage runs a timed routine that shows its button
// at the end, so helpers wait for a button before clicking, whereas keys work earlier. The money
// is shared state that starts at 100, and a stage left early still pays into it.
struct Tally {
    // The tests fill this struct with brace lists, so the order of the fields matters: {3, 1, 0,
    // 2} is three healthy let in, one healthy killed, no infected let in and two infected killed.
    int healthyPassed = 0;
    int healthyKilled = 0;
    int infectedPassed = 0;
    int infectedKilled = 0;
};

class ResultsTest : public CheckpointTest {
protected:
    void SetUp() override {
        CheckpointTest::SetUp();
        // Both values are stored before the money and the screen are made, so the balance starts
        // at 100 and an untouched title would read day 1.
        engine::PlayerPrefs::SetInt("Day", 2);
        engine::PlayerPrefs::SetInt("Money", 100);
        MakeTexts();
        MakeMoney();
        MakeScreen();
        // The five sizes all differ, so a swapped reward or penalty changes the expected sums.
        screen->survivorsSavedRewardSize = 7;
        screen->survivorsKilledPenaltySize = 3;
        screen->infectedPassedPenaltySize = 11;
        screen->infectedKilledRewardSize = 5;
        screen->watchADRewardSize = 13;
        // Lets the screen start, which also writes its fixed labels, before a test opens it.
        Frames(1);
    }

    // The day's cards in the order healthy passed, healthy killed, infected passed, infected killed.
    void Open(const Tally& t) {
        // The same vector is refilled for a second day, so the old cards have to go first.
        day.clear();
        for (int i = 0; i < t.healthyPassed; ++i)
            day.push_back(Card(false, false));
        for (int i = 0; i < t.healthyKilled; ++i)
            day.push_back(Card(false, true));
        for (int i = 0; i < t.infectedPassed; ++i)
            day.push_back(Card(true, false));
        for (int i = 0; i < t.infectedKilled; ++i)
            day.push_back(Card(true, true));
        // The screen opens during this call: tests check the title and the first stage without
        // running a frame in between.
        GlobalEventManager::Get().GetEvent<OnDayFinishedEvent>().Publish(day);
    }
    // Down and up get a frame each, so two presses in a row are seen as two separate key strokes.
    void Press(KeyCode key) {
        engine::InputDriver::KeyDown(key);
        Frames(1);
        engine::InputDriver::KeyUp(key);
        Frames(1);
    }
    // Waits for `button` to appear at the end of its stage and clicks it.
    void ClickWhenShown(engine::Button* button) {
        // A failed ASSERT only leaves this helper, not the calling test. After a timeout the
        // button stays unpressed and the later checks fail as well, so the first failure is the
        // one to read.
        ASSERT_TRUE(RunUntil([&] { return button->gameObject()->ActiveInHierarchy(); }, 10));
        Run(0.5f); // its pop has settled
        button->Press();
    }
    // Through stages 1 and 2 with the continue button, then until stage 3 has finished animating.
    void ToTheMoney() {
        // Stages 1 and 2 share this button. It is hidden when stage 2 begins, so the second call
        // really waits for the end of that stage.
        ClickWhenShown(parts.continueButton);
        ASSERT_TRUE(parts.secondScreen->ActiveSelf());
        ClickWhenShown(parts.continueButton);
        ASSERT_TRUE(parts.rewardScreen->ActiveSelf());
        ASSERT_TRUE(RunUntil([&] { return parts.lastContinueButton->gameObject()->ActiveSelf(); }, 10));
        Run(0.5f);
    }
    // Needs the parents to be on too, so it tells whether the player can see the object.
    static bool Shown(const engine::GameObject* go) { return go->ActiveInHierarchy(); }
    // Looks only at the object's own switch and at its full size, which means its pop is over.
    static bool Settled(const engine::GameObject* go) {
        return go->ActiveSelf() && go->transform()->LocalScale() == engine::Vector3::One();
    }

    // Kept after opening so that a tile's photo can be compared with the card at a known position.
    std::vector<ClientCard> day;
};

TEST_F(ResultsTest, TheTitleShowsTheDayThatHasJustEnded) {
    // Set after the fixture's 2 and before opening: the title is worked out on opening, as the
    // stored day minus one, 5 - 1 = 4.
    engine::PlayerPrefs::SetInt("Day", 5); // the counter has already moved on to day 5
    Open({1, 0, 0, 0});
    EXPECT_EQ(parts.results->text, "Day 4 results");
    EXPECT_TRUE(FinishScreen::IsActive());
    EXPECT_TRUE(Shown(parts.firstScreen));
    EXPECT_FALSE(Shown(parts.continueButton->gameObject())) << "the button comes at the end of the stage";
}

TEST_F(ResultsTest, TheContinueLabelNamesItsKeyOnlyOffTheMobileBuild) {
    EXPECT_EQ(parts.continueButtonText->text, "F - Continue");
    // Has to come before the second screen starts, because the label is chosen then. The fixture's
    // screen has already started and has its desktop label.
    engine::Application::SetMobilePlatform(true);
    engine::GameObject* other = world.CreateGameObject("Mobile");
    auto* mobile = other->AddComponent<FinishScreen>();
    auto* label = world.CreateGameObject("Label", other->transform())->AddComponent<engine::Text>();
    // Only this label is wired up; the screen has to start with its other parts unset.
    mobile->continueButtonText = label;
    Frames(1);
    EXPECT_EQ(label->text, "Continue");
    // The title's default pattern; [n] is where the day number goes.
    EXPECT_EQ(mobile->dayResultsLoc, "Day [n] results");
}

TEST_F(ResultsTest, EveryWordShownFollowsALanguageChangeWhileTheScreenIsUp) {
    auto& terms = LocalizationManager::Instance()->terms;
    // The patterns differ on purpose: [n] and {0} are replaced by a number, while the saved count
    // has no placeholder and gets its number appended.
    const std::pair<const char*, const char*> russian[] = {
        {"youLetInfectedIn", "Пропущено заражённых: [n]"}, {"dayTotal", "Итого: {0}"},
        {"adReward", "Реклама: +${0}"}, {"survivorsSavedCount", "Спасено: "},
        {"survivorsPayCancelled", "За выживших не платят"}};
    for (const auto& [key, ru] : russian) {
        auto it = std::find_if(terms.begin(), terms.end(), [&](const LocalizationTerm& t) { return t.key == key; });
        // A key missing from the table is added. The iterator is taken from insert because growing
        // the vector may invalidate the old one.
        if (it == terms.end()) it = terms.insert(terms.end(), LocalizationTerm{key, "", ""});
        it->ru = ru;
    }
    // One survivor, two infected let in and one infected killed. The survivor's pay is cancelled
    // and 1 x 5 - 2 x 11 = -17 is raised to 0, so the advertisement offers its own 13.
    Open({1, 0, 2, 1});
    ASSERT_TRUE(RunUntil([&] { return Shown(parts.continueButton->gameObject()); }, 10));
    EXPECT_EQ(parts.description->text, "You let 2 infected in");
    LocalizationManager::SetLanguage("ru");
    EXPECT_EQ(parts.description->text, "Пропущено заражённых: 2") << "the line shown follows at once";
    LocalizationManager::SetLanguage("en");
    EXPECT_EQ(parts.description->text, "You let 2 infected in");

    ToTheMoney();
    // Switched only after stage 3 has written its texts in English, so they must be rebuilt from
    // their counts and not merely be looked up at the next opening.
    LocalizationManager::SetLanguage("ru");
    EXPECT_EQ(parts.survivorsSavedText->text, "Спасено: <color=#d18420>1</color>");
    EXPECT_EQ(parts.survivorsKilledText->text, "Survivors Killed: <color=#d18420>0</color>")
        << "a count without a translation keeps its English";
    EXPECT_EQ(parts.rewardText->text, "Итого: +$0") << "the infected let in cancel the day's income";
    EXPECT_EQ(parts.watchADButtonText->text, "Реклама: +$13");
    EXPECT_EQ(parts.survivorsPayCancelledText->text, "За выживших не платят");
    EXPECT_EQ(parts.description->text, "Пропущено заражённых: 2");
}

struct TileCase {
    const char* name;
    int healthyPassed;
    int infectedPassed;
    bool survivorsTile;
    // How many infected clients get a tile, which can be fewer than were let in.
    int infectedTiles;
    const char* description;
};

void PrintTo(const TileCase& c, std::ostream* os) {
    *os << c.name;
}

class ResultsTileTest : public ResultsTest, public ::testing::WithParamInterface<TileCase> {};

TEST_P(ResultsTileTest, StageOneShowsAtMostFiveTilesAndTheFullInfectedCount) {
    const TileCase& c = GetParam();
    // One healthy and one infected client are killed in every case. They must get no tile, and the
    // healthy one shifts the infected cards in the list by one place.
    Open({c.healthyPassed, 1, c.infectedPassed, 1});
    // Longer than the whole stage, so the description and the button have settled too.
    Run(3.5f);
    EXPECT_EQ(Shown(parts.survivorsSlot->gameObject()), c.survivorsTile);
    if (c.survivorsTile) {
        EXPECT_EQ(parts.survivorsCount->text, std::to_string(c.healthyPassed));
        EXPECT_EQ(parts.survivorsSlot->content->LocalScale(), engine::Vector3::One());
    }
    for (int k = 0; k < 5; ++k) {
        InfectedSlot* tile = parts.infectedSlots[static_cast<size_t>(k)];
        const bool expected = k < c.infectedTiles;
        EXPECT_EQ(Shown(tile->gameObject()), expected) << "tile " << k;
        if (expected) {
            // With 2 survivors and 6 infected, tiles 0 to 3 show cards 3 to 6: two survivors and
            // one killed client come before them. The last two infected have no tile but still
            // count in the description.
            EXPECT_EQ(tile->photo->sprite, day[static_cast<size_t>(c.healthyPassed + 1 + k)].photo)
                << "tile " << k;
            EXPECT_EQ(tile->content->LocalScale(), engine::Vector3::One()) << "tile " << k << " has appeared";
        }
    }
    EXPECT_EQ(parts.description->text, c.description);
    EXPECT_TRUE(Settled(parts.description->gameObject()));
    EXPECT_TRUE(Settled(parts.continueButton->gameObject()));
    EXPECT_EQ(screen->infectedPassedCount, c.infectedPassed);
    // The killed counts are already written during stage 1, although their panel is shown in stage
    // 2.
    EXPECT_EQ(parts.infectedKilled->text, "1");
    EXPECT_EQ(parts.clearKilled->text, "1");
}

// There are five places and the survivors share one tile. Six infected therefore get 4 tiles
// beside survivors but 5 without them, and the text says 6 both times.
INSTANTIATE_TEST_SUITE_P(
    Days, ResultsTileTest,
    ::testing::Values(TileCase{"SurvivorsAndSixInfected", 2, 6, true, 4, "You let 6 infected in"},
                      TileCase{"SixInfectedOnly", 0, 6, false, 5, "You let 6 infected in"},
                      TileCase{"TwoInfected", 0, 2, false, 2, "You let 2 infected in"},
                      TileCase{"SurvivorsOnly", 3, 0, true, 0, "You let no infected in"},
                      TileCase{"NobodyLetIn", 0, 0, false, 0, "You let no infected in"}),
    [](const ::testing::TestParamInfo<TileCase>& p) { return std::string(p.param.name); });

TEST_F(ResultsTest, StageTwoPopsTheKilledCounts) {
    Open({1, 2, 0, 3});
    ClickWhenShown(parts.continueButton);
    EXPECT_FALSE(Shown(parts.firstScreen));
    // The survivors' tile goes away with its stage; left on, it would lie over the killed counts.
    EXPECT_FALSE(Shown(parts.survivorsSlot->gameObject()));
    EXPECT_TRUE(Shown(parts.secondScreen));
    EXPECT_FALSE(Shown(parts.continueButton->gameObject()));
    // Checked straight after the click: the slots start from nothing, so they do not flash at full
    // size before their pop.
    EXPECT_EQ(parts.infectedKilledSlot->transform()->LocalScale(), engine::Vector3::Zero());
    Run(1.5f);
    EXPECT_TRUE(Settled(parts.infectedKilledSlot));
    EXPECT_TRUE(Settled(parts.clearKilledSlot));
    EXPECT_TRUE(Settled(parts.continueButton->gameObject()));
    EXPECT_EQ(parts.infectedKilled->text, "3");
    EXPECT_EQ(parts.clearKilled->text, "2");
}

// Sizes in these cases: saved 7, healthy killed 3, infected let in 11, infected killed 5, ad 13.
struct RewardCase {
    const char* name;
    Tally tally;
    const char* savedMoney;
    const char* killedMoney;
    const char* infectedMoney;
    const char* bountyMoney;
    // The day's sum after it has been raised to at least 0.
    int paid;
    const char* watchOffer;
    // What the advertisement adds: the paid sum again, or 13 when that sum is 0.
    int adPays;
    // True only if survivors were saved and an infected client was let in, since otherwise no pay
    // was cancelled.
    bool saysWhySurvivorsBroughtNothing;
};

void PrintTo(const RewardCase& c, std::ostream* os) {
    *os << c.name;
}

class RewardTest : public ResultsTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardTest, TheDaysMoneyIsShownPaidAndPaidAgainForTheAdvertisement) {
    const RewardCase& c = GetParam();
    // Locked and hidden as during play, so the checks below prove that the screen itself releases
    // the cursor.
    engine::Input::SetCursorLockState(engine::CursorLockMode::Locked);
    engine::Input::SetCursorVisible(false);
    Open(c.tally);
    ToTheMoney();

    // Builds the expected line: the label, then the number alone inside the colour tag.
    const auto count = [](const char* title, int n) {
        return std::string(title) + "<color=#d18420>" + std::to_string(n) + "</color>";
    };
    EXPECT_EQ(parts.survivorsSavedText->text, count("Survivors Saved: ", c.tally.healthyPassed));
    EXPECT_EQ(parts.survivorsKilledText->text, count("Survivors Killed: ", c.tally.healthyKilled));
    EXPECT_EQ(parts.infectedPassedText->text, count("Infected Passed: ", c.tally.infectedPassed));
    EXPECT_EQ(parts.infectedKilledText->text, count("Infected Killed: ", c.tally.infectedKilled));
    EXPECT_EQ(parts.survivorsSavedMoneyText->text, c.savedMoney);
    EXPECT_EQ(parts.survivorsKilledMoneyText->text, c.killedMoney);
    EXPECT_EQ(parts.infectedPassedMoneyText->text, c.infectedMoney);
    EXPECT_EQ(parts.infectedKilledMoneyText->text, c.bountyMoney);
    EXPECT_EQ(parts.rewardText->text, "Total: +$" + std::to_string(c.paid)) << "with its currency and sign";
    EXPECT_EQ(screen->reward, c.paid);
    EXPECT_EQ(parts.watchADButtonText->text, std::string("Watch ad: ") + c.watchOffer)
        << "the button says that it plays an advertisement";
    // The pay is already in the balance and in the stored preferences before a button of this
    // stage is clicked.
    EXPECT_EQ(MoneyManager::MoneyCount(), 100 + c.paid);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Money"), 100 + c.paid);
    for (engine::GameObject* go : {parts.survivorsSavedReward, parts.infectedKilledReward,
                                   parts.infectedPassedReward, parts.survivorsKilledReward, parts.rewardSlot,
                                   parts.watchADButton->gameObject(), parts.lastContinueButton->gameObject()})
        EXPECT_TRUE(Settled(go)) << go->name;
    engine::GameObject* why = parts.survivorsPayCancelledText->gameObject();
    EXPECT_EQ(Shown(why), c.saysWhySurvivorsBroughtNothing);
    if (c.saysWhySurvivorsBroughtNothing) {
        EXPECT_TRUE(Settled(why));
        EXPECT_EQ(parts.survivorsPayCancelledText->text,
                  "Letting an infected client in cancels the pay for survivors.");
    }
    EXPECT_EQ(engine::Input::CursorLockState(), engine::CursorLockMode::None)
        << "the buttons need the cursor";
    EXPECT_TRUE(engine::Input::CursorVisible());

    // The advertisement pays the total once more (or its own size for a day that paid nothing) and
    // closes the results at once.
    parts.watchADButton->Press();
    // The click only asks for the advertisement under this id. The test then raises the reward
    // event itself, in place of one that was watched to the end.
    EXPECT_EQ(ads->rewardedId, "DoubledMoneyReward");
    AdsMagager::OnRewardedReceived.Invoke("DoubledMoneyReward");
    // With the first case this is 100 + 28 + 28 = 156; on a day that paid nothing it is 100 + 0 +
    // 13 = 113.
    EXPECT_EQ(MoneyManager::MoneyCount(), 100 + c.paid + c.adPays);
    EXPECT_FALSE(FinishScreen::IsActive());
    EXPECT_EQ(bus->resultsFinished, 1);
}

// The case whose penalties equal its income, 3 x 7 - 7 x 3 = 0, marks the boundary: the
// advertisement falls back to its own size at exactly 0, not just below it.
INSTANTIATE_TEST_SUITE_P(
    Days, RewardTest,
    ::testing::Values(
        // 3 x 7 + 2 x 5 - 1 x 3
        RewardCase{
            "SavedKilledAndInfectedKilled", {3, 1, 0, 2}, "+ $21", "- $3", "- $0", "+ $10", 28, "+$28", 28, false},
        // One infected let in cancels the survivors' 3 x 7 and costs 11 on top: 4 x 5 - 11.
        RewardCase{"OneInfectedLetInCancelsTheSurvivors",
                   {3, 0, 1, 4},
                   "+ $0",
                   "- $0",
                   "- $11",
                   "+ $20",
                   9,
                   "+$9",
                   9,
                   true},
        // 2 x 3 + 11 = -17: shown and paid as 0, and the advertisement offers its own size; with no
        // survivors there was no pay to cancel.
        RewardCase{"ANegativeDayPaysNothing", {0, 2, 1, 0}, "+ $0", "- $6", "- $11", "+ $0", 0, "+$13", 13, false},
        RewardCase{
            "PenaltiesExactlyCancelTheIncome", {3, 7, 0, 0}, "+ $21", "- $21", "- $0", "+ $0", 0, "+$13", 13, false},
        RewardCase{"SurvivorsOnly", {4, 0, 0, 0}, "+ $28", "- $0", "- $0", "+ $0", 28, "+$28", 28, false}),
    [](const ::testing::TestParamInfo<RewardCase>& p) { return std::string(p.param.name); });

// 3 x 2,000,000,000 = 6,000,000,000 does not fit a 32-bit int. Both the reward and the line's own
// amount stop at the largest int instead of turning negative.
TEST_F(ResultsTest, DesignerSizesFarOutOfRangeDoNotWrapTheDaysSum) {
    screen->survivorsSavedRewardSize = 2'000'000'000;
    Open({3, 0, 0, 0});
    ToTheMoney();
    EXPECT_EQ(screen->reward, 2'147'483'647);
    EXPECT_EQ(parts.survivorsSavedMoneyText->text, "+ $2147483647");
}

TEST_F(ResultsTest, OnlyThisScreensPlacementPaysAndAnotherIdChangesNothing) {
    Open({2, 0, 0, 0});
    ToTheMoney();
    // 100 + 2 x 7.
    ASSERT_EQ(MoneyManager::MoneyCount(), 114);
    // The reward event is shared by all placements, so the screen has to compare the id before it
    // pays or closes.
    AdsMagager::OnRewardedReceived.Invoke("XRayVision");
    EXPECT_EQ(MoneyManager::MoneyCount(), 114);
    EXPECT_TRUE(FinishScreen::IsActive());
    EXPECT_EQ(bus->resultsFinished, 0);
    parts.lastContinueButton->Press();
    EXPECT_FALSE(FinishScreen::IsActive());
    EXPECT_EQ(bus->resultsFinished, 1);
    EXPECT_FALSE(Shown(parts.rewardScreen));
    // The buttons' own switches are off, not just their parent's, so they do not show early when
    // the next day reaches this stage.
    EXPECT_FALSE(parts.watchADButton->gameObject()->ActiveSelf());
    EXPECT_FALSE(parts.lastContinueButton->gameObject()->ActiveSelf());
}

TEST_F(ResultsTest, TheKeysContinueAtAnyTimeAndTheMoneyIsStillPaidWhenTheStageWasLeftEarly) {
    engine::Input::SetCursorLockState(engine::CursorLockMode::Locked);
    Open({3, 0, 0, 0});
    Press(KeyCode::R);
    EXPECT_TRUE(Shown(parts.firstScreen)) << "R only works on the money stage";
    // The button is not up yet; the key leaves the stage while its routine is still running.
    Press(KeyCode::F);
    EXPECT_FALSE(Shown(parts.firstScreen));
    EXPECT_TRUE(Shown(parts.secondScreen));
    Press(KeyCode::R);
    EXPECT_TRUE(Shown(parts.secondScreen));
    Press(KeyCode::F);
    EXPECT_TRUE(Shown(parts.rewardScreen));
    // The payment comes later in the stage's routine, not on entering the stage.
    EXPECT_EQ(MoneyManager::MoneyCount(), 100) << "not paid yet";
    Press(KeyCode::R);
    EXPECT_FALSE(FinishScreen::IsActive());
    EXPECT_EQ(bus->resultsFinished, 1);

    // Long enough for the routine of the stage that was left to finish. It pays 3 x 7 = 21 after
    // the screen has closed, so stopping it on exit would cost the player the day's money.
    Run(4);
    EXPECT_EQ(MoneyManager::MoneyCount(), 121) << "the left stage's routine still reaches its payment";
    EXPECT_FALSE(FinishScreen::IsActive());
    EXPECT_EQ(bus->resultsFinished, 1);
    EXPECT_EQ(engine::Input::CursorLockState(), engine::CursorLockMode::Locked)
        << "a screen already left does not take the cursor from the game";
    Press(KeyCode::F);
    EXPECT_EQ(bus->resultsFinished, 1) << "no keys while the screen is hidden";
}

TEST_F(ResultsTest, LeavingIsAnnouncedOnceEvenWhenTwoContinuesArriveTogether) {
    Open({1, 0, 0, 0});
    Press(KeyCode::F);
    Press(KeyCode::F);
    ASSERT_TRUE(Shown(parts.rewardScreen));
    // R and F in one frame, and then the reward of an advertisement that was still playing.
    engine::InputDriver::KeyDown(KeyCode::R);
    engine::InputDriver::KeyDown(KeyCode::F);
    // Both keys are seen in the same frame, so the first one to leave the screen must keep the
    // second from announcing it again.
    Frames(1);
    EXPECT_EQ(bus->resultsFinished, 1);
    Run(4);
    // Read after the left stage has paid its 7, so the next check measures the advertisement's
    // share alone.
    const int before = MoneyManager::MoneyCount();
    AdsMagager::OnRewardedReceived.Invoke("DoubledMoneyReward");
    EXPECT_EQ(MoneyManager::MoneyCount(), before + 7) << "the reward earned is still paid";
    EXPECT_EQ(bus->resultsFinished, 1) << "but the next day is not cleared a second time";
}

TEST_F(ResultsTest, OpeningPlaysTheScreensSound) {
    engine::GameObject* go = world.CreateGameObject("Sounds");
    auto* sounds = go->AddComponent<SoundManager>();
    // Sound is switched on explicitly, so the result does not depend on a stored setting.
    sounds->SetSoundsEnable(true);
    screen->sound = engine::AudioClip::Create("ResultsJingle", 0.5f);
    Open({1, 0, 0, 0});
    // The playing sound is found as an object named "SFX_" plus the clip's name, and it exists as
    // soon as the screen has opened.
    engine::GameObject* played = world.Find("SFX_ResultsJingle");
    ASSERT_NE(played, nullptr);
    // One second outlasts the half-second clip, so its object must be gone by then.
    Run(1);
    EXPECT_EQ(world.Find("SFX_ResultsJingle"), nullptr) << "removed after playing";
}

TEST_F(ResultsTest, ASecondDayStartsFromItsOwnTally) {
    // The first day leaves two infected behind in the tally. If they were carried over, the second
    // day's survivors would earn nothing.
    Open({0, 0, 2, 0});
    Press(KeyCode::F);
    Press(KeyCode::F);
    // The third F leaves the money stage: there F works as well as R.
    Press(KeyCode::F);
    // Lets the first day's routines end before the screen opens again, so they cannot write into
    // the second day.
    Run(4);
    Open({2, 0, 0, 1});
    // Read without running a frame: the tally is reset and counted anew while the screen opens.
    EXPECT_EQ(screen->infectedPassedCount, 0);
    EXPECT_EQ(screen->clearPassedCount, 2);
    ToTheMoney();
    EXPECT_EQ(parts.infectedPassedText->text, "Infected Passed: <color=#d18420>0</color>");
    // 2 x 7 + 1 x 5. With the two infected of the first day still counted it would be 5 - 22,
    // shown as 0.
    EXPECT_EQ(screen->reward, 19);
}

} // namespace
