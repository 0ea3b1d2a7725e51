// A window's entrance: where it starts, that it takes taps from its first frame, that it plays on
// real time and again at each opening, and that a window switched off mid-way is left at rest.
// Its exit: off at once for the game, drawn but untappable while it shrinks and fades, then at rest.
#include "UITestSupport.h"

#include "engine/core/Time.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiWalk.h"

using namespace uitest;

namespace {

class AppearMotionTest : public UIScene {
protected:
    void TearDown() override { Time::SetTimeScale(1); }

    Canvas* canvas = MakeCanvas("Canvas");
    Image* window = MakeImage("Window", canvas, {300, 300, 400, 400});
    int clicks = 0;
    Button* button = MakeButton("Close", window, {150, 20, 100, 60}, &clicks);
    const GameObject* buttonObject = button->gameObject(); // compared only, never read
    AppearMotion* motion = [this] {
        window->gameObject()->SetActive(false);
        auto* m = window->gameObject()->AddComponent<AppearMotion>();
        m->fromScale = 0.9f;
        m->duration = 0.2f;
        return m;
    }();
    float Alpha() { return CanvasGroup::EffectiveAlpha(*window->gameObject()); }
    float Scale() { return window->transform()->LocalScale().x; }
    // Whether the interface draws the window's close button this frame.
    bool Drawn() {
        for (const UiItem& item : UiWalk::Of(world).Items())
            if (item.graphic->gameObject() == buttonObject) return true;
        return false;
    }
    void Open() {
        window->gameObject()->SetActive(true);
        for (int i = 0; i < 10 && motion->IsPlaying(); ++i) world.Step(0.05f);
    }
};

TEST_F(AppearMotionTest, AnOpeningWindowGrowsAndFadesInOnRealTimeTakingTapsAllTheWay) {
    Time::SetTimeScale(0); // opened from a paused game
    window->gameObject()->SetActive(true);
    EXPECT_FLOAT_EQ(Scale(), 0.9f);
    EXPECT_FLOAT_EQ(Alpha(), AppearMotion::MIN_ALPHA);
    EXPECT_TRUE(events->PointerClick({500, 350})) << "the button takes a tap on the first frame";
    world.Step(0.016f);
    world.Step(0.1f);
    EXPECT_GT(Scale(), 0.9f);
    EXPECT_GT(Alpha(), 0.5f);
    EXPECT_TRUE(motion->IsPlaying());
    for (int i = 0; i < 10 && motion->IsPlaying(); ++i) world.Step(0.05f);
    EXPECT_FALSE(motion->IsPlaying());
    EXPECT_FLOAT_EQ(Scale(), 1);
    EXPECT_FLOAT_EQ(Alpha(), 1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(AppearMotionTest, ClosedMidWayItIsAtRestAndTheNextOpeningPlaysAgain) {
    window->gameObject()->SetActive(true);
    world.Step(0.016f);
    world.Step(0.05f);
    window->gameObject()->SetActive(false);
    EXPECT_FLOAT_EQ(Scale(), 1);
    EXPECT_FLOAT_EQ(Alpha(), 1);
    EXPECT_FALSE(motion->IsPlaying());
    for (int i = 0; i < 10; ++i) world.Step(0.05f);
    EXPECT_FLOAT_EQ(Scale(), 1) << "the killed tween does not come back";
    window->gameObject()->SetActive(true);
    EXPECT_FLOAT_EQ(Scale(), 0.9f);
    EXPECT_TRUE(motion->IsPlaying());
}

TEST_F(AppearMotionTest, ItsFadeCombinesWithTheGameOwnGroup) {
    auto* own = window->gameObject()->AddComponent<CanvasGroup>();
    own->alpha = 0.5f;
    window->gameObject()->SetActive(true);
    for (int i = 0; i < 10; ++i) world.Step(0.05f);
    EXPECT_FLOAT_EQ(Alpha(), 0.5f);
    EXPECT_FLOAT_EQ(own->alpha, 0.5f) << "the game's group is left alone";
}

TEST_F(AppearMotionTest, AClosingWindowIsOffAtOnceAndDrawnUntappableWhileItLeaves) {
    motion->closeDuration = 0.15f;
    Open();
    Time::SetTimeScale(0); // closed from a paused game: real time still moves it
    window->gameObject()->SetActive(false);
    EXPECT_FALSE(window->gameObject()->ActiveInHierarchy()) << "the game sees it closed at once";
    EXPECT_TRUE(motion->IsLeaving());
    EXPECT_TRUE(Drawn());
    EXPECT_FALSE(events->PointerClick({500, 350})) << "what is leaving takes no tap";
    EXPECT_EQ(HitAt({500, 350}), "");
    world.Step(0.016f);
    world.Step(0.08f);
    EXPECT_LT(Scale(), 1);
    EXPECT_GT(Scale(), 0.9f);
    EXPECT_LT(Alpha(), 1);
    for (int i = 0; i < 10 && motion->IsPlaying(); ++i) world.Step(0.05f);
    EXPECT_FALSE(motion->IsLeaving());
    EXPECT_FALSE(Drawn());
    EXPECT_FLOAT_EQ(Scale(), 1) << "at rest for whoever reads it";
    EXPECT_FLOAT_EQ(Alpha(), 1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(AppearMotionTest, ReopenedWhileLeavingItOpensAnewAndUnseenOrWithItsParentItSimplyGoes) {
    motion->closeDuration = 0.15f;
    window->gameObject()->SetActive(true); // hidden again before it was ever drawn, as a game's
    world.Step(0.016f);                    // start hides its windows: nothing to see leave
    window->gameObject()->SetActive(false);
    EXPECT_FALSE(motion->IsLeaving());
    EXPECT_FALSE(Drawn());
    Open();
    window->gameObject()->SetActive(false);
    world.Step(0.016f);
    world.Step(0.05f);
    window->gameObject()->SetActive(true);
    EXPECT_FALSE(motion->IsLeaving());
    EXPECT_FLOAT_EQ(Scale(), 0.9f) << "the entrance from its start";
    EXPECT_TRUE(events->PointerClick({500, 350}));
    for (int i = 0; i < 10 && motion->IsPlaying(); ++i) world.Step(0.05f);
    EXPECT_FLOAT_EQ(Scale(), 1);

    canvas->gameObject()->SetActive(false); // the whole screen goes: nothing of it stays drawn
    EXPECT_FALSE(motion->IsLeaving());
    canvas->gameObject()->SetActive(true);
    world.Step(0.016f);
    for (int i = 0; i < 10 && motion->IsPlaying(); ++i) world.Step(0.05f);
    world.Destroy(window->gameObject());
    world.Step(0.016f);
    EXPECT_FALSE(Drawn());
}

} // namespace
