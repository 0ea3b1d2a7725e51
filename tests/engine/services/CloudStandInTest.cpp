// The cloud services stand-in: the dependency check, and remote configuration read from the file that
// plays the server, with each way a fetch can go wrong and the values it leaves in use.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ServicesTestSupport.h"
#include "engine/services/CloudStandIn.h"
#include "engine/services/ManualClock.h"

using namespace engine;
using services_test::TempDir;
using services_test::WorldFixture;
using services_test::WriteText;

namespace {

class CloudStandInTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // Half a second is four frames of 1/8 s. Fetch and the dependency test both count on it:
        // three frames without an answer, then the answer on the fourth. Another latency here
        // needs other frame counts there.
        settings.cloud.latencySeconds = 0.5;
        // Nothing in these tests advances this clock, so the fetch time can be compared exactly
        // and an earlier fetch stays zero seconds old.
        Services::SetClock(std::make_unique<ManualClock>(LocalDateTime{2024, 3, 4, 9, 30, 0, 0}));
        Remake();
    }
    void Remake() {
        cloud = std::make_unique<CloudStandIn>(settings, dir.Dir());
        // Defaults belong to the instance, so each replacement is given them again. Both differ
        // from 0, which lets a test tell a default from the 0 that an unknown key reads as.
        cloud->SetDefault("rate_us_stars", 4);
        cloud->SetDefault("rate_us_state", 1);
    }
    void Server(const std::string& text) { WriteText(dir / CloudStandIn::REMOTE_CONFIG_FILE, text); }
    // Fetches, runs the latency, and returns the result.
    RemoteFetchResult Fetch(double cacheExpiration = 0) {
        // Empty means the callback has not run yet, which no result value could express. The
        // callback writes to this local by reference, so it has to run before the function
        // returns.
        std::optional<RemoteFetchResult> result;
        cloud->Fetch(cacheExpiration, [&](const RemoteFetchResult& r) { result = r; });
        Frames(3);
        EXPECT_FALSE(result) << "the fetch takes its latency";
        Frames(1);
        EXPECT_TRUE(result);
        // If the callback never ran, the test is already marked failed; the fallback avoids
        // reading an empty optional.
        return result.value_or(RemoteFetchResult{});
    }
    // Activation has no latency to wait for: its answer is expected after a single frame. The
    // returned flag tells whether newly fetched values came into use.
    bool Activate() {
        std::optional<bool> changed;
        cloud->Activate([&](bool c) { changed = c; });
        Frames(1);
        EXPECT_TRUE(changed);
        return changed.value_or(false);
    }

    TempDir dir;
    ServiceSettings settings;
    std::unique_ptr<CloudStandIn> cloud;
};

TEST_F(CloudStandInTest, TheDependencyCheckReportsTheStatusSetInTheSettings) {
    for (DependencyStatus s : {DependencyStatus::Available, DependencyStatus::UnavailableMissing,
                               DependencyStatus::UnavailableOther}) {
        settings.cloud.dependencyStatus = s;
        Remake();
        std::optional<DependencyStatus> got;
        cloud->CheckAndFixDependencies([&](DependencyStatus d) { got = d; });
        Frames(3);
        EXPECT_FALSE(got);
        Frames(1);
        // An empty optional never equals a status, so this also proves that the callback ran.
        EXPECT_EQ(got, s) << DependencyStatusName(s);
        EXPECT_EQ(cloud->InitializeApp(), s == DependencyStatus::Available);
    }
}

TEST_F(CloudStandInTest, FetchedValuesAreReadOnlyAfterActivationAndDefaultsFillTheRest) {
    // The last entry is written as 4.0 to check that a number with a fraction part still reads as
    // the integer 4.
    Server(R"({"rate_us_stars": 5, "name": "spring", "ratio": 0.25, "flag": true, "asFloat": 4.0})");
    EXPECT_EQ(cloud->GetLong("rate_us_stars"), 4);
    EXPECT_EQ(cloud->GetValue("rate_us_stars").Source(), RemoteValueSource::Default);

    RemoteFetchResult r = Fetch();
    EXPECT_TRUE(r.completed);
    EXPECT_EQ(r.status, RemoteFetchStatus::Success);
    EXPECT_EQ(cloud->Info().lastFetchStatus, RemoteFetchStatus::Success);
    EXPECT_EQ(cloud->Info().fetchTime, (LocalDateTime{2024, 3, 4, 9, 30, 0, 0}));
    EXPECT_EQ(cloud->GetLong("rate_us_stars"), 4) << "not before activation";

    EXPECT_TRUE(Activate());
    EXPECT_EQ(cloud->GetLong("rate_us_stars"), 5);
    EXPECT_EQ(cloud->GetValue("rate_us_stars").Source(), RemoteValueSource::Remote);
    EXPECT_EQ(cloud->GetLong("rate_us_state"), 1) << "a key the server lacks keeps its default";
    EXPECT_EQ(cloud->GetString("name"), "spring");
    EXPECT_DOUBLE_EQ(cloud->GetDouble("ratio"), 0.25);
    EXPECT_TRUE(cloud->GetBool("flag"));
    EXPECT_EQ(cloud->GetLong("asFloat"), 4);
    EXPECT_EQ(cloud->GetValue("inter_cooldowns").Source(), RemoteValueSource::Static);
    EXPECT_EQ(cloud->GetLong("inter_cooldowns"), 0) << "the service's own value for an unknown key";
    EXPECT_FALSE(Activate()) << "nothing new to activate";
}

TEST_F(CloudStandInTest, EachFailedFetchHasItsOwnOutcomeAndLeavesTheValuesInUse) {
    Server(R"({"rate_us_stars": 2})");
    // Puts 2 in use before anything fails. It differs from the default 4 and from the 3 offered by
    // several failing cases, so the last check of each round shows which of the three is being
    // read.
    Fetch();
    Activate();
    ASSERT_EQ(cloud->GetLong("rate_us_stars"), 2);

    struct Case {
        const char* what;
        RemoteFetchMode mode;
        std::optional<std::string> server; // nullopt: no file
        bool completed;
        RemoteFetchFailure failure;
        // Every part listed must occur in the message, wherever it stands.
        std::vector<std::string> inMessage;
    };
    const std::string file = (dir / CloudStandIn::REMOTE_CONFIG_FILE).string();
    const std::vector<Case> cases = {
        {"missing file",
         RemoteFetchMode::Server,
         std::nullopt,
         true,
         RemoteFetchFailure::MissingFile,
         {file, "not found"}},
        {"malformed file",
         RemoteFetchMode::Server,
         std::string("{\n  \"rate_us_stars\": 3,\n  oops\n}"),
         true,
         RemoteFetchFailure::MalformedFile,
         {file, "line 3, column 3"}},
        {"not an object",
         RemoteFetchMode::Server,
         std::string("[1, 2]"),
         true,
         RemoteFetchFailure::MalformedFile,
         {file, "object"}},
        {"null value",
         RemoteFetchMode::Server,
         std::string(R"({"rate_us_stars": null})"),
         true,
         RemoteFetchFailure::MalformedFile,
         {file, "rate_us_stars"}},
        {"failure by setting",
         RemoteFetchMode::Fail,
         std::string(R"({"rate_us_stars": 3})"),
         true,
         RemoteFetchFailure::ServerError,
         {"cloud.fetch=fail"}},
        {"incomplete by setting",
         RemoteFetchMode::Incomplete,
         std::string(R"({"rate_us_stars": 3})"),
         false,
         RemoteFetchFailure::Incomplete,
         {"cloud.fetch=incomplete"}},
    };
    for (const Case& c : cases) {
        // The mode is changed on the running instance, because Remake would replace it and lose
        // the activated 2.
        cloud->Settings().cloud.fetch = c.mode;
        // Clears what the previous round left, so that a case without text really has no file.
        // Removing a file that does not exist is not an error.
        std::filesystem::remove(dir / CloudStandIn::REMOTE_CONFIG_FILE);
        if (c.server) Server(*c.server);
        RemoteFetchResult r = Fetch();
        EXPECT_EQ(r.completed, c.completed) << c.what;
        EXPECT_EQ(r.failure, c.failure) << c.what;
        EXPECT_NE(r.status, RemoteFetchStatus::Success) << c.what;
        for (const std::string& part : c.inMessage)
            EXPECT_NE(r.message.find(part), std::string::npos) << c.what << ": " << r.message;
        if (c.completed) {
            EXPECT_EQ(cloud->Info().lastFetchStatus, RemoteFetchStatus::Failure) << c.what;
        }
        // A failed fetch must leave nothing behind for activation to pick up.
        EXPECT_FALSE(Activate()) << c.what;
        EXPECT_EQ(cloud->GetLong("rate_us_stars"), 2) << c.what;
    }
}

TEST_F(CloudStandInTest, WithNoFetchEverSucceedingTheDefaultsAnswer) {
    settings.cloud.fetch = RemoteFetchMode::Fail;
    Remake();
    Fetch();
    Activate();
    EXPECT_EQ(cloud->GetLong("rate_us_stars"), 4);
    EXPECT_EQ(cloud->GetLong("rate_us_state"), 1);
}

TEST_F(CloudStandInTest, AZeroCacheExpirationAlwaysAsksTheServerAndALongOneUsesTheCache) {
    Server(R"({"rate_us_state": 2})");
    Fetch();
    Activate();
    Server(R"({"rate_us_state": 3})");
    // The previous fetch is zero seconds old, well within 3600, so the new file with 3 is not
    // read. The helper still expects the usual four frames, so a cached answer takes the latency
    // too.
    Fetch(3600);
    EXPECT_FALSE(Activate()) << "the cached fetch brought nothing new";
    EXPECT_EQ(cloud->GetLong("rate_us_state"), 2);
    // With an expiration of 0 even a fetch made at this same instant is too old, so the file is
    // read again and 3 arrives.
    Fetch(0);
    EXPECT_TRUE(Activate());
    EXPECT_EQ(cloud->GetLong("rate_us_state"), 3);
}

TEST(RemoteValueTest, TextReadsAsEachTypeOrAsZero) {
    struct Case {
        const char* text;
        int64_t asLong;
        double asDouble;
        bool asBool;
    };
    // Numbers are cut toward zero for the integer, so 4.7 gives 4. The whole text has to be a
    // number: "3 apples" gives 0, not 3. As a boolean, 4 is false while 1 is true, and the word
    // true counts in either case.
    const std::vector<Case> cases = {
        {"4", 4, 4.0, false},         {"-12", -12, -12.0, false}, {"4.7", 4, 4.7, false},
        {"true", 0, 0.0, true},       {"TRUE", 0, 0.0, true},     {"1", 1, 1.0, true},
        {"abc", 0, 0.0, false},       {"", 0, 0.0, false},        {"3 apples", 0, 0.0, false},
        {"1e3", 1000, 1000.0, false},
    };
    for (const Case& c : cases) {
        RemoteValue v(c.text, RemoteValueSource::Remote);
        EXPECT_EQ(v.AsLong(), c.asLong) << '"' << c.text << '"';
        EXPECT_DOUBLE_EQ(v.AsDouble(), c.asDouble) << '"' << c.text << '"';
        EXPECT_EQ(v.AsBool(), c.asBool) << '"' << c.text << '"';
        EXPECT_EQ(v.AsString(), c.text);
    }
}

} // namespace
