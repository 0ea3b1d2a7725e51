// Every screen of the game at the three shapes it is laid out for (a 1280x720 computer window, a
// 720x1600 phone upright, a 2400x1080 phone on its side, each with its dpi and the phones with a
// notch): no text overlaps another or an icon, none is cut off, broken inside a word or out of its
// box or the safe area, every button is at least 9 mm and none lies under a window that is not its
// own. A new screen gets a step here.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/app/GameContent.h"
#include "game/checkpoint/FinishScreen.h"
#include "game/clients/ClientCard.h"
#include "game/core/Events.h"
#include "game/core/GameManager.h"
#include "game/core/GlobalEventManager.h"
#include "game/economy/UpgradableItemSlot.h"
#include "game/economy/UpgradesManager.h"
#include "game/economy/UpgradesWindow.h"
#include "game/interaction/InteractObjectsButtons.h"
#include "engine/ui/AppearMotion.h"
#include "game/monetization/InterstitialTimer.h"
#include "game/monetization/RateUsWindow.h"
#include "game/scene/GameScene.h"
#include "game/ui/HelpWindow.h"
#include "game/ui/StartScreen.h"
#include "game/ui/WindowStack.h"
#include "support/LayoutAudit.h"

using namespace engine;

namespace {

struct Shape {
    const char* name;
    int width, height;
    Rect safeArea;
    ScreenOrientation orientation;
    float dpi;
};

void PrintTo(const Shape& s, std::ostream* os) {
    *os << s.name;
}

class ScreenLayoutTest : public ::testing::TestWithParam<Shape> {
protected:
    static constexpr float DT = 1.0f / 30;

    void SetUp() override {
        Time::SetTimeScale(1);
        PlayerPrefs::OpenInMemory();
        // A day on which some of the shop is open, some bought and some still locked.
        PlayerPrefs::SetInt("Day", 4);
        PlayerPrefs::SetInt("Money", 1000);
        PlayerPrefs::SetInt("Upgrade_XRayRange1", 1);
        content = LoadGameContent(DefaultContentFolder());
        const Shape& s = GetParam();
        Screen::SetMetrics(s.width, s.height, s.safeArea, s.orientation, s.dpi);
        parts = BuildGameScene(world, content);
    }
    void TearDown() override { PlayerPrefs::Close(); }

    void Run(float seconds) {
        for (float t = 0; t < seconds; t += DT)
            world.Step(DT);
    }
    bool RunUntil(const std::function<bool()>& done, float maxSeconds = 20) {
        for (float t = 0; t < maxSeconds; t += DT) {
            if (done()) return true;
            world.Step(DT);
        }
        return done();
    }
    static bool Active(GameObject* go) { return go && go->ActiveInHierarchy(); }
    static bool Active(Component* c) { return c && c->gameObject()->ActiveInHierarchy(); }

    // The screen as it is now, against every rule.
    void Expect(const std::string& screen) {
        world.Step(DT);
        // A window that has just opened is still growing to its size: judge it at rest.
        ASSERT_TRUE(RunUntil([&] {
            for (AppearMotion* motion : world.FindObjectsOfType<AppearMotion>())
                if (motion->IsPlaying()) return false;
            return true;
        }, 2)) << screen << ": a window's entrance never ends";
        testsupport::LayoutAuditSettings settings;
        settings.safeArea = GetParam().safeArea;
        settings.dpi = GetParam().dpi;
        for (const UI::WindowStack::Window* w : UI::WindowStack::All())
            if (w->isOpen && w->isOpen() && w->panel) settings.windows.push_back(w->panel.Get());
        for (const std::string& fault : testsupport::AuditLayout(world, settings))
            ADD_FAILURE() << screen << ": " << fault;
    }

    static std::shared_ptr<Sprite> Photo() {
        auto texture = Texture2D::Create(8, 8);
        texture->Fill({0.8f, 0.6f, 0.5f, 1});
        texture->Apply();
        return Sprite::Create(texture);
    }

    World world;
    GameContent content;
    SceneParts parts;
};

TEST_P(ScreenLayoutTest, EveryScreenReadsAndEveryButtonIsInReach) {
    // Play: the heads-up display with the action bar's widest set of buttons.
    // The day's title comes and goes (with the day's new kinds, if it brings any).
    StartScreen* start = parts.startScreen.Get();
    ASSERT_TRUE(RunUntil([] { return StartScreen::IsActive(); }));
    Run(1.5f);
    Expect("day title");
    ASSERT_TRUE(RunUntil([&] { return !StartScreen::IsActive() && !Active(parts.loadingScreen.Get()); }));
    if (Active(start->newSymptomsWindow.Get())) start->OnCloseNewSymptomsButtonClicked();
    ASSERT_FALSE(UI::WindowStack::AnyOpen()) << UI::WindowStack::Top()->name;

    // The new kinds of the next day that brings some.
    GameProgress& progress = GameManager::GameProgress();
    do
        progress.AddDay();
    while (progress.Day() < 30 && parts.upgrades->GetAllNewSymptomsOnDay(progress.Day()).empty());
    start->OnAnimationFinished();
    ASSERT_TRUE(Active(start->newSymptomsWindow.Get())) << "day " << progress.Day();
    Expect("new symptoms");
    start->OnCloseNewSymptomsButtonClicked();

    InteractObjectsButtons* bar = parts.actionBar.Get();
    ASSERT_TRUE(bar);
    bar->pickupButton->gameObject()->SetActive(true);
    bar->toggleButton->gameObject()->SetActive(true);
    Expect("play");
    bar->pickupButton->gameObject()->SetActive(false);
    bar->toggleButton->gameObject()->SetActive(false);

    UI::HelpWindow* help = parts.helpWindow.Get();
    help->OpenWindow();
    Expect("help");
    help->CloseWindow();

    UpgradesWindow* shop = parts.upgradesWindow.Get();
    shop->OpenWindow();
    for (size_t i = 0; i < shop->itemSlots.size(); ++i) {
        shop->OnFeatureClick(shop->itemSlots[i].Get());
        Expect("upgrades, tab " + std::to_string(i + 1));
    }
    shop->CloseWindow();

    // The results of a day with every kind of card.
    std::vector<ClientCard> cards;
    for (int i = 0; i < 8; ++i) {
        ClientCard card;
        card.photo = Photo();
        card.isInfected = i % 2 == 0;
        card.isKilled = i % 3 == 0;
        card.islast = i == 7;
        cards.push_back(card);
    }
    auto& bus = GlobalEventManager::Get();
    for (const ClientCard& card : cards)
        bus.GetEvent<OnClientFinishEvent>().Publish(card);
    bus.GetEvent<OnDayFinishedEvent>().Publish(cards);
    FinishScreen* finish = parts.finishScreen.Get();
    ASSERT_TRUE(RunUntil([&] { return Active(finish->continueButton.Get()); }));
    Run(2);
    Expect("results, the day's clients");
    finish->OnContinueButtonClicked();
    ASSERT_TRUE(RunUntil([&] { return Active(finish->secondScreen.Get()); }));
    Run(3);
    Expect("results, the killed");
    finish->OnContinueButtonClicked();
    ASSERT_TRUE(RunUntil([&] { return Active(finish->lastContinueButton.Get()); }));
    Run(1);
    Expect("results, the reward");
    finish->OnContinueButtonClicked();
    ASSERT_TRUE(RunUntil([&] { return !FinishScreen::IsActive(); }));
    // The next day's title, and its new kinds, come and go.
    ASSERT_TRUE(RunUntil([&] { return !StartScreen::IsActive(); }));
    Run(0.2f);
    if (Active(start->newSymptomsWindow.Get())) start->OnCloseNewSymptomsButtonClicked();
    ASSERT_FALSE(UI::WindowStack::AnyOpen()) << UI::WindowStack::Top()->name;

    RateUsWindow* rate = world.FindFirstObjectOfType<RateUsWindow>();
    ASSERT_TRUE(rate);
    rate->Show([](int32_t) {});
    Expect("rating");
    rate->OnCloseClick();

    InterstitialTimer* timer = world.FindFirstObjectOfType<InterstitialTimer>();
    ASSERT_TRUE(timer);
    timer->content->SetActive(true);
    timer->timer->text = "Ad in 3";
    Expect("advertisement countdown");
    timer->content->SetActive(false);

    parts.loadingScreen->SetActive(true);
    Expect("loading");
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ScreenLayoutTest,
    ::testing::Values(Shape{"Computer1280x720", 1280, 720, {0, 0, 1280, 720}, ScreenOrientation::LandscapeLeft, 96},
                      Shape{"PhonePortrait720x1600", 720, 1600, {0, 40, 720, 1490}, ScreenOrientation::Portrait, 270},
                      Shape{"PhoneLandscape2400x1080", 2400, 1080, {110, 20, 2180, 1040},
                            ScreenOrientation::LandscapeLeft, 400}),
    [](const ::testing::TestParamInfo<Shape>& shape) { return std::string(shape.param.name); });

} // namespace
