// The game's own player on the whole game scene, headless: it reaches for every tool on the table,
// sees exactly the signs those tools and its eyes can show, kills exactly when one of them is
// dangerous, buys between days in the upgrades window, turns the view at a bounded speed, and every
// verdict goes out to the three analytics services.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/GameLoop.h"
#include "engine/app/NullBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/StaticRegistry.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/services/AnalyticsFileService.h"
#include "engine/services/CloudStandIn.h"
#include "engine/services/ServiceSettings.h"
#include "engine/services/Services.h"
#include "engine/ui/Text.h"
#include "game/app/DayReport.h"
#include "game/app/GameContent.h"
#include "game/app/GameRunner.h"
#include "game/bot/AutoPlayer.h"
#include "game/checkpoint/FinishScreen.h"
#include "game/clients/Client.h"
#include "game/clients/Health.h"
#include "game/core/Events.h"
#include "game/core/GlobalEventManager.h"
#include "game/economy/MoneyManager.h"
#include "game/economy/UpgradableItemSlot.h"
#include "game/economy/UpgradeSlot.h"
#include "game/economy/UpgradesManager.h"
#include "game/economy/UpgradesWindow.h"
#include "game/interaction/LungsScanner.h"
#include "game/interaction/Termometer.h"
#include "game/interaction/Xray.h"
#include "game/monetization/RateUsController.h"
#include "game/monetization/RateUsWindow.h"
#include "game/scene/GameScene.h"

using namespace engine;
using Tollvane::Client;
namespace fs = std::filesystem;

namespace {

enum ToolKind { XRAY, TERMOMETER, LUNGS };

// What one generated symptom shows, copied: the catalogue goes with the scene.
struct Shown {
    Symptom kind = Symptom::none;
    bool isSafe = false;
    bool eye = false, face = false, tint = false; // face: a mark at nose or mouth, or on the skin
};

// One client from ready to verdict, as the test saw it over the bus.
struct Judged {
    std::set<int> offered; // the tools on the table when the client became ready
    std::set<int> used;    // the tools picked up while the client stood there
    bool pulse = false;    // the thermometer reads the pulse
    bool ultraviolet = false;
    bool infected = false;
    bool killed = false;
    std::vector<Shown> symptoms;
};

// Listens to the bus for what the player did with each client.
class Probe {
public:
    explicit Probe(const SceneParts& scene) : parts(scene) {
        auto& bus = GlobalEventManager::Get();
        bus.GetEvent<OnClientReadyEvent>().Subscribe<&Probe::OnReady>(this);
        bus.GetEvent<OnItemPickupEvent>().Subscribe<&Probe::OnPickup>(this);
        bus.GetEvent<OnClientCheckedEvent>().Subscribe<&Probe::OnChecked>(this);
        bus.GetEvent<OnUltravioletEnabledEvent>().Subscribe<&Probe::OnUltraviolet>(this);
    }
    ~Probe() {
        auto& bus = GlobalEventManager::Get();
        bus.GetEvent<OnClientReadyEvent>().Unsubscribe<&Probe::OnReady>(this);
        bus.GetEvent<OnItemPickupEvent>().Unsubscribe<&Probe::OnPickup>(this);
        bus.GetEvent<OnClientCheckedEvent>().Unsubscribe<&Probe::OnChecked>(this);
        bus.GetEvent<OnUltravioletEnabledEvent>().Unsubscribe<&Probe::OnUltraviolet>(this);
    }
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;

    std::vector<Judged> judged;
    int pickups[3] = {0, 0, 0};
    int readyCount = 0;
    bool ultravioletLit = false;

    void OnReady(Client*) {
        ++readyCount;
        current = Judged{};
        current.offered.insert(XRAY);
        if (parts.termometer->isUnlocked) current.offered.insert(TERMOMETER);
        if (parts.lungsScanner->isUnlocked) current.offered.insert(LUNGS);
        current.pulse = parts.termometer->isPulseUnlocked;
        current.ultraviolet = parts.xray->IsUltravioletUnlocked();
    }
    void OnPickup(InteractObject* item) {
        const int kind = dynamic_cast<Xray*>(item)         ? XRAY
                         : dynamic_cast<Termometer*>(item) ? TERMOMETER
                                                           : LUNGS;
        ++pickups[kind];
        current.used.insert(kind);
    }
    void OnChecked(Client* client) {
        current.infected = client->Health()->IsInfected();
        current.killed = client->State() == ClientState::Killed;
        for (const SymptomConfig* c : *client->Health()->Symptomes())
            current.symptoms.push_back({c->symptom, c->isSafe, c->eye != nullptr,
                                        c->mouth || c->nose || c->decal, c->HasSkinColor()});
        judged.push_back(current);
    }
    void OnUltraviolet(bool on) { ultravioletLit = ultravioletLit || on; }

private:
    const SceneParts& parts;
    Judged current;
};

// The kinds a player with `j`'s tools can see on the client: the last eye picture, tint and lungs
// picture win over earlier ones, marks all show.
std::set<Symptom> Visible(const Judged& j) {
    std::set<Symptom> out;
    Symptom eye = Symptom::none, tint = Symptom::none, lungs = Symptom::none;
    for (const Shown& s : j.symptoms) {
        switch (s.kind) {
        case Symptom::fever:
            if (j.offered.count(TERMOMETER)) out.insert(s.kind);
            break;
        case Symptom::low_pulse:
            if (j.pulse) out.insert(s.kind);
            break;
        case Symptom::fluorodermis:
        case Symptom::hemotoxinZ:
            if (j.ultraviolet) out.insert(s.kind);
            break;
        case Symptom::smokerLungs:
        case Symptom::infectedLungs:
            lungs = s.kind;
            break;
        default:
            if (s.eye)
                eye = s.kind;
            else if (s.face)
                out.insert(s.kind);
            else if (s.tint)
                tint = s.kind;
        }
    }
    for (Symptom last : {eye, tint})
        if (last != Symptom::none) out.insert(last);
    if (lungs != Symptom::none && j.offered.count(LUNGS)) out.insert(lungs);
    return out;
}

std::string Names(const std::set<Symptom>& kinds) {
    std::string s;
    for (Symptom k : kinds)
        s += std::string(SymptomName(k)) + " ";
    return s;
}

struct Run {
    std::string dayLines;
    std::vector<AutoPlayer::Verdict> verdicts;
};

// A fresh data folder, an in-memory store, the stand-ins and the whole scene on the null backend.
class AutoPlayerScene : public ::testing::Test {
protected:
    fs::path dir;
    GameContent content;

    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        dir = fs::temp_directory_path() / ("tollvane-autoplayer-" + std::to_string(::getpid()) + "-" + name);
        Fresh();
        content = LoadGameContent(DefaultContentFolder());
    }
    // A first launch: empty data folder and store, class-wide state as the process starts.
    void Fresh() {
        StaticRegistry::ResetAll();
        fs::remove_all(dir);
        fs::create_directories(dir);
        Application::SetDataDir(dir);
        Time::SetTimeScale(1);
        PlayerPrefs::OpenInMemory();
        Services::UseStandIns(ServiceSettings{}, dir);
    }
    void TearDown() override {
        PlayerPrefs::Close();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Plays from the stored progress until `done` or `maxFrames`; `eachFrame` sees every frame.
    // Returns the day lines printed.
    // The prices and days the shop's cases are worked out with, whatever the shipped catalogue says.
    void ShopCatalog() {
        const struct {
            const char* name;
            int day, cost;
        } entries[] = {{"ThermometerUnlock", 2, 100}, {"XRayRange1", 3, 60}, {"Seats1", 3, 80}, {"PulseReading", 4, 150}};
        for (const auto& u : content.upgrades)
            for (const auto& e : entries)
                if (u->name == e.name) {
                    u->availableOnDay = e.day;
                    u->cost = e.cost;
                }
    }

    // The bot's profile for the next Play ("key=value,...", as --bot takes it).
    void Profile(const std::string& text) {
        std::string error;
        ASSERT_TRUE(bot.ApplyProfile(text, error)) << error;
    }

    std::string Play(uint64_t seed, const std::function<bool(const SceneParts&, const DayReport&)>& done,
                     const std::function<void(const SceneParts&)>& atStart = nullptr,
                     const std::function<void(const SceneParts&)>& eachFrame = nullptr,
                     long long maxFrames = 60 * 60 * 12) {
        Random::InitState(seed);
        std::ostringstream out;
        World world;
        PlayOptions options;
        options.autoplay = true;
        options.bot = bot;
        parts = BuildGame(world, content, options);
        probe = std::make_unique<Probe>(parts);
        DayReport report(out);
        NullBackend backend;
        std::string error;
        EXPECT_TRUE(backend.Open(BackendOptions{}, error)) << error;
        GameLoopOptions loopOptions;
        loopOptions.clock = LoopClock::Fixed;
        GameLoop loop(world, backend, loopOptions);
        if (atStart) atStart(parts);
        for (long long frame = 0; frame < maxFrames && !done(parts, report); ++frame) {
            loop.Tick();
            if (eachFrame) eachFrame(parts);
        }
        EXPECT_TRUE(done(parts, report)) << "the player got stuck; days so far:\n" << out.str();
        AutoPlayer* bot = world.FindFirstObjectOfType<AutoPlayer>();
        if (bot) {
            verdicts = bot->Verdicts();
            botPurchases = bot->Purchases();
        }
        judged = probe->judged;
        for (int i = 0; i < 3; ++i)
            pickups[i] = probe->pickups[i];
        ultravioletLit = probe->ultravioletLit;
        boughtWithMoney.clear();
        for (const auto& u : parts.upgrades->PurchasedUpgrades())
            if (u->cost > 0) boughtWithMoney.push_back(u->name);
        money = UpgradesSystem::MoneyManager::MoneyCount();
        windowOpen = parts.upgradesWindow->window->ActiveSelf();
        xrayMode = parts.xray->currentMode;
        probe.reset();
        return out.str();
    }

    static auto Days(int n) {
        return [n](const SceneParts&, const DayReport& r) { return r.DaysReported() >= n; };
    }

    // Every judged client: the bot saw what the tools it had can show, and killed exactly when
    // one of those signs is dangerous.
    void ExpectJudgedBySight() {
        ASSERT_EQ(verdicts.size(), judged.size());
        for (size_t i = 0; i < judged.size(); ++i) {
            SCOPED_TRACE("client " + std::to_string(i));
            const std::set<Symptom> visible = Visible(judged[i]);
            const std::set<Symptom> seen(verdicts[i].seen.begin(), verdicts[i].seen.end());
            EXPECT_EQ(Names(seen), Names(visible));
            bool danger = false;
            for (const Shown& s : judged[i].symptoms)
                danger = danger || (!s.isSafe && visible.count(s.kind));
            EXPECT_EQ(judged[i].killed, danger);
            EXPECT_EQ(verdicts[i].kill, judged[i].killed);
            EXPECT_EQ(judged[i].used, judged[i].offered) << "every tool on the table was picked up";
        }
    }

    SceneParts parts;
    BotSettings bot;
    std::unique_ptr<Probe> probe;
    int32_t botPurchases = 0;
    std::vector<AutoPlayer::Verdict> verdicts;
    std::vector<Judged> judged;
    int pickups[3] = {0, 0, 0};
    bool ultravioletLit = false;
    std::vector<std::string> boughtWithMoney;
    int32_t money = 0;
    bool windowOpen = false;
    XRayMode xrayMode = XRayMode::XRay;
};

// ---- three days from a fresh start ---------------------------------------------------------

TEST_F(AutoPlayerScene, ThreeFreshDaysUseEveryUnlockedToolBuyAnUpgradeAndReportEveryVerdict) {
    float steepestTurn = 0, allowedTurn = 0;
    Vector3 lastForward;
    bool judging = false;
    AutoPlayer* player = nullptr;
    const std::string lines = Play(11, Days(3), nullptr, [&](const SceneParts& p) {
        const Vector3 forward = p.mainCamera->transform()->Forward();
        // From the first client on (the first frame places the camera from its start pose).
        if (judging) {
            const float turned = Vector3::Angle(lastForward, forward);
            const float allowed = player->maxTurnSpeed * Time::DeltaTime();
            if (turned - allowed > steepestTurn - allowedTurn) {
                steepestTurn = turned;
                allowedTurn = allowed;
            }
        }
        if (!player) player = FindFirstObjectOfType<AutoPlayer>();
        judging = judging || (player && probe->readyCount > 0);
        lastForward = forward;
    });
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 3) << lines;

    ASSERT_FALSE(judged.empty());
    ExpectJudgedBySight();
    EXPECT_GE(pickups[XRAY], static_cast<int>(judged.size()));
    EXPECT_FALSE(boughtWithMoney.empty()) << "something was bought between the days";
    EXPECT_LE(steepestTurn, allowedTurn + 0.05f) << "the view turned faster than a frame allows";

    // One verdict report per judged client in each service, in the order of the verdicts.
    for (AnalyticsServiceId id : {AnalyticsServiceId::A, AnalyticsServiceId::B, AnalyticsServiceId::C}) {
        auto* service = dynamic_cast<AnalyticsFileService*>(&Services::Analytics(id));
        ASSERT_NE(service, nullptr);
        std::vector<std::string> buttons;
        for (const AnalyticsRecord& r : service->Records())
            if (r.event == "clientEvent") {
                const AnalyticsValue* button = r.Parameter("button");
                buttons.push_back(button ? button->ToString() : "?");
            }
        std::vector<std::string> expected;
        for (const Judged& j : judged)
            expected.push_back(j.killed ? "Kill" : "Pass");
        EXPECT_EQ(buttons, expected) << "service " << static_cast<int>(id);
    }

    // The same seed plays the same first day: nothing in the player depends on the clock or draws
    // from the shared generator.
    const std::vector<AutoPlayer::Verdict> first = verdicts;
    const std::string firstLine = lines.substr(0, lines.find('\n') + 1);
    Fresh();
    const std::string again = Play(11, Days(1));
    EXPECT_EQ(again, firstLine);
    ASSERT_LE(verdicts.size(), first.size());
    for (size_t i = 0; i < verdicts.size(); ++i) {
        EXPECT_EQ(verdicts[i].kill, first[i].kill) << i;
        EXPECT_EQ(verdicts[i].seen, first[i].seen) << i;
    }
}

// ---- every tool bought ---------------------------------------------------------------------

TEST_F(AutoPlayerScene, WithEveryToolItLightsTheLampAndJudgesEveryClientRight) {
    PlayerPrefs::SetInt("Day", 6);
    for (const char* name : {"ThermometerUnlock", "PulseReading", "Ultraviolet", "LungsScannerUnlock"})
        PlayerPrefs::SetInt(std::string(UpgradesManager::UPGRADE_KEY) + name, 1);
    Play(23, Days(1));

    ASSERT_FALSE(judged.empty());
    ExpectJudgedBySight();
    for (const Judged& j : judged) {
        EXPECT_EQ(j.offered, (std::set<int>{XRAY, TERMOMETER, LUNGS}));
        EXPECT_EQ(j.killed, j.infected) << "every dangerous sign of the day shows to some tool";
    }
    EXPECT_TRUE(ultravioletLit) << "the lamp was switched on with T";
    EXPECT_EQ(xrayMode, XRayMode::Ultraviolet) << "the lamp stays on for the next client";
    for (const auto& r : dynamic_cast<AnalyticsFileService&>(Services::AnalyticsA()).Records())
        if (r.event == "clientEvent") {
            EXPECT_EQ(r.Parameter("correct")->ToString(), "True");
        }
}

// A player who misses every sign its eyes and tools show passes every client, and knows what it
// missed: exactly what a careful player would have seen. With a chance between, the same profile
// seed misses the same signs again.
TEST_F(AutoPlayerScene, AProfileMissesTheSignsOfEachSourceAtItsChance) {
    PlayerPrefs::SetInt("Day", 6);
    for (const char* name : {"ThermometerUnlock", "PulseReading", "Ultraviolet", "LungsScannerUnlock"})
        PlayerPrefs::SetInt(std::string(UpgradesManager::UPGRADE_KEY) + name, 1);
    Profile("miss.face=1,miss.xray=1,miss.thermometer=1,miss.lungs=1");
    Play(23, Days(1));
    ASSERT_FALSE(judged.empty());
    ASSERT_EQ(verdicts.size(), judged.size());
    int missed = 0;
    for (size_t i = 0; i < judged.size(); ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        EXPECT_FALSE(judged[i].killed);
        EXPECT_TRUE(verdicts[i].seen.empty());
        const std::set<Symptom> gone(verdicts[i].missed.begin(), verdicts[i].missed.end());
        EXPECT_EQ(Names(gone), Names(Visible(judged[i])));
        missed += static_cast<int>(gone.size());
    }
    EXPECT_GT(missed, 0);

    std::vector<std::vector<Symptom>> seenFirst;
    for (int round = 0; round < 2; ++round) {
        Fresh();
        bot = BotSettings{};
        Profile("miss.face=0.5,miss.xray=0.5,seed=99");
        Play(5, Days(1));
        std::vector<std::vector<Symptom>> seen;
        size_t seenCount = 0, missedCount = 0;
        for (const auto& v : verdicts) {
            seen.push_back(v.seen);
            seenCount += v.seen.size();
            missedCount += v.missed.size();
        }
        EXPECT_GT(seenCount, 0u);
        EXPECT_GT(missedCount, 0u);
        if (round == 0) seenFirst = seen;
        else EXPECT_EQ(seen, seenFirst) << "the same profile seed misses the same signs";
    }
}

// ---- the rating prompt --------------------------------------------------------------------

// The star window comes up in the middle of the day; the player taps its close button and goes on.
TEST_F(AutoPlayerScene, TheRatingWindowIsClosedWithItsButtonAndTheDayGoesOn) {
    std::ofstream(dir / CloudStandIn::REMOTE_CONFIG_FILE)
        << "{\"rate_us_state\": " << RateUsController::STATE_STAR_WINDOW << "}";
    bool shown = false, shownDuringDay = false;
    int readyWhenShown = -1;
    Play(
        5, Days(1),
        [](const SceneParts&) {
            // Sooner than the designer's delay, while clients are at the checkpoint.
            if (auto* rating = FindFirstObjectOfType<RateUsController>()) rating->time = 25;
        },
        [&](const SceneParts&) {
            auto* window = FindFirstObjectOfType<RateUsWindow>();
            const bool up = window && window->content->ActiveSelf();
            if (up && !shown) readyWhenShown = probe->readyCount;
            shown = shown || up;
            shownDuringDay = shownDuringDay || (up && probe->readyCount > 0);
        });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(shownDuringDay) << "shown after " << readyWhenShown << " clients";
    EXPECT_EQ(PlayerPrefs::GetInt("RateUs", 0), 1);
    ASSERT_FALSE(judged.empty());
    ExpectJudgedBySight();
}

// ---- the results --------------------------------------------------------------------------

// When the results offer to double the day's money for a rewarded ad, the player takes it: with an
// ad always ready the first day pays twice; with none it continues after a while. A player whose
// profile watches no ads continues at once.
TEST_F(AutoPlayerScene, TakesTheRewardedAdThatDoublesTheDay) {
    struct Case {
        double fill;
        const char* profile;
        bool doubled;
    } cases[] = {{1.0, "", true}, {0.0, "", false}, {1.0, "ads=0", false}};
    for (const Case& c : cases) {
        const double fill = c.fill;
        SCOPED_TRACE(std::to_string(fill) + " " + c.profile);
        Fresh();
        bot = BotSettings{};
        Profile(c.profile);
        ServiceSettings settings;
        settings.ads.fillRate = fill;
        settings.ads.failureRate = 0;
        settings.ads.overlaySeconds = 0.5;
        Services::UseStandIns(settings, dir);
        int32_t reward = -1;
        Play(7, Days(1), nullptr, [&](const SceneParts& p) {
            if (FinishScreen::IsActive()) reward = p.finishScreen->reward;
        });
        ASSERT_GT(reward, 0) << "a first day with a positive reward";
        EXPECT_EQ(money, c.doubled ? 2 * reward : reward);
    }
}

// ---- the shop ------------------------------------------------------------------------------

struct ShopCase {
    int day;
    int money;
    double adFill; // share of rewarded-ad requests the stand-in fills
    std::set<std::string> bought;
    int moneyAfter;
    const char* profile = ""; // the bot's (--bot)
};

class AutoPlayerShop : public AutoPlayerScene, public ::testing::WithParamInterface<ShopCase> {};

// At the start of a day the player opens the window with U and saves up for the tool on offer: it
// buys it when the money reaches, or takes a rewarded ad for it when not, and only then buys what
// the money pays among the enhancements, reading the tabs again after each purchase; it closes the
// window at the end.
TEST_P(AutoPlayerShop, SavesForTheNextToolBeforeEnhancements) {
    const ShopCase c = GetParam();
    ShopCatalog();
    Profile(c.profile);
    ServiceSettings settings;
    settings.ads.fillRate = c.adFill;
    settings.ads.failureRate = 0;
    settings.ads.latencySeconds = 0.05;
    settings.ads.overlaySeconds = 0.5;
    Services::UseStandIns(settings, dir);
    PlayerPrefs::SetInt("Day", c.day);
    PlayerPrefs::SetInt(UpgradesSystem::MoneyManager::MONEY_KEY, c.money);
    bool opened = false;
    // Until the first client stands at the checkpoint: the shop comes first.
    Play(
        3, [this](const SceneParts&, const DayReport&) { return probe && probe->readyCount > 0; }, nullptr,
        [&](const SceneParts& p) { opened = opened || p.upgradesWindow->window->ActiveSelf(); }, 60 * 60);
    EXPECT_TRUE(opened) << "the window was opened";
    EXPECT_FALSE(windowOpen) << "and closed again";
    EXPECT_EQ(std::set<std::string>(boughtWithMoney.begin(), boughtWithMoney.end()), c.bought);
    EXPECT_EQ(botPurchases, static_cast<int>(c.bought.size()));
    EXPECT_EQ(money, c.moneyAfter);
}

// The shop is read from the game's state (money, prices, owned features, what the page has on
// sale), not from how the page looks: with every price painted in the unaffordable colour and every
// tab under its dark cover, the same things are bought.
TEST_F(AutoPlayerScene, TheShopDecidesFromMoneyPricesAndOwnedFeaturesNotFromHowThePageLooks) {
    ShopCatalog();
    PlayerPrefs::SetInt("Day", 3);
    PlayerPrefs::SetInt(UpgradesSystem::MoneyManager::MONEY_KEY, 500);
    const auto disguise = [](const SceneParts& p) {
        for (const auto& slot : p.upgradesWindow->currentUpgradeSlots)
            if (slot && slot->cost) slot->cost->color = UpgradeSlot::UNAFFORDABLE_COLOR;
        for (const auto& tab : p.upgradesWindow->itemSlots)
            if (tab && tab->blackBg && !tab->blackBg->ActiveSelf()) tab->blackBg->SetActive(true);
    };
    Play(
        3, [this](const SceneParts&, const DayReport&) { return probe && probe->readyCount > 0; }, nullptr,
        disguise, 60 * 60);
    EXPECT_EQ(std::set<std::string>(boughtWithMoney.begin(), boughtWithMoney.end()),
              (std::set<std::string>{"ThermometerUnlock", "XRayRange1", "Seats1"}));
    EXPECT_EQ(money, 260);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutoPlayerShop,
    ::testing::Values(
        // The thermometer, and nothing else is on sale on day 2.
        ShopCase{2, 500, 0, {"ThermometerUnlock"}, 400},
        // The tool first, then each enhancement the rest pays for.
        ShopCase{3, 500, 0, {"ThermometerUnlock", "XRayRange1", "Seats1"}, 260},
        // 90 does not reach the thermometer and no ad comes: the affordable reach waits.
        ShopCase{3, 90, 0, {}, 90},
        // An ad pays for the thermometer; the money then buys the reach.
        ShopCase{3, 90, 1, {"ThermometerUnlock", "XRayRange1"}, 30},
        // A spender buys the reach it can pay while the thermometer is out of reach.
        ShopCase{3, 90, 0, {"XRayRange1"}, 30, "saves=0"},
        // A player who watches no ads takes none for the thermometer, though one would come.
        ShopCase{3, 90, 1, {}, 90, "ads=0"}));

} // namespace
