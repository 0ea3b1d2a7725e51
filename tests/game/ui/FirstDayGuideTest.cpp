// The first-day guide: the steps in their order, each answered before the next, the circle counted
// on the chest and the legs only, what a step done too early does, skipping, and shown once.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Shader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/clients/Client.h"
#include "game/core/Events.h"
#include "game/core/GlobalEventManager.h"
#include "game/interaction/Termometer.h"
#include "game/interaction/Xray.h"
#include "game/ui/FirstDayGuide.h"
#include "game/ui/LocalizationManager.h"
#include "support/ClientFixture.h"

using namespace engine;
using Step = FirstDayGuide::Step;

namespace {

// Drives the guide through global events and the X-ray's shader values, then reads back its step,
// texts, visibility and stored flag. Build puts the guide, two tools and one client into a bare
// world. Publish sends what the booth would send, and the guide answers within that call; a sweep
// goes through Scan, which also steps the world, since the guide notices the circle only in a
// frame. Answers fade with stepped time as well. The off cases reuse all this with one condition
// that keeps the guide from starting.
struct FirstDayGuideTest : ::testing::Test {
    World world;
    FirstDayGuide* guide = nullptr;
    Xray* xray = nullptr;
    Termometer* thermometer = nullptr;
    Tollvane::Client* client = nullptr;
    const Vector3 feet{0, 0, 2};

    // A fresh store for each test: a guide flag left by an earlier one would keep the guide off.
    void SetUp() override { PlayerPrefs::OpenInMemory(); }
    void Build(bool enabled = true) {
        World::BuildScope scope(world);
        // Only the two terms whose texts are compared are in the table; the other steps run
        // without theirs.
        world.CreateGameObject("Localization")->AddComponent<LocalizationManager>()->terms = {
            {"guideAnswer", "Готово!", "Done!"}, {"guideChest", "", "Sweep the chest"}};
        xray = world.CreateGameObject("Xray")->AddComponent<Xray>();
        thermometer = world.CreateGameObject("Thermometer")->AddComponent<Termometer>();
        GameObject* root = world.CreateGameObject("Guide");
        guide = root->AddComponent<FirstDayGuide>();
        GameObject* box = world.CreateGameObject("Box", root->transform());
        guide->content = box;
        guide->stepText = world.CreateGameObject("Step", box->transform())->AddComponent<Text>();
        guide->answerText = world.CreateGameObject("Answer", box->transform())->AddComponent<Text>();
        guide->skipButton = world.CreateGameObject("Skip", box->transform())->AddComponent<Button>();
        guide->xray = xray;
        // Set before the first step, so a disabled guide never gets a frame.
        guide->enabled = enabled;
        client = testsupport::SpawnClient(world, testsupport::MakeClientPrefab(testsupport::MakeClientKit()), feet);
    }
    // E is named by the caller and P is deduced, so one helper sends a client, a tool as its
    // InteractObject base, or the nullptr of a drop.
    template <class E, class P> void Publish(P payload) { GlobalEventManager::Get().GetEvent<E>().Publish(payload); }
    // The held X-ray's circle at `height` above the client's feet, `aside` off its axis.
    void Scan(float height, float aside = 0) {
        // With the feet at (0, 0, 2), Scan(1.3f, 1.5f) puts the centre at (1.5, 1.3, 2): chest
        // height, but well outside the 0.2 radius from the client's axis.
        Shader::SetGlobalVector(Xray::SCAN_CENTER, {feet.x + aside, feet.y + height, feet.z, 0});
        Shader::SetGlobalFloat(Xray::SCAN_RADIUS, 0.2f);
        world.Step(0.05f);
    }
    // Reads the content box's own switch. The guide component sits on the parent, so hiding the
    // box leaves the guide itself active and listening.
    bool Shown() const { return guide->content->ActiveSelf(); }
    std::string Answer() const { return guide->answerText->text; }
};

TEST_F(FirstDayGuideTest, WalksTheFirstClientThroughTheBoothAnsweringEachStep) {
    Build();
    world.Step(0.05f);
    EXPECT_EQ(guide->CurrentStep(), Step::Waiting);
    EXPECT_FALSE(Shown());
    Publish<OnClientReadyEvent>(client);
    EXPECT_EQ(guide->CurrentStep(), Step::TakeXray);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Answer(), "");

    Publish<OnItemPickupEvent>(static_cast<InteractObject*>(thermometer));
    EXPECT_EQ(guide->CurrentStep(), Step::TakeXray) << "another tool is not the X-ray";
    Publish<OnItemPickupEvent>(static_cast<InteractObject*>(xray));
    EXPECT_EQ(guide->CurrentStep(), Step::SweepChest);
    EXPECT_EQ(guide->stepText->text, "Sweep the chest");
    EXPECT_EQ(Answer(), "Done!") << "the step just done is answered";

    // Nothing is checked right here, but the SweepChest expected after the next scan would fail if
    // a circle of radius 0 had counted as the chest.
    Shader::SetGlobalFloat(Xray::SCAN_RADIUS, 0); // pointing at nothing
    world.Step(0.05f);
    Scan(0.5f);
    EXPECT_EQ(guide->CurrentStep(), Step::SweepChest) << "the legs are not the chest";
    Scan(1.3f, 1.5f);
    EXPECT_EQ(guide->CurrentStep(), Step::SweepChest) << "chest height beside the client is not its chest";
    Scan(1.3f);
    EXPECT_EQ(guide->CurrentStep(), Step::SweepLegs);
    // The same chest scan again: having finished one sweep, it must not pass for the legs too.
    Scan(1.3f);
    EXPECT_EQ(guide->CurrentStep(), Step::SweepLegs);
    Scan(0.5f);
    EXPECT_EQ(guide->CurrentStep(), Step::PutDown);

    // 40 steps of 0.05 s make 2 s, during which the step stays at PutDown and only the answer
    // goes.
    for (int i = 0; i < 40; ++i)
        world.Step(0.05f);
    EXPECT_EQ(Answer(), "") << "an answer stays a moment, then goes";

    Publish<OnItemDropEvent>(nullptr);
    EXPECT_EQ(guide->CurrentStep(), Step::Verdict);
    // Nothing is stored until the verdict, so a guide broken off before it does not count as seen.
    EXPECT_FALSE(PlayerPrefs::HasKey(FirstDayGuide::FIRST_DAY_GUIDE_KEY));
    Publish<OnClientCheckedEvent>(client);
    EXPECT_EQ(guide->CurrentStep(), Step::Done);
    EXPECT_EQ(Answer(), "Done!");
    EXPECT_EQ(PlayerPrefs::GetInt(FirstDayGuide::FIRST_DAY_GUIDE_KEY), 1);
    // Waits at most 6 s (120 steps of 0.05 s) and stops as soon as the box is hidden, so the test
    // sets an upper limit and not an exact length.
    for (int i = 0; i < 120 && Shown(); ++i)
        world.Step(0.05f);
    EXPECT_FALSE(Shown()) << "the last words go after a while";
    EXPECT_EQ(guide->CurrentStep(), Step::Off);

    Publish<OnClientReadyEvent>(client);
    EXPECT_FALSE(Shown()) << "the next client is the player's own";
}

TEST_F(FirstDayGuideTest, StepsTakenOutOfTurn) {
    Build();
    world.Step(0.05f);
    Publish<OnClientReadyEvent>(client);
    Publish<OnItemPickupEvent>(static_cast<InteractObject*>(xray));
    // The same drop that moves PutDown on to Verdict sends the guide back when it comes during a
    // sweep.
    Publish<OnItemDropEvent>(nullptr);
    EXPECT_EQ(guide->CurrentStep(), Step::TakeXray) << "put down before the sweep: take it again";
    // A verdict at any step ends the guide: its client is gone.
    Publish<OnClientCheckedEvent>(client);
    EXPECT_EQ(guide->CurrentStep(), Step::Done);
    // The pickup had set "Done!", so this also shows that the old answer does not linger into the
    // last step.
    EXPECT_EQ(Answer(), "") << "a verdict given before its step is not praised";
    EXPECT_EQ(PlayerPrefs::GetInt(FirstDayGuide::FIRST_DAY_GUIDE_KEY), 1);
}

TEST_F(FirstDayGuideTest, SkippedOnceNeverShownAgain) {
    Build();
    world.Step(0.05f);
    Publish<OnClientReadyEvent>(client);
    guide->skipButton->Press();
    EXPECT_FALSE(Shown());
    // Skipping goes straight to Off, without the closing words of Done, yet stores the same flag
    // as a finished guide.
    EXPECT_EQ(guide->CurrentStep(), Step::Off);
    EXPECT_EQ(PlayerPrefs::GetInt(FirstDayGuide::FIRST_DAY_GUIDE_KEY), 1);
    Publish<OnItemPickupEvent>(static_cast<InteractObject*>(xray));
    EXPECT_FALSE(Shown());
}

// Each case changes one condition and leaves the others at values with which the guide would show:
// the flag already stored, a day after the first, or the component disabled.
struct GuideOffCase {
    const char* name;
    bool seen;
    int day;
    bool enabled;
};
// The base is a plain Test, so WithParamInterface is mixed in to give TEST_P its parameter.
struct FirstDayGuideOffTest : FirstDayGuideTest, ::testing::WithParamInterface<GuideOffCase> {};

TEST_P(FirstDayGuideOffTest, NeverShowsAndStoresNothing) {
    const GuideOffCase& c = GetParam();
    // Flag and day go in before Build, so the guide finds them when it starts.
    if (c.seen) PlayerPrefs::SetInt(FirstDayGuide::FIRST_DAY_GUIDE_KEY, 1);
    PlayerPrefs::SetInt("Day", c.day);
    Build(c.enabled);
    world.Step(0.05f);
    Publish<OnClientReadyEvent>(client);
    Publish<OnItemPickupEvent>(static_cast<InteractObject*>(xray));
    EXPECT_EQ(guide->CurrentStep(), Step::Off);
    EXPECT_FALSE(Shown());
    Publish<OnClientCheckedEvent>(client);
    // A verdict must not store the flag for a guide that never ran. In the seen case the key is
    // there only because the test put it there, so its presence has to equal c.seen.
    EXPECT_EQ(PlayerPrefs::HasKey(FirstDayGuide::FIRST_DAY_GUIDE_KEY), c.seen);
}

INSTANTIATE_TEST_SUITE_P(SeenBeforeALaterDayOrTheBot, FirstDayGuideOffTest,
                         ::testing::Values(GuideOffCase{"seen", true, 1, true}, GuideOffCase{"day2", false, 2, true},
                                           GuideOffCase{"bot", false, 1, false}),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
