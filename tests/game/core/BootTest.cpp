// The boot: the mobile set of objects, the day counter, and the loading screen
// that covers the start until advertising is ready, then gives way to the day's
// start screen in the same step.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/AdsStandIn.h"
#include "engine/services/Services.h"
#include "game/core/GameManager.h"
#include "game/core/GameProgress.h"
#include "game/monetization/AdsMagager.h"
#include "game/ui/StartScreen.h"

using engine::PlayerPrefs;

namespace {

// Writes "on <name>" / "off <name>" when its object is switched on or off.
class SwitchRecorder : public engine::Component {
public:
    std::vector<std::string>* log = nullptr;

protected:
    void OnEnable() override {
        if (log) log->push_back("on " + gameObject()->name);
    }
    void OnDisable() override {
        if (log) log->push_back("off " + gameObject()->name);
    }
};

class BootTest : public ::testing::Test {
protected:
    static constexpr float FRAME = 0.25f;

    void SetUp() override {
        PlayerPrefs::OpenInMemory();
        engine::ServiceSettings settings;
        settings.ads.latencySeconds = 1.0;
        settings.ads.fillRate = 1.0;
        settings.ads.failureRate = 0.0;
        settings.ads.consent = engine::ConsentDecision::Granted;
        engine::Services::UseStandIns(settings);
        world = std::make_unique<engine::World>();
    }
    void TearDown() override { world.reset(); }

    // The scene as the designer wires it: the manager object with the boot and
    // the advertising manager, a loading screen and a start screen, both hidden
    // in the scene.
    void BuildScene() {
        engine::World::BuildScope scope(*world);
        engine::GameObject* loading = world->CreateGameObject("Loading");
        loading->SetActive(false);
        engine::GameObject* startObject = world->CreateGameObject("StartScreen");
        engine::GameObject* content = world->CreateGameObject("Content", startObject->transform());
        content->SetActive(false);
        StartScreen* screen = startObject->AddComponent<StartScreen>();
        screen->content = content;

        engine::GameObject* managers = world->CreateGameObject("Managers");
        game = managers->AddComponent<GameManager>();
        managers->AddComponent<AdsMagager>();
        game->loadingScreen = loading;
        game->startScreen = screen;
        loadingScreen = loading;
    }

    engine::AdsStandIn& StandIn() { return static_cast<engine::AdsStandIn&>(engine::Services::Ads()); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            world->Step(FRAME);
    }

    std::unique_ptr<engine::World> world;
    std::vector<std::string> switchLog; // outlives the world, whose teardown still switches objects off
    engine::Ref<GameManager> game;
    engine::Ref<engine::GameObject> loadingScreen;
};

TEST_F(BootTest, LoadingScreenCoversTheStartUntilTheReadyCallWhichAlsoShowsTheStartScreen) {
    BuildScene();
    EXPECT_FALSE(loadingScreen->ActiveSelf()); // switched on by the first frame, not at creation

    // The SDK's initialized notification carries the ready call on a first
    // launch; a handler added before the boot's runs just before it, one added
    // after just after it, in the same step.
    struct Seen {
        bool loading;
        bool start;
    };
    std::vector<Seen> before, after;
    engine::Services::Ads().initialized.AddListener([&] {
        before.push_back({loadingScreen->ActiveSelf(), StartScreen::IsActive()});
    });

    Step();
    EXPECT_TRUE(loadingScreen->ActiveSelf());
    EXPECT_TRUE(StandIn().Calls().empty()); // Init waits one frame
    Step();
    EXPECT_EQ(StandIn().Calls(), std::vector<std::string>{"Initialize"});
    engine::Services::Ads().initialized.AddListener([&] {
        after.push_back({loadingScreen->ActiveSelf(), StartScreen::IsActive()});
    });

    long long readyFrame = -1;
    for (int i = 0; i < 40 && readyFrame < 0; ++i) {
        ASSERT_TRUE(loadingScreen->ActiveSelf());
        ASSERT_FALSE(StartScreen::IsActive());
        Step();
        if (!after.empty()) readyFrame = engine::Time::FrameCount();
    }
    ASSERT_GT(readyFrame, 0);
    ASSERT_EQ(before.size(), 1u);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_TRUE(before[0].loading);
    EXPECT_FALSE(before[0].start);
    EXPECT_FALSE(after[0].loading);
    EXPECT_TRUE(after[0].start);
    EXPECT_FALSE(loadingScreen->ActiveSelf());
    EXPECT_TRUE(StartScreen::IsActive());
}

TEST_F(BootTest, LaterLaunchKeepsTheLoadingScreenUpDuringTheLaunchAdWait) {
    PlayerPrefs::SetInt("FirstLaunch", 1);
    PlayerPrefs::SetInt("FirstADS", 1);
    engine::ServiceSettings settings;
    settings.ads.fillRate = 0.0; // no launch ad: the whole 15 s wait
    settings.ads.failureRate = 0.0;
    settings.ads.consent = engine::ConsentDecision::Granted;
    engine::Services::UseStandIns(settings);
    BuildScene();

    // Frame 2 (0.5 s) starts the SDK, ready 1 s later; then 15 s of waiting and one frame.
    Step();
    int frames = 1;
    while (loadingScreen->ActiveSelf() && frames < 200) {
        Step();
        ++frames;
    }
    EXPECT_DOUBLE_EQ(engine::Time::TimeSinceStart(), 0.5 + 1.0 + 15.0 + FRAME);
    EXPECT_FALSE(loadingScreen->ActiveSelf());
    EXPECT_TRUE(StartScreen::IsActive());
}

TEST_F(BootTest, WithoutAnAdvertisingManagerTheLoadingScreenStays) {
    engine::GameObject* loading = world->CreateGameObject("Loading");
    loading->SetActive(false);
    engine::LogCapture log;
    GameManager* lone = world->CreateGameObject("Managers")->AddComponent<GameManager>();
    lone->loadingScreen = loading;
    Step(40);
    EXPECT_TRUE(loading->ActiveSelf());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "AdsMagager"));
}

// ---- the mobile set of objects
// -----------------------------------------------------------------

struct SetCase {
    bool webStartsOn;
    bool mobileStartsOn;
};

class BootObjectsTest : public BootTest, public ::testing::WithParamInterface<SetCase> {};

TEST_P(BootObjectsTest, WebObjectsGoOffAndMobileObjectsOnInListOrder) {
    const SetCase c = GetParam();
    engine::LogCapture quiet; // no advertising manager in this scene
    std::vector<std::string>& log = switchLog;
    auto make = [&](const std::string& name, bool on) {
        engine::GameObject* go = world->CreateGameObject(name);
        go->AddComponent<SwitchRecorder>()->log = &log;
        go->SetActive(on);
        return go;
    };
    std::vector<engine::GameObject*> web = {make("Web1", c.webStartsOn), make("Web2", c.webStartsOn)};
    std::vector<engine::GameObject*> mobile = {make("Mobile1", c.mobileStartsOn),
                                               make("Mobile2", c.mobileStartsOn),
                                               make("Mobile3", c.mobileStartsOn)};
    log.clear();
    {
        // The designer's wiring comes before the manager is created.
        engine::World::BuildScope scope(*world);
        GameManager* boot = world->CreateGameObject("Managers")->AddComponent<GameManager>();
        for (auto* go : web)
            boot->webGLManagers.push_back(go);
        for (auto* go : mobile)
            boot->mobileManagers.push_back(go);
    }

    for (auto* go : web)
        EXPECT_FALSE(go->ActiveSelf()) << go->name;
    for (auto* go : mobile)
        EXPECT_TRUE(go->ActiveSelf()) << go->name;
    std::vector<std::string> expected;
    if (c.webStartsOn) expected.insert(expected.end(), {"off Web1", "off Web2"});
    if (!c.mobileStartsOn) expected.insert(expected.end(), {"on Mobile1", "on Mobile2", "on Mobile3"});
    EXPECT_EQ(log, expected);

    Step(3); // nothing switches them back later
    for (auto* go : web)
        EXPECT_FALSE(go->ActiveSelf()) << go->name;
    for (auto* go : mobile)
        EXPECT_TRUE(go->ActiveSelf()) << go->name;
}

void PrintTo(const SetCase& c, std::ostream* os) {
    *os << "web " << (c.webStartsOn ? "on" : "off") << ", mobile " << (c.mobileStartsOn ? "on" : "off");
}

INSTANTIATE_TEST_SUITE_P(SceneStates, BootObjectsTest,
                         ::testing::Values(SetCase{true, false}, SetCase{false, true}, SetCase{true, true},
                                           SetCase{false, false}));

TEST_F(BootTest, MissingEntriesInTheListsAreSkipped) {
    engine::GameObject* mobile = world->CreateGameObject("Mobile");
    mobile->SetActive(false);
    engine::GameObject* gone = world->CreateGameObject("Gone");
    engine::Ref<engine::GameObject> goneRef(gone);
    world->DestroyImmediate(gone);
    {
        engine::World::BuildScope scope(*world);
        GameManager* boot = world->CreateGameObject("Managers")->AddComponent<GameManager>();
        boot->webGLManagers = {goneRef, nullptr};
        boot->mobileManagers = {nullptr, goneRef, mobile};
    }
    EXPECT_TRUE(mobile->ActiveSelf());
}

// ---- the day counter
// ---------------------------------------------------------------------------

TEST(GameProgressTest, FreshInstallStartsOnDayOneAndAddDayStoresTheNextDay) {
    PlayerPrefs::OpenInMemory();
    GameProgress progress;
    EXPECT_EQ(progress.Day(), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("Day"));
    progress.AddDay();
    EXPECT_EQ(progress.Day(), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("Day", 0), 2);
    progress.AddDay();
    EXPECT_EQ(PlayerPrefs::GetInt("Day", 0), 3);
}

// A stored day outside 1 to the last day comes from an outside edit: it is played as the nearest
// of the two and the log says so; the days of play are read as they are.
TEST(GameProgressTest, AStoredDayIsReadWithinItsRangeAndAnyOtherIsNamed) {
    PlayerPrefs::OpenInMemory();
    const struct {
        int stored, played;
    } cases[] = {{1, 1}, {7, 7}, {GameProgress::MAX_DAY, GameProgress::MAX_DAY}, {0, 1}, {-5, 1},
                 {GameProgress::MAX_DAY + 1, GameProgress::MAX_DAY},
                 {std::numeric_limits<int32_t>::max(), GameProgress::MAX_DAY}};
    for (const auto& c : cases) {
        PlayerPrefs::SetInt("Day", c.stored);
        engine::LogCapture log;
        EXPECT_EQ(GameProgress().Day(), c.played) << c.stored;
        const bool named = log.Contains(engine::LogLevel::Warning,
                                        "preference \"Day\" holds " + std::to_string(c.stored) + ", outside 1 to");
        EXPECT_EQ(named, c.stored != c.played) << c.stored;
        EXPECT_EQ(PlayerPrefs::GetInt("Day"), c.stored) << "kept until the day next ends";
    }
}

TEST(GameProgressTest, AddDaySurvivesAnImmediateCrash) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("tollvane-boot-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    fs::path file = dir / "prefs.db";
    ASSERT_TRUE(PlayerPrefs::Open(file));
    GameProgress().AddDay();
    PlayerPrefs::Close(); // drops whatever was not saved
    ASSERT_TRUE(PlayerPrefs::Open(file));
    EXPECT_EQ(GameProgress().Day(), 2);
    PlayerPrefs::Close();
    fs::remove_all(dir);
}

TEST(GameProgressTest, TheLastDayStaysTheLast) {
    PlayerPrefs::OpenInMemory();
    PlayerPrefs::SetInt("Day", GameProgress::MAX_DAY);
    GameProgress progress;
    progress.AddDay();
    EXPECT_EQ(progress.Day(), GameProgress::MAX_DAY);
    EXPECT_EQ(PlayerPrefs::GetInt("Day"), GameProgress::MAX_DAY);
}

TEST_F(BootTest, GameProgressExistsOnceTheManagerIsCreatedAndIsTheOneEveryoneReads) {
    PlayerPrefs::SetInt("Day", 4);
    BuildScene();
    ::GameProgress& progress = GameManager::GameProgress();
    EXPECT_EQ(progress.Day(), 4);
    progress.AddDay();
    EXPECT_EQ(GameManager::GameProgress().Day(), 5);
    EXPECT_EQ(&GameManager::GameProgress(), &progress);
    EXPECT_EQ(PlayerPrefs::GetInt("Day", 0), 5);
}

} // namespace
