// The analytics stand-in: one JSON line per call, with the service, the call, typed parameters and
// the local time, appended to the service's own file; the latest calls kept in memory.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ServicesTestSupport.h"
#include "engine/services/AnalyticsFileService.h"
#include "engine/services/ManualClock.h"

using namespace engine;
using services_test::ReadLines;
using services_test::TempDir;

namespace {

class AnalyticsFileServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed clock makes whole lines comparable. The last value is the offset from UTC in
        // minutes: 60 appears as +01:00 in the expected text.
        Services::SetClock(std::make_unique<ManualClock>(LocalDateTime{2024, 3, 4, 10, 0, 5, 60}));
    }
    // Opens the same path each time for a given service, so a second call within a test stands for
    // the next run of the program. The directory belongs to the fixture, which googletest creates
    // anew for each test.
    std::unique_ptr<AnalyticsFileService> Open(AnalyticsServiceId id) {
        return std::make_unique<AnalyticsFileService>(id, dir / AnalyticsFileService::FileName(id));
    }
    TempDir dir;
};

TEST_F(AnalyticsFileServiceTest, EachCallIsOneJsonLineWithTypedValues) {
    // The shared start of each line, with its brace left open for the cases to close. Lines are
    // compared as text, so the order of the keys counts: time, service, call, event, arguments,
    // parameters.
    const std::string T = R"({"time":"2024-03-04T10:00:05+01:00",)";
    struct Case {
        AnalyticsServiceId id;
        std::function<void(IAnalyticsService&)> call;
        std::string line;
    };
    const std::vector<Case> cases = {
        {AnalyticsServiceId::A,
         [](IAnalyticsService& s) {
             // The type follows how the value was made, not how it looks: the text "True" stays a
             // string. A call without parameters, as in the next case, still writes an empty list.
             s.LogEvent("clientEvent", {{"button", AnalyticsValue::Text("Pass")},
                                        {"correct", AnalyticsValue::Text("True")},
                                        {"client", AnalyticsValue::Int64(12)}});
         },
         T + R"("service":"A","call":"logEvent","event":"clientEvent","parameters":[)"
             R"({"name":"button","type":"string","value":"Pass"},{"name":"correct","type":"string","value":"True"},)"
             R"({"name":"client","type":"int64","value":12}]})"},
        {AnalyticsServiceId::A, [](IAnalyticsService& s) { s.LogEvent("login"); },
         T + R"("service":"A","call":"logEvent","event":"login","parameters":[]})"},
        {AnalyticsServiceId::A,
         [](IAnalyticsService& s) {
             // Consent types and statuses are written as lower-case names, not as enum numbers.
             // They are arguments of the call, so this line has neither an event nor a parameter
             // list.
             s.SetConsent({{AnalyticsConsentType::AnalyticsStorage, AnalyticsConsentStatus::Denied},
                           {AnalyticsConsentType::AdStorage, AnalyticsConsentStatus::Denied}});
         },
         T + R"("service":"A","call":"setConsent","arguments":[)"
             R"({"name":"analytics_storage","type":"string","value":"denied"},)"
             R"({"name":"ad_storage","type":"string","value":"denied"}]})"},
        {AnalyticsServiceId::A, [](IAnalyticsService& s) { s.SetSessionTimeout(1800); },
         T + R"("service":"A","call":"setSessionTimeout","arguments":[{"name":"seconds","type":"int64","value":1800}]})"},
        {AnalyticsServiceId::B,
         [](IAnalyticsService& s) {
             // The call leaves out merge, yet its default of false is written as an argument. A
             // real bool gives a bare false here, unlike the text value used for service A.
             s.NamedEvent("clientEvent", {{"button", AnalyticsValue::Text("Kill")},
                                          {"correct", AnalyticsValue::Bool(false)},
                                          {"client", AnalyticsValue::Int32(-3)}});
         },
         T + R"("service":"B","call":"namedEvent","event":"clientEvent",)"
             R"("arguments":[{"name":"merge","type":"bool","value":false}],"parameters":[)"
             R"({"name":"button","type":"string","value":"Kill"},{"name":"correct","type":"bool","value":false},)"
             R"({"name":"client","type":"int32","value":-3}]})"},
        {AnalyticsServiceId::B,
         [](IAnalyticsService& s) {
             // Here the enums are written as numbers, 4 for the action and 7 for the ad type, so
             // renumbering them would change the meaning of the log.
             s.AdEvent(AnalyticsBAdAction::RewardReceived, AnalyticsBAdType::AppOpen, "Harbor Network",
                       "ao-unit", {{"revenue", AnalyticsValue::Double(0.0125)}});
         },
         T + R"("service":"B","call":"adEvent","arguments":[{"name":"action","type":"int32","value":4},)"
             R"({"name":"adType","type":"int32","value":7},{"name":"sdkName","type":"string","value":"Harbor Network"},)"
             R"({"name":"placement","type":"string","value":"ao-unit"},{"name":"merge","type":"bool","value":false}],)"
             R"("parameters":[{"name":"revenue","type":"double","value":0.0125}]})"},
        {AnalyticsServiceId::C,
         [](IAnalyticsService& s) {
             // This service takes plain string pairs, so the client number 7 is logged with the
             // type string.
             s.CustomEvent("clientEvent", {{"button", "Pass"}, {"client", "7"}});
         },
         T + R"("service":"C","call":"customEvent","event":"clientEvent","parameters":[)"
             R"({"name":"button","type":"string","value":"Pass"},{"name":"client","type":"string","value":"7"}]})"},
        {AnalyticsServiceId::C,
         [](IAnalyticsService& s) { s.AdEvent(AnalyticsCAdType::Reward, "Bluefin Ads", "rw-unit", 0.03); },
         T + R"("service":"C","call":"adEvent","arguments":[{"name":"adType","type":"int32","value":1},)"
             R"({"name":"provider","type":"string","value":"Bluefin Ads"},)"
             R"({"name":"adUnitName","type":"string","value":"rw-unit"},)"
             R"({"name":"revenue","type":"double","value":0.03}]})"},
    };
    for (const Case& c : cases) {
        // Cases of one service share a file that grows from case to case. A new object remembers
        // just its own call, hence one record in memory but a look at the last line of the file.
        auto service = Open(c.id);
        c.call(*service);
        ASSERT_EQ(service->Records().size(), 1u);
        EXPECT_EQ(service->Records()[0].ToJsonLine(), c.line);
        // The file is read while the service is still open, so a line must have reached it by the
        // time the call returns and not wait for the destructor.
        auto lines = ReadLines(service->File());
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), c.line) << "the file holds the same line as memory";
    }
}

TEST_F(AnalyticsFileServiceTest, EachServiceAppendsToItsOwnFileAcrossRuns) {
    {
        auto a = Open(AnalyticsServiceId::A);
        auto c = Open(AnalyticsServiceId::C);
        a->LogEvent("login");
        c->CustomEvent("interstitialAdShown");
    }
    // Opening an existing file must append. Had it been truncated, the login line from the first
    // block would be missing below.
    auto a = Open(AnalyticsServiceId::A); // the next run
    a->LogEvent("ad_impression", {{"value", AnalyticsValue::Double(0.5)}});
    auto lines = ReadLines(dir / "analytics_A.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["event"], "login");
    EXPECT_EQ(nlohmann::json::parse(lines[1])["event"], "ad_impression");
    auto cLines = ReadLines(dir / "analytics_C.jsonl");
    ASSERT_EQ(cLines.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(cLines[0])["service"], "C");
    // Service B was not opened in this test, so there is nothing to read for it.
    EXPECT_EQ(ReadLines(dir / "analytics_B.jsonl").size(), 0u);
}

// A crash in the middle of a line once had the next run's first event glued onto it.
TEST_F(AnalyticsFileServiceTest, ALineACrashCutShortIsDroppedAndTheNextStartsClean) {
    {
        auto a = Open(AnalyticsServiceId::A);
        a->LogEvent("login");
    }
    {
        // Written after the first service has closed, with no line break at the end, so the file
        // stops in the middle of a JSON object as an interrupted write would leave it.
        std::ofstream torn(dir / "analytics_A.jsonl", std::ios::app | std::ios::binary);
        torn << R"({"time":"2024-03-04T10:00:05","service":"A","call":"logE)";
    }
    auto a = Open(AnalyticsServiceId::A);
    a->LogEvent("ad_impression");
    auto lines = ReadLines(dir / "analytics_A.jsonl");
    // Two lines remain, login and ad_impression: reopening removes the fragment but keeps the
    // complete line before it.
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : lines)
        EXPECT_TRUE(nlohmann::json::accept(line)) << line;
    EXPECT_EQ(nlohmann::json::parse(lines[1])["event"], "ad_impression");
}

TEST_F(AnalyticsFileServiceTest, TextThatIsNotUtf8IsWrittenReplacedRatherThanThrowing) {
    auto b = Open(AnalyticsServiceId::B);
    // The byte 0xff cannot occur in UTF-8, and nlohmann's dump throws on such text by default, so
    // the service has to ask for replacement when it writes.
    b->NamedEvent(std::string("bad\xff name"));
    auto lines = ReadLines(b->File());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(nlohmann::json::accept(lines[0]));
    EXPECT_EQ(b->Records()[0].event, std::string("bad\xff name")) << "memory keeps what was sent";
}

TEST(AnalyticsValueTest, ValuesKnowTheirTypeAndReadAsTheFacadeWritesThem) {
    EXPECT_STREQ(AnalyticsValue::Bool(true).TypeName(), "bool");
    // The capitalized form is for text output; in the JSON lines a bool is written as a bare
    // lower-case true or false.
    EXPECT_EQ(AnalyticsValue::Bool(true).ToString(), "True");
    EXPECT_EQ(AnalyticsValue::Bool(false).ToString(), "False");
    EXPECT_EQ(AnalyticsValue::Int32(-12).ToString(), "-12");
    // Nine billion is beyond the 32-bit limit of 2147483647, so a value cut down on the way would
    // show.
    EXPECT_EQ(AnalyticsValue::Int64(9000000000).ToString(), "9000000000");
    EXPECT_EQ(AnalyticsValue::Double(0.25).ToString(), "0.25");
    EXPECT_NE(AnalyticsValue::Int32(1), AnalyticsValue::Int64(1)) << "the type is part of the value";
}

TEST(AnalyticsMemoryTest, WithoutAFileRecordsStayInMemory) {
    // An empty path turns the file off, while calls are still recorded in memory.
    AnalyticsFileService a(AnalyticsServiceId::A, {});
    a.SetUserId("device-1");
    ASSERT_EQ(a.Records().size(), 1u);
    EXPECT_EQ(a.Records()[0].call, "setUserId");
    // Argument gives a pointer, so it is checked with ASSERT before the next line dereferences it.
    ASSERT_NE(a.Records()[0].Argument("userId"), nullptr);
    EXPECT_EQ(a.Records()[0].Argument("userId")->ToString(), "device-1");
}

TEST_F(AnalyticsFileServiceTest, MemoryKeepsTheLatestCallsAndTheFileKeepsThemAll) {
    auto a = Open(AnalyticsServiceId::A);
    // Five times the limit forces the list to be trimmed repeatedly, and the extra 7 keeps the
    // count off a multiple of the limit.
    const int calls = static_cast<int>(5 * AnalyticsFileService::KEPT_RECORDS) + 7;
    for (int i = 0; i < calls; ++i)
        a->LogEvent("e" + std::to_string(i));
    const auto& kept = a->Records();
    // Memory holds at least KEPT_RECORDS and fewer than twice as many, which leaves room to drop
    // old records in batches instead of one with each call.
    EXPECT_GE(kept.size(), AnalyticsFileService::KEPT_RECORDS);
    EXPECT_LT(kept.size(), 2 * AnalyticsFileService::KEPT_RECORDS);
    // The oldest record kept has the number calls minus the size of the list. With a limit of 100
    // there would be 507 calls, and if 107 were kept they would run from e400 to e506.
    for (size_t i = 0; i < kept.size(); ++i)
        ASSERT_EQ(kept[i].event, "e" + std::to_string(calls - static_cast<int>(kept.size()) + static_cast<int>(i)))
            << "the latest calls, in order";
    auto lines = ReadLines(a->File());
    // Trimming applies to memory alone: the file has one line for each call and still begins with
    // e0.
    ASSERT_EQ(lines.size(), static_cast<size_t>(calls));
    EXPECT_EQ(nlohmann::json::parse(lines.front())["event"], "e0");
}

} // namespace
