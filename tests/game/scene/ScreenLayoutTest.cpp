// Every screen of the game at the three shapes it is laid out for (a 1280x720 computer window, a
// 720x1600 phone upright, a 2400x1080 phone on its side, each with its dpi, the phones with a notch
// and the phone build's texts), in English and with the language switched to Russian: no text
// overlaps another or an icon, none is cut off, broken inside a word or out of its box or the safe
// area, every button is at least 9 mm and none lies under a window that is not its own; in Russian
// no English is left on screen. A new screen gets a step here.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/Screen.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Shader.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/app/GameContent.h"
#include "game/checkpoint/FinishScreen.h"
#include "game/checkpoint/QueueManager.h"
#include "game/clients/Client.h"
#include "game/clients/ClientCard.h"
#include "game/core/Events.h"
#include "game/core/GameManager.h"
#include "game/core/GlobalEventManager.h"
#include "game/economy/UpgradableItemSlot.h"
#include "game/economy/UpgradeSlot.h"
#include "game/economy/UpgradesManager.h"
#include "game/economy/UpgradesWindow.h"
#include "game/interaction/Button3D.h"
#include "game/interaction/InteractObjectsButtons.h"
#include "game/interaction/LungsScanner.h"
#include "game/interaction/Termometer.h"
#include "game/interaction/Xray.h"
#include "engine/ui/AppearMotion.h"
#include "game/monetization/InterstitialTimer.h"
#include "game/monetization/RateUsWindow.h"
#include "game/scene/GameScene.h"
#include "game/ui/FirstDayGuide.h"
#include "game/ui/GameSettings.h"
#include "game/ui/HelpWindow.h"
#include "game/ui/PauseMenu.h"
#include "game/ui/SettingsWindow.h"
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
    bool phone; // the phone build: no keyboard hints, touch words
};

struct Case {
    Shape shape;
    const char* language;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.shape.name << " " << c.language;
}

// The Latin words of a text ("X-ray", "Day") that a Russian screen should not show: a lone letter is a
// key's name ("F - ..."), the language button names English in English and the game's name is its own.
std::string EnglishWords(const std::string& text) {
    std::string words, word;
    auto flush = [&] {
        if (word.size() > 1 && word != "English" && word != "TOLLVANE") words += (words.empty() ? "" : " ") + word;
        word.clear();
    };
    for (char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            word += c;
        else
            flush();
    }
    flush();
    return words;
}

class ScreenLayoutTest : public ::testing::TestWithParam<Case> {
protected:
    static constexpr float DT = 1.0f / 30;

    const Shape& TheShape() const { return GetParam().shape; }
    bool Russian() const { return std::string(GetParam().language) == "ru"; }

    void SetUp() override {
        Time::SetTimeScale(1);
        PlayerPrefs::OpenInMemory();
        content = LoadGameContent(DefaultContentFolder());
        const Shape& s = TheShape();
        Screen::SetMetrics(s.width, s.height, s.safeArea, s.orientation, s.dpi);
        Application::SetMobilePlatform(s.phone);
    }
    void TearDown() override { PlayerPrefs::Close(); }

    // The game scene on `day`, then the language switched as a player would in the settings, so
    // every text built in English has to follow.
    void Build(int day) {
        PlayerPrefs::SetInt("Day", day);
        parts = BuildGameScene(world, content);
        world.Step(DT);
        GameSettings::SetLanguage(GetParam().language);
    }
    // A day on which some of the shop is open, some bought and some still locked.
    void BuildShopDay() {
        PlayerPrefs::SetInt("Money", 1000);
        PlayerPrefs::SetInt("Upgrade_XRayRange1", 1);
        Build(4);
    }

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
        // A window that has just opened is still growing to its size, one just closed still on its
        // way out: judge the screen at rest.
        ASSERT_TRUE(RunUntil([&] {
            for (AppearMotion* motion : world.FindObjectsOfType<AppearMotion>(true))
                if (motion->IsPlaying()) return false;
            return true;
        }, 2)) << screen << ": a window's entrance never ends";
        testsupport::LayoutAuditSettings settings;
        settings.safeArea = TheShape().safeArea;
        settings.dpi = TheShape().dpi;
        for (const UI::WindowStack::Window* w : UI::WindowStack::All())
            if (w->isOpen && w->isOpen() && w->panel) settings.windows.push_back(w->panel.Get());
        for (const std::string& fault : testsupport::AuditLayout(world, settings))
            ADD_FAILURE() << screen << ": " << fault;
        if (!Russian()) return;
        for (Text* text : world.FindObjectsOfType<Text>()) {
            if (!text->gameObject()->ActiveInHierarchy() || text->DrawColor().a <= 0) continue;
            const std::string english = EnglishWords(text->PlainText());
            if (!english.empty())
                ADD_FAILURE() << screen << ": '" << text->gameObject()->name << "' \"" << text->PlainText()
                              << "\" is English in Russian (" << english << ")";
        }
    }
    // The booth as the player sees it from where the day starts, looking at the client: the verdict
    // buttons, the tools on the table and the client all in view, none under a control of the
    // heads-up display.
    void ExpectBoothInView(const std::string& screen) {
        Transform* booth = parts.booth.Get();
        ASSERT_TRUE(booth && parts.mainCamera);
        auto part = [&](const char* name) {
            Transform* t = booth->Find(name);
            return t ? t->gameObject() : nullptr;
        };
        std::vector<testsupport::SeenThing> things = {
            {"the red button", parts.killButton->gameObject()},
            {"the red button's base", part("KillButtonBase")},
            {"the green button", parts.passButton->gameObject()},
            {"the green button's base", part("PassButtonBase")},
            {"the X-ray", parts.xray->gameObject()},
        };
        if (Active(parts.termometer.Get())) things.push_back({"the thermometer", parts.termometer->gameObject()});
        if (Active(parts.lungsScanner.Get()))
            things.push_back({"the lungs scanner", parts.lungsScanner->gameObject()});
        if (Tollvane::Client* client = parts.queue->currentClient.Get())
            things.push_back({"the client", client->gameObject()});
        for (const std::string& fault : testsupport::AuditView(world, *parts.mainCamera, things))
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
    BuildShopDay();
    // Play: the heads-up display with the action bar's widest set of buttons.
    // The day's title comes and goes (with the day's new kinds, if it brings any).
    StartScreen* start = parts.startScreen.Get();
    ASSERT_TRUE(RunUntil([] { return StartScreen::IsActive(); }));
    Run(1.5f);
    Expect("day title");

    // The pause menu with the day's summary, the settings and the question before a reset.
    PauseMenu* pause = parts.pauseMenu.Get();
    pause->Open();
    ASSERT_TRUE(Active(pause->summary.Get()));
    Expect("pause menu");
    pause->OpenSettings();
    SettingsWindow* settings = pause->settingsWindow.Get();
    ASSERT_TRUE(settings->IsOpen());
    Expect("settings");
    settings->resetButton->onClick.Invoke();
    ASSERT_TRUE(settings->ConfirmationShown());
    Expect("reset question");
    settings->Back();
    settings->Back();
    pause->Resume();
    ASSERT_FALSE(PauseMenu::IsOpen());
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
    // The answer to each press of Buy on sale, bought while the money lasts, then refused.
    for (size_t i = 0; i < shop->itemSlots.size(); ++i) {
        shop->OnFeatureClick(shop->itemSlots[i].Get());
        for (size_t k = 0; k < shop->currentUpgradeSlots.size(); ++k) {
            UpgradeSlot* slot = shop->currentUpgradeSlots[k].Get();
            if (!slot || !Active(slot->purchaseBtn.Get())) continue;
            const std::string name = slot->upgradeData.UpgradeConfig->name;
            slot->purchaseBtn->onClick.Invoke();
            ASSERT_TRUE(Active(shop->notice.Get())) << name;
            Expect("upgrades, the answer to buying " + name);
        }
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
    ASSERT_TRUE(Active(finish->survivorsPayCancelledText.Get())) << "survivors and infected let in: why no pay";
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
    timer->StartCoroutine(timer->Timer());
    ASSERT_TRUE(Active(timer->content.Get()));
    Expect("advertisement countdown");
    ASSERT_TRUE(RunUntil([&] { return !Active(timer->content.Get()); }, 5));

    parts.loadingScreen->SetActive(true);
    Expect("loading");
}

// The first client of the first day, with the guide at each of its steps beside the client.
TEST_P(ScreenLayoutTest, TheFirstDayGuideReadsAtEveryStep) {
    Build(1);
    FirstDayGuide* guide = parts.guide.Get();
    ASSERT_TRUE(RunUntil([&] { return guide->CurrentStep() == FirstDayGuide::Step::TakeXray; }, 60));
    ASSERT_TRUE(RunUntil([&] { return !UI::WindowStack::AnyOpen(); }));
    Expect("guide, take the X-ray");
    ExpectBoothInView("guide, take the X-ray");
    // The advertisement's countdown shows in the top band, where the guide's box is on an upright
    // phone: the guide makes way while it counts.
    InterstitialTimer* timer = world.FindFirstObjectOfType<InterstitialTimer>();
    ASSERT_TRUE(timer);
    timer->StartCoroutine(timer->Timer());
    ASSERT_TRUE(Active(timer->content.Get()));
    Expect("guide, the advertisement's countdown");
    ASSERT_TRUE(RunUntil([&] { return !Active(timer->content.Get()); }, 5));
    world.Step(DT);
    EXPECT_TRUE(Active(guide->content.Get())) << "back once the countdown has gone";
    auto& bus = GlobalEventManager::Get();
    bus.GetEvent<OnItemPickupEvent>().Publish(static_cast<InteractObject*>(parts.xray.Get()));
    ASSERT_EQ(guide->CurrentStep(), FirstDayGuide::Step::SweepChest);
    Expect("guide, sweep the chest (answered)");
    Tollvane::Client* client = parts.queue->currentClient.Get();
    ASSERT_TRUE(client);
    // The held X-ray's circle over the chest, then the legs (it is set every frame it is held: the
    // X-ray here is on the table, so the circle is set again before each frame).
    const Vector3 feet = client->transform()->Position();
    for (float height : {1.3f, 0.5f}) {
        ASSERT_TRUE(RunUntil([&] {
            Shader::SetGlobalVector(Xray::SCAN_CENTER, {feet.x, feet.y + height, feet.z, 0});
            Shader::SetGlobalFloat(Xray::SCAN_RADIUS, 0.2f);
            return guide->CurrentStep() != (height > 1 ? FirstDayGuide::Step::SweepChest
                                                       : FirstDayGuide::Step::SweepLegs);
        }, 2));
    }
    ASSERT_EQ(guide->CurrentStep(), FirstDayGuide::Step::PutDown);
    Expect("guide, put it down");
    bus.GetEvent<OnItemDropEvent>().Publish(nullptr);
    ASSERT_EQ(guide->CurrentStep(), FirstDayGuide::Step::Verdict);
    Expect("guide, the verdict");
    client->Pass();
    ASSERT_EQ(guide->CurrentStep(), FirstDayGuide::Step::Done);
    Expect("guide, done");
}

// A later day with every tool on the table and the client at the checkpoint.
TEST_P(ScreenLayoutTest, TheBoothStaysInViewWithEveryTool) {
    for (const char* tool : {"Upgrade_ThermometerUnlock", "Upgrade_LungsScannerUnlock"})
        PlayerPrefs::SetInt(tool, 1);
    Build(7);
    ASSERT_TRUE(RunUntil([&] {
        if (Active(parts.startScreen->newSymptomsWindow.Get())) parts.startScreen->OnCloseNewSymptomsButtonClicked();
        Tollvane::Client* client = parts.queue->currentClient.Get();
        return client && client->State() == ClientState::Ready;
    }, 60));
    ASSERT_TRUE(Active(parts.termometer.Get()) && Active(parts.lungsScanner.Get()));
    Expect("a later day, the client at the checkpoint");
    ExpectBoothInView("a later day, the client at the checkpoint");
}

std::vector<Case> Cases() {
    const Shape shapes[] = {
        {"Computer1280x720", 1280, 720, {0, 0, 1280, 720}, ScreenOrientation::LandscapeLeft, 96, false},
        {"PhonePortrait720x1600", 720, 1600, {0, 40, 720, 1490}, ScreenOrientation::Portrait, 270, true},
        {"PhoneLandscape2400x1080", 2400, 1080, {110, 20, 2180, 1040}, ScreenOrientation::LandscapeLeft, 400, true},
    };
    std::vector<Case> cases;
    for (const char* language : {"en", "ru"})
        for (const Shape& shape : shapes)
            cases.push_back({shape, language});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenLayoutTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& c) {
                             return std::string(c.param.shape.name) + "_" + c.param.language;
                         });

} // namespace
