// Start-up of the cloud services: the dependency check and its failure, analytics A's
// initialization, the once-only consent hand-over, and the remote values with each fetch outcome.
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "AnalyticsTestSupport.h"
#include "engine/services/CloudStandIn.h"
#include "engine/services/ManualClock.h"
#include "game/analytics/CloudServicesManager.h"
#include "game/analytics/InstallationId.h"
#include "game/analytics/RemoteConfig.h"

using analytics_test::AnalyticsFixture;
using analytics_test::TempDir;
using engine::AnalyticsValue;
using engine::DependencyStatus;
using engine::PlayerPrefs;
using Strings = std::vector<std::string>;

namespace {

constexpr double LATENCY = 0.5; // the stand-in's answer time: four frames

class CloudServicesTest : public AnalyticsFixture {
protected:
    void SetUp() override {
        AnalyticsFixture::SetUp();
        engine::Services::SetClock(
            std::make_unique<engine::ManualClock>(engine::LocalDateTime{2024, 3, 4, 9, 30, 0, 60}));
        settings.cloud.latencySeconds = LATENCY;
        Install();
    }
    void Install() {
        engine::Services::UseStandIns(settings, dir.Dir());
        InstallAnalytics();
    }
    void Server(const std::string& json) {
        std::ofstream out(dir.Dir() / engine::CloudStandIn::REMOTE_CONFIG_FILE, std::ios::trunc);
        out << json;
    }
    // The component's start-up waits for the next frame, so a test can still create a second
    // manager, open a log capture or look at the initial status after this returns.
    CloudServicesManager* MakeManager(const std::string& name = "CloudServices") {
        return world->CreateGameObject(name)->AddComponent<CloudServicesManager>();
    }
    // Start-up through the dependency check, then the fetch and the activation.
    void StartUp() {
        MakeManager();
        // That is 2.5 s, or 20 frames: three answers of 0.5 s for the check, the fetch and the
        // activation, with a second to spare for the frames in between.
        Run(1 + 3 * LATENCY);
    }
    // Flattens the records to one text each so that a whole sequence can be compared in order: a
    // call with an event becomes "logEvent login", one without stays "setUserId". Arguments are
    // left out and have to be checked on the records themselves.
    static Strings Calls(const std::vector<engine::AnalyticsRecord>& records) {
        Strings out;
        for (const auto& r : records)
            out.push_back(r.call + (r.event.empty() ? "" : " " + r.event));
        return out;
    }
    // An empty result means the table has no such value, which the tests keep apart from a stored
    // 0.
    static std::optional<int32_t> Value(RemoteConfigKey key) { return RemoteConfig::GetInt(key); }
    // A server that would change both values, a fetch that fails as the settings say, and the
    // defaults still in force afterwards.
    void ExpectDefaultsAfterFailedFetch(const char* logged, bool withServerFile = true) {
        // Both numbers differ from the defaults 4 and 1, so a value applied by mistake would show
        // in the last two checks.
        if (withServerFile) Server(R"({"rate_us_stars": 1, "rate_us_state": 2})");
        // The capture has to exist before the start-up, or the fetch messages would be missed.
        engine::LogCapture log;
        StartUp();
        // No file playing the server is the stand-in's usual case: the same text, at a level --quiet hides.
        const engine::LogLevel level = withServerFile ? engine::LogLevel::Error : engine::LogLevel::Info;
        EXPECT_TRUE(log.Contains(level, logged));
        // Counting matters as well as finding the text: a failed fetch with a server file logs one
        // error and no follow-up errors, and a missing file logs none.
        EXPECT_EQ(log.Count(engine::LogLevel::Error), withServerFile ? 1u : 0u);
        if (!withServerFile) {
            EXPECT_TRUE(log.Contains(level, std::string(engine::CloudStandIn::REMOTE_CONFIG_FILE) +
                                                ": not found; it plays the remote configuration server"));
        }
        EXPECT_TRUE(log.Contains("Fetching data..."));
        EXPECT_FALSE(log.Contains("Remote data loaded"));
        // A value being there at all shows that the table was made although the fetch failed; 4
        // and 1 show that nothing from the server reached it.
        EXPECT_EQ(Value(RemoteConfigKey::rate_us_stars), 4);
        EXPECT_EQ(Value(RemoteConfigKey::rate_us_state), 1);
    }

    TempDir dir;
    engine::ServiceSettings settings;
};

// ---- start-up ---------------------------------------------------------------------------------

TEST_F(CloudServicesTest, AvailableDependenciesInitializeAnalyticsAAndMakeTheRemoteTable) {
    // Walks through the two stages separately. One frame starts the check, and at that point only
    // inProgress has changed; after another LATENCY the answer has arrived, the flags have swapped
    // and the remote table exists.
    CloudServicesManager* manager = MakeManager();
    // The status starts as a failure value, so a manager whose check has not answered is never
    // taken for an available one.
    EXPECT_EQ(manager->dependencyStatus, DependencyStatus::UnavailableOther);
    Frames(1);
    EXPECT_TRUE(CloudServicesManager::inProgress);
    EXPECT_FALSE(CloudServicesManager::servicesInitialized);
    // Nothing may reach analytics A before the dependencies are known to be there.
    EXPECT_TRUE(A().empty());

    Run(LATENCY);
    EXPECT_EQ(manager->dependencyStatus, DependencyStatus::Available);
    EXPECT_TRUE(CloudServicesManager::servicesInitialized);
    EXPECT_FALSE(CloudServicesManager::inProgress);
    ASSERT_NE(CloudServicesManager::remoteConfig, nullptr);
    // The order is part of the check: collection is switched on and the user and session are set
    // up before the login event is logged. The argument checks below index into this same
    // sequence.
    EXPECT_EQ(Calls(A()),
              (Strings{"setCollectionEnabled", "setUserId", "setSessionTimeout", "logEvent login"}));
    EXPECT_EQ(*A()[0].Argument("enabled"), AnalyticsValue::Bool(true));
    // The session timeout goes out in seconds, so 30 minutes is 1800, and as a 64-bit value.
    EXPECT_EQ(*A()[2].Argument("seconds"), AnalyticsValue::Int64(30 * 60));
    EXPECT_TRUE(A()[3].parameters.empty());
}

// Record 1 is setUserId, after setCollectionEnabled. The id sent must match the one in the
// preferences, so it stays the same across launches, and must differ from the device's own id.
TEST_F(CloudServicesTest, TheUserIdIsTheStoredInstallationIdNotTheDeviceId) {
    StartUp();
    const std::string userId = A()[1].Argument("userId")->ToString();
    EXPECT_TRUE(InstallationId::IsValid(userId)) << userId;
    EXPECT_EQ(PlayerPrefs::GetString(InstallationId::INSTALLATION_ID_KEY), userId);
    EXPECT_NE(userId, engine::Services::DeviceId());
}

// A failed check must leave the state as if no start-up had happened, apart from the status on the
// manager. In particular inProgress goes back to false; if it stayed true, the later manager at
// the end of this test would take the start-up for running and never try.
TEST_F(CloudServicesTest, FailedDependencyCheckLogsTheStatusAndStartsNothing) {
    settings.cloud.dependencyStatus = DependencyStatus::UnavailableMissing;
    Install();
    engine::LogCapture log;
    CloudServicesManager* manager = MakeManager();
    Run(1 + 3 * LATENCY);

    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "Could not resolve all cloud services dependencies: missing (3)"));
    EXPECT_EQ(manager->dependencyStatus, DependencyStatus::UnavailableMissing);
    EXPECT_FALSE(CloudServicesManager::servicesInitialized);
    EXPECT_FALSE(CloudServicesManager::inProgress);
    EXPECT_EQ(CloudServicesManager::remoteConfig, nullptr);
    EXPECT_TRUE(A().empty());
    // The two rating values have defaults, but those come with the table, and the table is not
    // made after a failed check. So these keys are as empty as the others.
    for (RemoteConfigKey key :
         {RemoteConfigKey::none, RemoteConfigKey::rate_us_quest, RemoteConfigKey::rate_us_stars,
          RemoteConfigKey::rate_us_state, RemoteConfigKey::inter_cooldowns})
        EXPECT_FALSE(RemoteConfig::GetValue(key).has_value()) << RemoteConfigKeyName(key);
    EXPECT_EQ(dynamic_cast<engine::CloudStandIn&>(engine::Services::Cloud()).FetchCount(), 0);

    // A manager that starts later tries again.
    dynamic_cast<engine::CloudStandIn&>(engine::Services::Cloud()).Settings().cloud.dependencyStatus =
        DependencyStatus::Available;
    MakeManager("CloudServices (later)");
    // Long enough for the check alone; the fetch that follows does not matter here.
    Run(1 + LATENCY);
    EXPECT_TRUE(CloudServicesManager::servicesInitialized);
}

// The guard has two halves, and each needs its own manager: the second one meets inProgress while
// the check runs, the third meets servicesInitialized afterwards. If either half were missing,
// analytics A would get its four calls twice or the fetch count would be 2.
TEST_F(CloudServicesTest, ASecondManagerInTheSameProcessDoesNotInitializeAgain) {
    MakeManager();
    MakeManager("CloudServices (2)"); // starts while the first check runs
    // Opened after both managers are made and still in time, because they log from their first
    // frame.
    engine::LogCapture log;
    Run(1 + 3 * LATENCY);
    EXPECT_TRUE(log.Contains("Cloud services are already started"));
    MakeManager("CloudServices (3)"); // starts after initialization
    Run(1);
    EXPECT_EQ(Calls(A()),
              (Strings{"setCollectionEnabled", "setUserId", "setSessionTimeout", "logEvent login"}));
    EXPECT_EQ(dynamic_cast<engine::CloudStandIn&>(engine::Services::Cloud()).FetchCount(), 1);
}

// The progress flags are static and shared by all managers. If the start-up died with its object,
// inProgress would stay true and block later managers, so the pending check must complete without
// the instance, which is already gone when it answers.
TEST_F(CloudServicesTest, TheStartUpFinishesEvenWhenItsManagerIsDestroyedDuringTheCheck) {
    CloudServicesManager* manager = MakeManager();
    Frames(1);
    engine::Destroy(manager->gameObject());
    Run(1 + 3 * LATENCY);
    EXPECT_TRUE(CloudServicesManager::servicesInitialized);
    EXPECT_FALSE(CloudServicesManager::inProgress);
    EXPECT_EQ(CloudServicesManager::Instance(), nullptr);
}

// ---- consent ----------------------------------------------------------------------------------

TEST_F(CloudServicesTest, ConsentStatusFollowsTheAdSdksStoredDecision) {
    struct Case {
        bool isCMPShowed;
        bool isGranted;
        const char* status;
    };
    for (const Case& c : {Case{false, false, "granted"}, Case{false, true, "granted"},
                          Case{true, false, "denied"}, Case{true, true, "granted"}}) {
        SCOPED_TRACE(std::string("isCMPShowed ") + (c.isCMPShowed ? "true" : "false") + ", isGranted " +
                     (c.isGranted ? "true" : "false"));
        // The previous case stored this key, and while it is there SetConsented hands nothing
        // over.
        PlayerPrefs::DeleteKey(CloudServicesManager::USER_CONSENT_KEY);
        Service(engine::AnalyticsServiceId::A).ClearRecords();
        // Set by hand to skip the dependency check. With the services up and a manager present the
        // hand-over happens within SetConsented itself, which is why no frame runs before the
        // result is checked.
        CloudServicesManager::servicesInitialized = true; // as after a successful start-up
        MakeManager();

        CloudServicesManager::SetConsented(c.isCMPShowed, c.isGranted);

        ASSERT_EQ(Calls(A()), (Strings{"setConsent"}));
        // One decision fills four separate consent fields, and all must carry the same status.
        EXPECT_EQ(A()[0].arguments,
                  (engine::AnalyticsParameters{{"analytics_storage", AnalyticsValue::Text(c.status)},
                                               {"ad_storage", AnalyticsValue::Text(c.status)},
                                               {"ad_user_data", AnalyticsValue::Text(c.status)},
                                               {"ad_personalization", AnalyticsValue::Text(c.status)}}));
        // The key records that the hand-over took place, not what was decided: it is 1 for
        // "denied" too.
        EXPECT_EQ(PlayerPrefs::GetInt(CloudServicesManager::USER_CONSENT_KEY, 0), 1);
    }
}

// The first decision wins. The second call in the same run is dropped although it says the
// opposite, and the stored key makes later calls do nothing.
TEST_F(CloudServicesTest, ConsentIsHandedOverOncePerInstallation) {
    StartUp();
    CloudServicesManager::SetConsented(true, true);
    CloudServicesManager::SetConsented(true, false); // the same run
    Frames(2);
    int consents = 0;
    for (const auto& r : A())
        consents += r.call == "setConsent";
    EXPECT_EQ(consents, 1);

    // A later launch: the key is there, whatever the ad SDK reports now.
    engine::LogCapture log;
    // Clearing the records keeps the stored key, which is how a later launch is played within one
    // process.
    Service(engine::AnalyticsServiceId::A).ClearRecords();
    CloudServicesManager::SetConsented(true, false);
    CloudServicesManager::SetConsented(false, false);
    Frames(2);
    EXPECT_TRUE(A().empty());
    EXPECT_FALSE(log.Contains("isCMPShowed"));
}

// An early hand-over waits for the services instead of being lost. While one waits, another is
// ignored: the refusal comes first and the consent second, and "denied" is what arrives.
TEST_F(CloudServicesTest, ConsentGivenBeforeInitializationIsAppliedWhenTheServicesAreUp) {
    MakeManager();
    Frames(1); // the check is running
    CloudServicesManager::SetConsented(true, false);
    CloudServicesManager::SetConsented(true, true); // a second hand-over before the first is applied
    Frames(2);
    EXPECT_TRUE(A().empty());
    // The key may be written only when the consent is applied. Stored earlier, it would suppress
    // the consent for good if the start-up then failed.
    EXPECT_FALSE(PlayerPrefs::HasKey(CloudServicesManager::USER_CONSENT_KEY));

    Run(LATENCY);
    // The consent comes after the whole of the initialization, including the login event.
    EXPECT_EQ(Calls(A()), (Strings{"setCollectionEnabled", "setUserId", "setSessionTimeout", "logEvent login",
                                   "setConsent"}));
    EXPECT_EQ(*A().back().Argument("ad_storage"), AnalyticsValue::Text("denied"));
    EXPECT_EQ(PlayerPrefs::GetInt(CloudServicesManager::USER_CONSENT_KEY, 0), 1);
}

// A hand-over needs both a manager and initialized services. In each half one of them is missing,
// and the key stays unset, so the question remains open for a later launch.
TEST_F(CloudServicesTest, WithoutAManagerOrWithFailedServicesTheConsentWaitsForTheNextLaunch) {
    CloudServicesManager::servicesInitialized = true;
    CloudServicesManager::SetConsented(true, true); // no manager yet
    Frames(2);
    EXPECT_TRUE(A().empty());
    EXPECT_FALSE(PlayerPrefs::HasKey(CloudServicesManager::USER_CONSENT_KEY));

    // The flag is static and was set by hand above; left true, it would let the second hand-over
    // through at once.
    CloudServicesManager::servicesInitialized = false;
    settings.cloud.dependencyStatus = DependencyStatus::UnavailableUpdateRequired;
    Install();
    CloudServicesManager* manager = MakeManager();
    CloudServicesManager::SetConsented(true, true);
    // Thirty seconds is 60 times the latency, so a wait that gave up or went through after some
    // time would show here.
    Run(30);
    EXPECT_TRUE(A().empty()) << "the routine keeps polling";
    EXPECT_FALSE(PlayerPrefs::HasKey(CloudServicesManager::USER_CONSENT_KEY));
    EXPECT_EQ(manager->dependencyStatus, DependencyStatus::UnavailableUpdateRequired);
}

// ---- remote values ----------------------------------------------------------------------------

TEST_F(CloudServicesTest, ThereIsNoTableBeforeTheFirstRemoteConfig) {
    EXPECT_FALSE(RemoteConfig::GetValue(RemoteConfigKey::rate_us_stars).has_value());
    EXPECT_FALSE(RemoteConfig::GetInt(RemoteConfigKey::rate_us_state));
}

// The server file is written here as well, so the refusal comes from the fetch mode and not from a
// missing file.
TEST_F(CloudServicesTest, AFetchTheServerRefusesKeepsTheDefaults) {
    settings.cloud.fetch = engine::RemoteFetchMode::Fail;
    Install();
    ExpectDefaultsAfterFailedFetch("FetchComplete was unsuccessful. LastFetchStatus: Failure (1)");
}

// The status text matches that of a refusal; the level and the extra line with the file name tell
// the two apart.
TEST_F(CloudServicesTest, AFetchWithoutAServerFileKeepsTheDefaultsAndNamesTheFile) {
    ExpectDefaultsAfterFailedFetch("FetchComplete was unsuccessful. LastFetchStatus: Failure (1)", false);
}

TEST_F(CloudServicesTest, AFetchThatNeverCompletesKeepsTheDefaults) {
    settings.cloud.fetch = engine::RemoteFetchMode::Incomplete;
    Install();
    ExpectDefaultsAfterFailedFetch("Retrieval hasn't finished.");
}

// Follows the values over time: after the check the table holds 4 and 1 although the server
// already has 2 and 2, and they change only once the fetch and the activation have each taken
// their LATENCY.
TEST_F(CloudServicesTest, FetchedValuesReplaceTheDefaultsAfterActivation) {
    Server(R"({"rate_us_stars": 2, "rate_us_state": 2})");
    engine::LogCapture log;
    MakeManager();
    Frames(1);
    Run(LATENCY); // initialized, the fetch under way
    ASSERT_NE(CloudServicesManager::remoteConfig, nullptr);
    EXPECT_EQ(Value(RemoteConfigKey::rate_us_stars), 4) << "defaults until the fetch has been activated";
    EXPECT_EQ(Value(RemoteConfigKey::rate_us_state), 1);

    Run(2 * LATENCY);
    // The time is the fixed clock's, since no real time enters the log line.
    EXPECT_TRUE(
        log.Contains("Remote data loaded and ready for use. Last fetch time 2024-03-04T09:30:00+01:00."));
    EXPECT_TRUE(log.Contains("rate_us_stars: 2"));
    EXPECT_TRUE(log.Contains("rate_us_state: 2"));
    EXPECT_EQ(Value(RemoteConfigKey::rate_us_stars), 2);
    EXPECT_EQ(Value(RemoteConfigKey::rate_us_state), 2);
}

TEST_F(CloudServicesTest, ServerValuesEqualToTheDefaultsLeaveTheEntriesAsTheyWere) {
    Server(R"({"rate_us_stars": 4, "rate_us_state": 1})");
    engine::LogCapture log;
    StartUp();
    EXPECT_TRUE(log.Contains("rate_us_stars: 4"));
    EXPECT_TRUE(log.Contains("rate_us_state: 1"));
    EXPECT_EQ(Value(RemoteConfigKey::rate_us_stars), 4);
    EXPECT_EQ(Value(RemoteConfigKey::rate_us_state), 1);
    // The same apply step, seen directly: equal stores nothing, different stores.
    EXPECT_FALSE(RemoteConfig::CheckAndApplyValue(RemoteConfigKey::rate_us_stars, 4));
    EXPECT_TRUE(RemoteConfig::CheckAndApplyValue(RemoteConfigKey::rate_us_stars, 5));
    EXPECT_EQ(Value(RemoteConfigKey::rate_us_stars), 5);
}

// A value missing on the server does not keep its default: rate_us_state goes from 1 to 0. For
// 4294967299, taking away 2^32 = 4294967296 leaves 3. The two extra keys the server sends get no
// entry in the table.
TEST_F(CloudServicesTest, WhateverTheServiceReportsAfterActivationIsApplied) {
    // No "rate_us_state" on the server: the service's own value for it (0) is applied; 2^32 + 3 is
    // cut to its low 32 bits.
    Server(R"({"rate_us_stars": 4294967299, "inter_cooldowns": 30, "rate_us_quest": 7})");
    StartUp();
    EXPECT_EQ(Value(RemoteConfigKey::rate_us_stars), 3);
    EXPECT_EQ(Value(RemoteConfigKey::rate_us_state), 0);
    EXPECT_FALSE(RemoteConfig::GetValue(RemoteConfigKey::inter_cooldowns).has_value());
    EXPECT_FALSE(RemoteConfig::GetValue(RemoteConfigKey::rate_us_quest).has_value());
    EXPECT_FALSE(RemoteConfig::GetValue(RemoteConfigKey::none).has_value());
}

// The server sends an empty object, so a default registered with the service would show up as the
// source here. Static means the service has no value of its own; 4 and 1 live in the table alone.
TEST_F(CloudServicesTest, TheDefaultsAreNeverHandedToTheService) {
    Server(R"({})");
    StartUp();
    EXPECT_EQ(engine::Services::Cloud().GetValue("rate_us_stars").Source(),
              engine::RemoteValueSource::Static);
}

// Both ways into the table are checked, the default and CheckAndApplyValue. An exact-type cast to
// int32_t fails on a wider integer, so the stored type matters and not just the number.
TEST_F(CloudServicesTest, TheTableHoldsBoxed32BitIntegers) {
    StartUp();
    EXPECT_EQ(RemoteConfig::GetValue(RemoteConfigKey::rate_us_stars).type(), typeid(int32_t));
    RemoteConfig::CheckAndApplyValue(RemoteConfigKey::rate_us_state, 9);
    EXPECT_EQ(RemoteConfig::GetValue(RemoteConfigKey::rate_us_state).type(), typeid(int32_t));
}

// ---- installation id --------------------------------------------------------------------------

TEST_F(CloudServicesTest, TheInstallationIdIsMadeOnceAndKept) {
    EXPECT_FALSE(PlayerPrefs::HasKey(InstallationId::INSTALLATION_ID_KEY));
    const std::string id = InstallationId::Get();
    EXPECT_TRUE(InstallationId::IsValid(id)) << id;
    EXPECT_EQ(InstallationId::Get(), id);
    EXPECT_EQ(PlayerPrefs::GetString(InstallationId::INSTALLATION_ID_KEY), id);
    // Make gives a new id on each call; it is Get, by storing the first one, that keeps the id
    // stable.
    EXPECT_NE(InstallationId::Make(), InstallationId::Make());
}

TEST_F(CloudServicesTest, AMalformedInstallationIdIsReplacedWithAWarningNamingTheKey) {
    // Empty, upper-case digits, too short, and a letter past f in the very last place, which a
    // test of the first characters would miss.
    for (const char* bad :
         {"", "0123456789ABCDEF0123456789ABCDEF", "12345", "0123456789abcdef0123456789abcdeg"}) {
        SCOPED_TRACE(bad);
        PlayerPrefs::SetString(InstallationId::INSTALLATION_ID_KEY, bad);
        // A fresh capture for each value, so that a warning from an earlier round cannot satisfy
        // this one.
        engine::LogCapture log;
        const std::string id = InstallationId::Get();
        EXPECT_TRUE(InstallationId::IsValid(id));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "\"InstallationId\""));
        EXPECT_EQ(PlayerPrefs::GetString(InstallationId::INSTALLATION_ID_KEY), id);
    }
    // A number under the key is no usable id either, and must lead to a new one instead of a
    // failure.
    PlayerPrefs::SetInt(InstallationId::INSTALLATION_ID_KEY, 5); // wrong type
    EXPECT_TRUE(InstallationId::IsValid(InstallationId::Get()));
}

} // namespace
