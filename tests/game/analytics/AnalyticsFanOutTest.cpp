// The analytics facade: what a verdict and each kind of paid impression send to services A, B and
// C, in which order and with which types; the start-up of services B and C; the single instance.
#include <string>
#include <vector>

#include "AnalyticsTestSupport.h"
#include "engine/services/AdsStandIn.h"
#include "game/analytics/AnalyticManager.h"
#include "game/analytics/EventAnalytics.h"
#include "game/analytics/ProgressionAnalytics.h"
#include "game/monetization/AdsMagager.h"

using analytics_test::AnalyticsFixture;
using engine::AnalyticsParameter;
using engine::AnalyticsParameters;
using engine::AnalyticsRecord;
using engine::AnalyticsValue;
using Strings = std::vector<std::string>;

namespace {

// Names and types of a record's parameters, "name:type=value", for whole-list comparisons.
Strings Shape(const AnalyticsParameters& ps) {
    Strings out;
    // The type is part of each entry, so a number sent as text cannot pass for a number: client 17
    // sent as text gives "client:string=17", and any other type name makes the comparison fail.
    for (const AnalyticsParameter& p : ps)
        out.push_back(p.name + ":" + p.value.TypeName() + "=" + p.value.ToString());
    return out;
}

// Drives the static calls of AnalyticManager directly, without an advertising manager, on top of
// the journal and the three recording services of the base fixture.
class AnalyticsFanOutTest : public AnalyticsFixture {
protected:
    // What the advertising manager does on a revenue-paid notification of each format.
    void Impression(const std::string& format, double revenue = 0.0125,
                    const std::string& network = "Bluefin Ads",
                    const std::string& unit = "3f9c1e7a52b08d46") {
        AnalyticManager::ReportAdImpression(revenue, network, unit, format);
        // The marker is a separate call made after the report, and only for the exact label
        // "INTER". It therefore closes that format's sequence, and no other format gets these two
        // lines.
        if (format == "INTER") AnalyticManager::SendInterstitialAdShown();
    }
};

// One verdict is sent in three forms. C gets everything as text, B keeps the bool and a 32-bit
// integer, and A gets the bool as "True" or "False" and the integer widened to 64 bits. The
// journal checks the order across services; the records check the content within each one.
TEST_F(AnalyticsFanOutTest, AVerdictGoesToCThenBThenAEachInItsOwnTypes) {
    struct Case {
        std::string button;
        bool correct;
        int client;
        std::string correctText;
        std::string clientText;
    };
    // The client numbers cover a negative value and 2147483647, the largest 32-bit signed integer,
    // which must arrive unchanged both as text and in the 64-bit form.
    for (const Case& c :
         {Case{"Pass", true, 17, "True", "17"}, Case{"Kill", false, 3, "False", "3"},
          Case{"Kill", true, -42, "True", "-42"}, Case{"Pass", false, 2147483647, "False", "2147483647"}}) {
        SCOPED_TRACE(c.button + " " + c.correctText + " " + c.clientText);
        // Journal and records both pile up over the passes of this loop, so both are emptied.
        // Without that, the second case would find six journal lines and two records per service.
        journal.clear();
        for (auto id :
             {engine::AnalyticsServiceId::A, engine::AnalyticsServiceId::B, engine::AnalyticsServiceId::C})
            Service(id).ClearRecords();

        AnalyticManager::SendClientEvent(c.button, c.correct, c.client);

        EXPECT_EQ(journal, (Strings{"C customEvent clientEvent", "B namedEvent clientEvent",
                                    "A logEvent clientEvent"}));
        // ASSERT rather than EXPECT: the next check indexes element 0, which must not be reached
        // with an empty list.
        ASSERT_EQ(C().size(), 1u);
        EXPECT_EQ(Shape(C()[0].parameters),
                  (Strings{"button:string=" + c.button, "correct:string=" + c.correctText,
                           "client:string=" + c.clientText}));
        ASSERT_EQ(B().size(), 1u);
        EXPECT_EQ(B()[0].parameters, (AnalyticsParameters{{"button", AnalyticsValue::Text(c.button)},
                                                          {"correct", AnalyticsValue::Bool(c.correct)},
                                                          {"client", AnalyticsValue::Int32(c.client)}}));
        // The merge flag is recorded among the call's arguments, apart from the event's own
        // parameters, so the list comparison above does not cover it.
        EXPECT_EQ(*B()[0].Argument("merge"), AnalyticsValue::Bool(false));
        ASSERT_EQ(A().size(), 1u);
        EXPECT_EQ(A()[0].parameters, (AnalyticsParameters{{"button", AnalyticsValue::Text(c.button)},
                                                          {"correct", AnalyticsValue::Text(c.correctText)},
                                                          {"client", AnalyticsValue::Int64(c.client)}}));
    }
}

// A always comes first, then C, then B, but the ad types differ between them: an app-open ad is an
// interstitial to C and has a type of its own with B. App-open and banner impressions also give C
// a custom event before its ad event, while a rewarded one has none. The last two lines of "INTER"
// come from the marker call in Impression, not from the report itself.
TEST_F(AnalyticsFanOutTest, EachImpressionFormatProducesItsOwnSequenceAcrossTheServices) {
    struct Case {
        std::string format;
        Strings sequence;
    };
    const std::vector<Case> cases = {
        {"INTER",
         {"A logEvent ad_impression", "C adEvent interstitial", "B adEvent interstitial",
          "C customEvent interstitialAdShown", "B namedEvent interstitialAdShown"}},
        {"APPOPEN",
         {"A logEvent ad_impression", "C customEvent appOpenAdShown", "C adEvent interstitial",
          "B adEvent appOpen"}},
        {"REWARDED", {"A logEvent ad_impression", "C adEvent reward", "B adEvent rewardedVideo"}},
        {"BANNER",
         {"A logEvent ad_impression", "C customEvent bannerAdShown", "C adEvent banner", "B adEvent banner"}},
        // Labels are compared exactly: another spelling is not one of the three formats.
        {"inter",
         {"A logEvent ad_impression", "C customEvent bannerAdShown", "C adEvent banner", "B adEvent banner"}},
        {"",
         {"A logEvent ad_impression", "C customEvent bannerAdShown", "C adEvent banner", "B adEvent banner"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("format \"" + c.format + "\"");
        // Only the journal is compared here, so the services' records may go on growing from case
        // to case.
        journal.clear();
        Impression(c.format);
        EXPECT_EQ(journal, c.sequence);
    }
}

TEST_F(AnalyticsFanOutTest, AdImpressionCarriesSixTypedParametersInOrderAndAlwaysUsd) {
    // The empty network name must go through as empty text, neither dropped from the list nor
    // replaced.
    for (const std::string network : {"Bluefin Ads", "Kestrel Network", ""}) {
        Service(engine::AnalyticsServiceId::A).ClearRecords();
        // The revenue 0.75 is exact in binary, so comparing doubles for equality is sound here.
        AnalyticManager::ReportAdImpression(0.75, network, "a81d4c6e09f3b275", "APPOPEN");
        ASSERT_EQ(A().size(), 1u);
        EXPECT_EQ(A()[0].event, "ad_impression");
        EXPECT_EQ(A()[0].parameters,
                  (AnalyticsParameters{{"ad_platform", AnalyticsValue::Text(AnalyticManager::AD_PLATFORM)},
                                       {"ad_source", AnalyticsValue::Text(network)},
                                       {"ad_unit_name", AnalyticsValue::Text("a81d4c6e09f3b275")},
                                       {"ad_format", AnalyticsValue::Text("APPOPEN")},
                                       {"value", AnalyticsValue::Double(0.75)},
                                       {"currency", AnalyticsValue::Text("USD")}}));
    }
}

// The same impression is laid out differently by the two services: B takes the revenue as an event
// parameter beside its arguments, C takes it as one of the arguments. The type numbers are the
// recorded integers of each service's own ad type. "MREC" is none of the three named formats and
// gets the banner types, 6 for B and 2 for C.
TEST_F(AnalyticsFanOutTest, AdEventsOfBAndCCarryTheServedAdAndItsRevenue) {
    struct Case {
        std::string format;
        int bType;
        int cType;
    };
    for (const Case& c :
         {Case{"INTER", 4, 0}, Case{"APPOPEN", 7, 0}, Case{"REWARDED", 2, 1}, Case{"MREC", 6, 2}}) {
        SCOPED_TRACE(c.format);
        Service(engine::AnalyticsServiceId::B).ClearRecords();
        Service(engine::AnalyticsServiceId::C).ClearRecords();
        // Called directly instead of through Impression, because for "INTER" the marker event
        // would then be the last record, and back() below would no longer find the ad event.
        AnalyticManager::ReportAdImpression(1.0e-4, "Kestrel Network", "5be20f97c4a1d638", c.format);

        const AnalyticsRecord& b = B().back();
        EXPECT_EQ(b.call, "adEvent");
        EXPECT_EQ(b.arguments, (AnalyticsParameters{{"action", AnalyticsValue::Int32(4)},
                                                    {"adType", AnalyticsValue::Int32(c.bType)},
                                                    {"sdkName", AnalyticsValue::Text("Kestrel Network")},
                                                    {"placement", AnalyticsValue::Text("5be20f97c4a1d638")},
                                                    {"merge", AnalyticsValue::Bool(false)}}));
        EXPECT_EQ(b.parameters, (AnalyticsParameters{{"revenue", AnalyticsValue::Double(1.0e-4)}}));

        // For "APPOPEN" and "MREC" C already holds a custom event from the same report, so the ad
        // event is the last record, not the first.
        const AnalyticsRecord& cc = C().back();
        EXPECT_EQ(cc.call, "adEvent");
        EXPECT_EQ(cc.arguments, (AnalyticsParameters{{"adType", AnalyticsValue::Int32(c.cType)},
                                                     {"provider", AnalyticsValue::Text("Kestrel Network")},
                                                     {"adUnitName", AnalyticsValue::Text("5be20f97c4a1d638")},
                                                     {"revenue", AnalyticsValue::Double(1.0e-4)}}));
    }
}

TEST_F(AnalyticsFanOutTest, MarkerEventsCarryNoParametersAndAnImpressionIsLogged) {
    // The capture has to exist before the impression is reported, since it is the report that
    // writes the line looked for below.
    engine::LogCapture log;
    Impression("INTER", 0.5, "Bluefin Ads", "3f9c1e7a52b08d46");
    // C must hold at least the ad event and the marker after it; the check also guards back()
    // against an empty list.
    ASSERT_GE(C().size(), 2u);
    EXPECT_EQ(C().back().event, "interstitialAdShown");
    EXPECT_TRUE(C().back().parameters.empty());
    EXPECT_EQ(B().back().event, "interstitialAdShown");
    EXPECT_TRUE(B().back().parameters.empty());
    EXPECT_TRUE(log.Contains("0.5"));
    EXPECT_TRUE(log.Contains("Bluefin Ads"));
    EXPECT_TRUE(log.Contains("3f9c1e7a52b08d46"));
    EXPECT_TRUE(log.Contains("INTER"));
}

// Adding the components must not call any service by itself; the calls come once the world steps.
// The expected journal has no authorization request, so this is the path with the iPhone flag off.
TEST_F(AnalyticsFanOutTest, ServicesBAndCStartOnTheAdaptersFirstFrame) {
    engine::GameObject* go = world->CreateGameObject("Analytics");
    go->AddComponent<AnalyticManager>();
    go->AddComponent<ProgressionAnalytics>();
    go->AddComponent<EventAnalytics>();
    EXPECT_TRUE(journal.empty()) << "nothing before the first frame";
    Frames(1);
    EXPECT_EQ(journal, (Strings{"B initialize", "C initialize"}));
    // Four more frames must leave the journal at its two lines, so start-up is not repeated per
    // frame.
    Frames(4);
    EXPECT_EQ(journal.size(), 2u) << "once";
}

TEST_F(AnalyticsFanOutTest, OnTheIPhoneServiceBStartsOnlyAfterTheTrackingAnswer) {
    // The flag selects the path that asks for tracking authorization first. It is set before the
    // component's first frame, which is when the choice shows.
    ProgressionAnalytics::isIPhonePlatform = true;
    world->CreateGameObject("Analytics")->AddComponent<ProgressionAnalytics>();
    Frames(1);
    EXPECT_EQ(journal, (Strings{"B requestTrackingAuthorization"}));
    // Between the request and its answer B must stay uninitialized, which is why the two frames
    // are stepped and checked one at a time.
    EXPECT_FALSE(Service(engine::AnalyticsServiceId::B).IsInitialized());
    Frames(1); // the answer comes on the main thread at the next dispatch
    EXPECT_EQ(journal, (Strings{"B requestTrackingAuthorization", "B initialize"}));
}

// No component is created and no frame is run. The three lines, one per service, come from the
// static call alone, while B is still not initialized.
TEST_F(AnalyticsFanOutTest, ReportsDoNotWaitForTheServicesToStart) {
    AnalyticManager::SendClientEvent("Pass", true, 1);
    EXPECT_EQ(journal.size(), 3u);
    EXPECT_FALSE(Service(engine::AnalyticsServiceId::B).IsInitialized());
}

TEST_F(AnalyticsFanOutTest, ALaterManagerDestroysItsOwnObjectAndTheFirstSurvivesSceneLoads) {
    engine::GameObject* first = world->CreateGameObject("Analytics");
    AnalyticManager* kept = first->AddComponent<AnalyticManager>();
    // Held through a Ref because the object is expected to be destroyed: the handle then tests
    // false, where a plain pointer could not tell.
    engine::Ref<engine::GameObject> second = world->CreateGameObject("Analytics (2)");
    second->AddComponent<AnalyticManager>();
    Frames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(AnalyticManager::Instance(), kept);
    // The scene is loaded with a builder that creates nothing, so the instance can only still be
    // there if its object was carried across the load.
    world->LoadScene([](engine::World&) {});
    EXPECT_EQ(AnalyticManager::Instance(), kept);
}

// The advertising manager's rewarded impression, through the ad SDK stand-in, reaches all three.
TEST_F(AnalyticsFanOutTest, ARewardedViewFromTheAdSdkReachesTheThreeServices) {
    engine::ServiceSettings settings;
    // Full fill and no failures take chance out of the ad load, so the sequence expected below is
    // the same on each run.
    settings.ads.fillRate = 1;
    settings.ads.failureRate = 0;
    settings.ads.consent = engine::ConsentDecision::Granted;
    engine::Services::UseStandIns(settings);
    InstallAnalytics();

    AdsMagager* ads = world->CreateGameObject("Boot")->AddComponent<AdsMagager>();
    ads->Init([] {});
    Run(3); // initialization and the rewarded load
    EXPECT_EQ(B().front().call, "subscribeAdImpressions");
    // Drops the start-up calls, leaving only what the rewarded view itself causes.
    journal.clear();
    ads->ShowRewardedAd("DoubledMoneyReward");
    // The two extra seconds are 16 frames beyond the overlay's length, time for the closing and
    // revenue notifications to arrive.
    Run(settings.ads.overlaySeconds + 2);

    EXPECT_EQ(journal, (Strings{"A logEvent ad_impression", "C adEvent reward", "B adEvent rewardedVideo"}));
    // The test does not set the network name, so it is read from A's event and then required to
    // match what C was given.
    const std::string network = A().back().Parameter("ad_source")->ToString();
    EXPECT_FALSE(network.empty());
    EXPECT_EQ(C().back().Argument("provider")->ToString(), network);
    EXPECT_EQ(*A().back().Parameter("ad_unit_name"), AnalyticsValue::Text(AdsMagager::RewardedAdUnitId));
}

} // namespace
