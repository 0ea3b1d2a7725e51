// The service registry: stand-ins by default, fakes put in their place, a clean slate between tests,
// and start-up from a data folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ServicesTestSupport.h"
#include "engine/core/StaticRegistry.h"
#include "engine/services/AdsStandIn.h"
#include "engine/services/AnalyticsFileService.h"
#include "engine/services/CloudStandIn.h"
#include "engine/services/ManualClock.h"
#include "engine/services/NotificationsStandIn.h"
#include "engine/services/StoreReviewStandIn.h"
#include "engine/services/SystemClock.h"

using namespace engine;
using services_test::ReadLines;
using services_test::ReadText;
using services_test::TempDir;
using services_test::WorldFixture;
using services_test::WriteText;

namespace {

// A scripted ad SDK: ready whenever the test says so, shows by raising the notifications at once.
class ScriptedAds : public IAdsService {
public:
    // Reports success inside the call, so a test with this fake needs no frames to pass.
    void Initialize() override { initialized.Invoke(); }
    // Only counts: it raises no loaded notification and leaves ready as the test set it.
    void Load(AdFormat, const std::string&) override { ++loads; }
    bool IsReady(const std::string&) const override { return ready; }
    // Does not look at ready, and raises displayed before it returns. Nothing here raises hidden,
    // so an ad shown this way stays open as far as listeners can tell.
    void Show(AdFormat format, const std::string& unit, const std::string&, const std::string&) override {
        Events(format).displayed.Invoke(unit, AdInfo{unit, AdFormatLabel(format), "Scripted", {}, 0.5});
    }
    bool ready = true;
    int loads = 0;
};

// The casts take addresses, so a service of another type gives null and a failed check instead of
// an exception.
TEST(ServicesTest, EachServiceIsAStandInUntilSomethingElseIsPutInItsPlace) {
    EXPECT_NE(dynamic_cast<AdsStandIn*>(&Services::Ads()), nullptr);
    EXPECT_NE(dynamic_cast<AnalyticsFileService*>(&Services::AnalyticsB()), nullptr);
    EXPECT_EQ(Services::AnalyticsB().Id(), AnalyticsServiceId::B);
    EXPECT_NE(dynamic_cast<CloudStandIn*>(&Services::Cloud()), nullptr);
    EXPECT_NE(dynamic_cast<StoreReviewStandIn*>(&Services::StoreReview()), nullptr);
    EXPECT_NE(dynamic_cast<NotificationsStandIn*>(&Services::Notifications()), nullptr);
    // The test programs make the default clock a hand-set one (tests/support/Main.cpp).
    EXPECT_NE(dynamic_cast<ManualClock*>(&Services::Clock()), nullptr);

    // The raw pointer is taken before the move, because the registry owns the fake from SetAds on.
    // It must not be used after the reset further down, which puts another service in the fake's
    // place.
    auto fake = std::make_unique<ScriptedAds>();
    ScriptedAds* raw = fake.get();
    Services::SetAds(std::move(fake));
    EXPECT_EQ(&Services::Ads(), raw);
    std::string shown;
    Services::Ads().interstitial.displayed.AddListener(
        [&](const std::string& unit, const AdInfo&) { shown = unit; });
    Services::Ads().ShowInterstitial("u1");
    EXPECT_EQ(shown, "u1");

    // The clock and the interactive flag are moved off their defaults so that the reset has
    // something to undo.
    Services::SetClock(std::make_unique<ManualClock>(LocalDateTime{2030, 1, 1, 0, 0, 0, 0}));
    Services::SetInteractive(true);
    StaticRegistry::ResetAll(); // what runs between tests
    EXPECT_NE(dynamic_cast<AdsStandIn*>(&Services::Ads()), nullptr);
    EXPECT_EQ(Services::Clock().Now(), ManualClock().Now()) << "the clock set is dropped: the default again";
    EXPECT_FALSE(Services::Interactive());
}

// The default clock outlives a reset, as the test above relies on, so this test has to put the
// hand-set one back itself or later tests would run on real time.
TEST(ServicesTest, WithoutADefaultClockTheClockIsTheSystemClock) {
    Services::SetDefaultClock({});
    // Kept in a variable so that the default is restored before the result is judged.
    const bool system = dynamic_cast<SystemClock*>(&Services::Clock()) != nullptr;
    Services::SetDefaultClock([] { return std::make_unique<ManualClock>(); });
    EXPECT_TRUE(system);
}

TEST(ServicesTest, StartReadsTheSettingsFileAppliesOverridesAndKeepsFilesInTheDataFolder) {
    TempDir dir;
    std::string error;
    ASSERT_TRUE(Services::Start(dir.Dir(), {"ads.fillRate=0.5", "seed=3"}, error)) << error;
    EXPECT_TRUE(std::filesystem::exists(dir / "services.json"));
    EXPECT_DOUBLE_EQ(Services::Settings().ads.fillRate, 0.5);
    EXPECT_EQ(Services::Settings().seed, 3u);
    EXPECT_EQ(Services::DataDir(), dir.Dir());
    EXPECT_DOUBLE_EQ(dynamic_cast<AdsStandIn&>(Services::Ads()).Settings().ads.fillRate, 0.5);

    Services::AnalyticsA().LogEvent("login");
    EXPECT_EQ(ReadLines(dir / "analytics_A.jsonl").size(), 1u);
    // Due 3600 s, one hour, ahead by the services' own clock; a pending notification is enough for
    // the file to appear.
    Services::Notifications().Schedule("t", "x", "c", Services::Clock().Now().AddSeconds(3600));
    EXPECT_TRUE(std::filesystem::exists(dir / "notifications.json"));
}

TEST(ServicesTest, StartWithBadSettingsInstallsNothingAndSaysWhy) {
    TempDir dir;
    WriteText(dir / "services.json", R"({"ads": {"fillRate": 7}})");
    std::string error;
    EXPECT_FALSE(Services::Start(dir.Dir(), {}, error));
    EXPECT_NE(error.find("ads.fillRate"), std::string::npos) << error;
    EXPECT_TRUE(Services::DataDir().empty());

    // An empty object is a valid file, since keys left out keep their defaults. This time the
    // refusal can come only from the override, and the error quotes the option as given.
    WriteText(dir / "services.json", "{}");
    EXPECT_FALSE(Services::Start(dir.Dir(), {"ads.fillRate=7"}, error));
    EXPECT_NE(error.find("--service ads.fillRate=7"), std::string::npos) << error;
    EXPECT_TRUE(Services::DataDir().empty());
}

TEST(ServicesTest, TheDeviceIdIsKeptInTheDataFolder) {
    TempDir dir;
    std::string error;
    ASSERT_TRUE(Services::Start(dir.Dir(), {}, error));
    std::string id = Services::DeviceId();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    // Stands for a restart: the second Start has only the folder to get the id from.
    Services::Reset();
    ASSERT_TRUE(Services::Start(dir.Dir(), {}, error));
    EXPECT_EQ(Services::DeviceId(), id) << "the same installation keeps its id";
    // The file ends in a newline that is not part of the id, so reading it back has to drop that
    // character to give the same 32 digits.
    EXPECT_EQ(ReadText(dir / "device_id"), id + "\n");
}

class ServicesWorldTest : public WorldFixture {};

TEST_F(ServicesWorldTest, ResultsOfAReplacedStandInNeverArrive) {
    ServiceSettings s;
    // With consent given there is no dialog to wait for, so the pending result is held up by
    // latency alone.
    s.ads.consent = ConsentDecision::Granted;
    Services::UseStandIns(s);
    bool initialized = false;
    Services::Ads().initialized.AddListener([&] { initialized = true; });
    Services::Ads().Initialize();
    Services::SetAds(std::make_unique<ScriptedAds>()); // the stand-in is destroyed with its result pending
    Run(2);
    EXPECT_FALSE(initialized);
}

} // namespace
