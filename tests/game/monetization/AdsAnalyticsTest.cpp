// What the advertising manager hands to analytics: the consent decision and the impression-revenue
// subscription in the ready sequence, and every paid impression (interstitials also counted apart).
#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "AdsFixture.h"
#include "engine/services/IAnalyticsService.h"

namespace {

// Records what reaches one analytics service, and writes each call to the log so that its place
// among the manager's own log lines shows.
class RecordingAnalytics : public engine::IAnalyticsService {
public:
    // The list is borrowed, not owned: several recorders append to the same one, so their calls
    // stay in one common order.
    explicit RecordingAnalytics(engine::AnalyticsServiceId serviceId, std::vector<std::string>* sink)
        : id(serviceId), calls(sink) {}
    engine::AnalyticsServiceId Id() const override { return id; }
    // The parameters are dropped here and in NamedEvent(), so these tests prove which events are
    // sent and in what order, not what they carry.
    void LogEvent(const std::string& name, const engine::AnalyticsParameters&) override {
        Note("LogEvent " + name);
    }
    void SubscribeAdImpressions() override { Note("SubscribeAdImpressions"); }
    void NamedEvent(const std::string& name, const engine::AnalyticsParameters&, bool) override {
        Note("NamedEvent " + name);
    }

private:
    // The same line goes to the list, for exact matches and counts, and to the log, for order
    // among the manager's lines. An example is "analytics B NamedEvent interstitialAdShown".
    void Note(const std::string& what) {
        std::string line = std::string("analytics ") + engine::AnalyticsServiceName(id) + " " + what;
        calls->push_back(line);
        engine::Log::Info(line);
    }
    engine::AnalyticsServiceId id;
    std::vector<std::string>* calls;
};

// Puts a recorder in place of each of the three analytics services before a test boots the
// manager, so the calls of the ready sequence are caught as well.
class AdsAnalyticsTest : public AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        for (auto id :
             {engine::AnalyticsServiceId::A, engine::AnalyticsServiceId::B, engine::AnalyticsServiceId::C})
            engine::Services::SetAnalytics(id, std::make_unique<RecordingAnalytics>(id, &calls));
    }
    static std::vector<std::string> Lines(const engine::LogCapture& log) {
        std::vector<std::string> out;
        for (const auto& e : log.Entries())
            out.push_back(e.text);
        return out;
    }
    // Gives the position of the first line containing the fragment, or -1. Callers must rule out
    // -1 before they use the result as an index.
    static long IndexOf(const std::vector<std::string>& lines, const std::string& fragment) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(fragment) != std::string::npos) return static_cast<long>(i);
        return -1;
    }
    // The character is taken as unsigned because tolower is undefined for negative values, which a
    // plain char may hold.
    static std::string Lower(std::string s) {
        std::transform(s.begin(), s.end(), s.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        return s;
    }
    // Stands in for the SDK's notice of a paid impression. Apart from the unit and the label, the
    // formats send the same data, so a difference in the reports comes from the format.
    void FireRevenue(engine::AdFormatEvents& events, const char* unit, const char* label) {
        events.revenuePaid.Invoke(unit, engine::AdInfo{unit, label, "Northwind Media", "", 0.0125});
    }
    std::vector<std::string> calls;
};

TEST_F(AdsAnalyticsTest, ReadySequenceHandsOverConsentThenSubscribesImpressionsBeforeTheFormats) {
    // Consent was asked for and refused. The two values differ, so the test would notice if they
    // were passed on in each other's place.
    ads->consentSet = true;
    ads->consentGiven = false;
    // Must exist before Boot(), since the lines being examined are written during it.
    engine::LogCapture log;
    Boot();
    std::vector<std::string> lines = Lines(log);

    long cmp = IndexOf(lines, "isCMPShowed");
    long granted = IndexOf(lines, "isGranted");
    long subscribe = IndexOf(lines, "analytics B SubscribeAdImpressions");
    long formats = IndexOf(lines, "InitializeAppOpenAds");
    // These stop the test when a line is missing. Otherwise -1 would pass as "earlier" in the
    // comparisons below, and would become a huge index in the casts.
    ASSERT_GE(cmp, 0);
    ASSERT_GE(granted, 0);
    ASSERT_GE(subscribe, 0);
    EXPECT_NE(Lower(lines[static_cast<size_t>(cmp)]).find("true"), std::string::npos);
    EXPECT_NE(Lower(lines[static_cast<size_t>(granted)]).find("false"), std::string::npos);
    EXPECT_LT(cmp, subscribe);
    EXPECT_LT(subscribe, formats);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "analytics B SubscribeAdImpressions"), 1);
}

TEST_F(AdsAnalyticsTest, EveryPaidImpressionIsReportedAndInterstitialsAreAlsoCounted) {
    Boot();
    // Drops what the boot itself reported. The list is then copied and cleared after each
    // impression, so each copy holds the calls of one format.
    calls.clear();
    FireRevenue(ads->interstitial, AdsMagager::InterstitialAdUnitId, "INTER");
    std::vector<std::string> inter = calls;
    calls.clear();
    FireRevenue(ads->appOpen, AdsMagager::AppOpenAdUnitId, "APPOPEN");
    std::vector<std::string> appOpen = calls;
    calls.clear();
    FireRevenue(ads->rewarded, AdsMagager::RewardedAdUnitId, "REWARDED");
    std::vector<std::string> rewarded = calls;

    auto has = [](const std::vector<std::string>& v, const std::string& s) {
        return std::find(v.begin(), v.end(), s) != v.end();
    };
    for (const auto* v : {&inter, &appOpen, &rewarded})
        EXPECT_TRUE(has(*v, "analytics A LogEvent ad_impression"));
    EXPECT_TRUE(has(inter, "analytics B NamedEvent interstitialAdShown"));
    EXPECT_FALSE(has(appOpen, "analytics B NamedEvent interstitialAdShown"));
    EXPECT_FALSE(has(rewarded, "analytics B NamedEvent interstitialAdShown"));
    // The impression first, then the interstitial count.
    auto impression = std::find(inter.begin(), inter.end(), "analytics A LogEvent ad_impression");
    // If this were not found it would be the end of the list, and the order check below would
    // still pass. The check for the interstitial count above covers that case.
    auto shown = std::find(inter.begin(), inter.end(), "analytics B NamedEvent interstitialAdShown");
    EXPECT_LT(impression, shown);
}

} // namespace
