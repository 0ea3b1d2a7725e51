// The service settings file: written with the defaults on first start, read back, refused with an
// error naming the file and line or key (the file left as it was), and overridden for one run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ServicesTestSupport.h"
#include "engine/services/ServiceSettings.h"

using namespace engine;
using services_test::ReadText;
using services_test::TempDir;
using services_test::WriteText;

namespace {

// Drives the settings through their two ways in, a JSON file on disk and key=value overrides, and
// checks both what is accepted and what is refused. Results are mostly compared through ToJson, so
// one string comparison covers whatever the settings serialize. Refusals are tabled as an input
// and the fragments its error must contain, found with Contains, so the wording around those
// fragments may change. Tests that need a file make their own temporary folder and share no state
// with each other.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(ServiceSettingsTest, FirstStartWritesEveryDefaultToTheFileAndLaterStartsReadIt) {
    TempDir dir;
    auto file = dir / ServiceSettings::FILE_NAME;
    ServiceSettings s;
    s.seed = 99; // must be replaced by what is read
    std::string error;
    bool created = false;
    ASSERT_TRUE(ServiceSettings::LoadOrCreate(file, s, error, &created)) << error;
    EXPECT_TRUE(created);
    EXPECT_EQ(s.ToJson(), ServiceSettings().ToJson());
    std::string written = ReadText(file);
    EXPECT_EQ(written, ServiceSettings().ToJson());
    auto json = nlohmann::json::parse(written);
    // Keys are split at their first dot: "ads.fillRate" becomes section "ads" and name "fillRate",
    // while a key without a dot, such as "seed", is looked up at the top level. A missing section
    // does not throw: operator[] on a non-const json adds it as null, contains then gives false,
    // and the failure names the key.
    for (const std::string& key : ServiceSettings::Keys()) {
        auto dot = key.find('.');
        bool present = dot == std::string::npos ? json.contains(key)
                                                : json[key.substr(0, dot)].contains(key.substr(dot + 1));
        EXPECT_TRUE(present) << key;
    }
    EXPECT_EQ(json["ads"]["consent"], "ask");
    EXPECT_EQ(json["cloud"]["dependencyStatus"], "available");

    WriteText(
        file,
        R"({"seed": 5, "ads": {"fillRate": 0.25, "consent": "denied"}, "review": {"requestError": "network"}})");
    // created still holds true from the first load, so the check after this also shows that the
    // call clears it when the file was already there.
    ASSERT_TRUE(ServiceSettings::LoadOrCreate(file, s, error, &created)) << error;
    EXPECT_FALSE(created);
    EXPECT_EQ(s.seed, 5u);
    EXPECT_DOUBLE_EQ(s.ads.fillRate, 0.25);
    EXPECT_EQ(s.ads.consent, ConsentDecision::Denied);
    EXPECT_EQ(s.review.requestError, ReviewErrorCode::NetworkError);
    EXPECT_DOUBLE_EQ(s.ads.failureRate, ServiceSettings().ads.failureRate)
        << "a key left out keeps its default";
}

TEST(ServiceSettingsTest, ABadFileIsRefusedWithWhereAndWhatAndIsLeftUntouched) {
    struct Case {
        const char* text;
        std::vector<std::string> inError;
    };
    const std::vector<Case> cases = {
        {"{\n  \"ads\": {\n    \"fillRate\": 0.5,,\n  }\n}", {"malformed JSON", "line 3, column 21"}},
        {"", {"malformed JSON", "line 1, column 1"}},
        {R"({"ads": {"fillRate": 1.5}})", {"ads.fillRate", "from 0 to 1", "got 1.5"}},
        {R"({"ads": {"latencySeconds": "fast"}})", {"ads.latencySeconds", "from 0 to 60", "got \"fast\""}},
        {R"({"ads": {"overlaySeconds": 0}})", {"ads.overlaySeconds", "above 0"}},
        {R"({"ads": {"consent": "maybe"}})", {"ads.consent", "\"ask\", \"granted\", \"denied\", \"none\""}},
        {R"({"seed": -1})", {"seed", "whole number"}},
        {R"({"seed": 1.5})", {"seed", "whole number"}},
        {R"({"ads": {"fillrate": 0.5}})", {"ads.fillrate", "unknown setting", "fillRate"}},
        {R"({"bogus": 1})", {"bogus", "unknown setting"}},
        {R"({"ads": 3})", {"ads", "must be an object"}},
        {"[1]", {"must hold a JSON object"}},
        {R"({"cloud": {"dependencyStatus": "broken"}})", {"cloud.dependencyStatus", "\"updateRequired\""}},
        {R"({"ads": {"overlaySeconds": 1, "closableAfterSeconds": 2}})",
         {"ads.closableAfterSeconds", "must not be more than ads.overlaySeconds (1), got 2"}},
    };
    TempDir dir;
    auto file = dir / ServiceSettings::FILE_NAME;
    for (const Case& c : cases) {
        WriteText(file, c.text);
        ServiceSettings s;
        // A value that occurs in none of the cases, so a seed taken from a refused file would
        // show.
        s.seed = 77;
        std::string error;
        EXPECT_FALSE(ServiceSettings::LoadOrCreate(file, s, error)) << c.text;
        EXPECT_TRUE(Contains(error, file.string())) << error;
        for (const std::string& part : c.inError)
            EXPECT_TRUE(Contains(error, part)) << error;
        EXPECT_EQ(s.seed, 77u) << "the settings are not touched";
        // For the empty text this also means that an empty file counts as a bad one, not as a
        // first start that may be filled with defaults.
        EXPECT_EQ(ReadText(file), c.text) << "the file is not touched";
    }
}

TEST(ServiceSettingsTest, OverridesChangeOneSettingEachAndBadOnesChangeNothing) {
    ServiceSettings s;
    std::string error;
    // Words may be given bare, as in granted, or in JSON quotes, as in "fail". The permission is a
    // word in the option but a bool in the settings: denied becomes false.
    ASSERT_TRUE(
        s.ApplyOverrides({"ads.fillRate=0.5", "seed=12", "ads.consent=granted", "cloud.fetch=\"fail\"",
                          "notifications.permission=denied", "review.launchError=internal"},
                         error))
        << error;
    EXPECT_DOUBLE_EQ(s.ads.fillRate, 0.5);
    EXPECT_EQ(s.seed, 12u);
    EXPECT_EQ(s.ads.consent, ConsentDecision::Granted);
    EXPECT_EQ(s.cloud.fetch, RemoteFetchMode::Fail);
    EXPECT_FALSE(s.notifications.permissionGranted);
    EXPECT_EQ(s.review.launchError, ReviewErrorCode::InternalError);

    ASSERT_TRUE(s.ApplyOverrides({"ads.overlaySeconds=1", "ads.closableAfterSeconds=0.5"}, error))
        << "rules between settings are checked after all overrides, whatever their order: " << error;

    struct Case {
        const char* option;
        std::vector<std::string> inError;
    };
    // s still has ads.overlaySeconds at 1 from the overrides above, which is why 9 for
    // ads.closableAfterSeconds breaks the rule between the two. The nan case matters because NaN
    // compares false with both bounds, so a test for "below or above" would let it through; 1,5
    // must not be read as 1 by a parser that stops at the comma.
    const std::vector<Case> bad = {
        {"ads.fillRate", {"--service ads.fillRate", "key=value"}},
        {"=1", {"key=value"}},
        {"ads.fillRate=abc", {"ads.fillRate", "from 0 to 1", "\"abc\""}},
        {"ads.fillRate=2", {"ads.fillRate", "from 0 to 1"}},
        {"ads.latencySeconds=nan", {"ads.latencySeconds"}},
        {"ads.latencySeconds=1,5", {"ads.latencySeconds"}},
        // Beyond any real service: the loading screen would wait for ever.
        {"ads.latencySeconds=100000", {"ads.latencySeconds", "from 0 to 60"}},
        {"ads.overlaySeconds=1000", {"ads.overlaySeconds", "above 0 and at most 120"}},
        {"seed=-3", {"seed", "whole number"}},
        {"ads.consent=maybe", {"ads.consent", "\"ask\""}},
        {"nope=1", {"unknown setting \"nope\"", "ads.fillRate"}},
        {"ads.closableAfterSeconds=9", {"must not be more than ads.overlaySeconds"}},
    };
    for (const Case& c : bad) {
        // Copied anew for each case, since a good override goes in ahead of the bad one and has to
        // be undone with it.
        ServiceSettings before = s;
        EXPECT_FALSE(s.ApplyOverrides({"ads.failureRate=0.5", c.option}, error)) << c.option;
        for (const std::string& part : c.inError)
            EXPECT_TRUE(Contains(error, part)) << error;
        EXPECT_EQ(s.ToJson(), before.ToJson())
            << c.option << ": nothing changes, the good override before it included";
    }
}

TEST(ServiceSettingsTest, SettingsRoundTripThroughTheirJson) {
    ServiceSettings s;
    std::string error;
    // The seed is the largest 64-bit unsigned value, 2^64 - 1. A double cannot hold it and would
    // round it to 2^64, so it survives only if it stays an integer all the way.
    ASSERT_TRUE(s.ApplyOverrides({"seed=18446744073709551615", "ads.displayFailureRate=0.125",
                                  "cloud.dependencyStatus=updateRequired", "ads.consent=none"},
                                 error));
    ServiceSettings back;
    ASSERT_TRUE(ServiceSettings::FromJson(s.ToJson(), "test", back, error)) << error;
    EXPECT_EQ(back.ToJson(), s.ToJson());
    // Checked directly as well, because two equal texts would not reveal a value that was already
    // lost when the first one was written.
    EXPECT_EQ(back.seed, 18446744073709551615ull);
    EXPECT_EQ(back.cloud.dependencyStatus, DependencyStatus::UnavailableUpdateRequired);
}

} // namespace
