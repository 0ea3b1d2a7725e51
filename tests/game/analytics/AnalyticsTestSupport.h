/*
 * Lets a test see both the order and the content of analytics calls. Each journalled service first
 * adds a line to a vector shared by all three, then passes the call on to AnalyticsFileService,
 * which keeps the full record. A test reads the order from the journal and the types and values
 * from the records. The fixture owns the journal and the world, while the services are handed over
 * to engine::Services and looked up again by id. Time moves only when a test steps the world.
 */
#pragma once
// Helpers for the analytics and cloud tests: the three analytics stand-ins in memory, with one
// journal across them so the order of calls between services shows; a world whose frames advance
// in exact binary steps; and a private data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/AnalyticsFileService.h"
#include "engine/services/Services.h"
#include "support/TempDir.h"

namespace analytics_test {

namespace fs = std::filesystem;

// A value outside the listed ones falls through to "?", so the journal would show "B adEvent ?"
// and the comparison would fail visibly.
inline const char* BAdTypeName(engine::AnalyticsBAdType t) {
    switch (t) {
    case engine::AnalyticsBAdType::RewardedVideo:
        return "rewardedVideo";
    case engine::AnalyticsBAdType::Interstitial:
        return "interstitial";
    case engine::AnalyticsBAdType::Banner:
        return "banner";
    case engine::AnalyticsBAdType::AppOpen:
        return "appOpen";
    }
    return "?";
}

// There is no app-open name here, so an app-open impression reported to C as an interstitial also
// reads that way in the journal.
inline const char* CAdTypeName(engine::AnalyticsCAdType t) {
    switch (t) {
    case engine::AnalyticsCAdType::Interstitial:
        return "interstitial";
    case engine::AnalyticsCAdType::Reward:
        return "reward";
    case engine::AnalyticsCAdType::Banner:
        return "banner";
    }
    return "?";
}

// An in-memory analytics stand-in that also writes one short line per call into a shared journal:
// "A logEvent ad_impression", "C adEvent interstitial", "B namedEvent interstitialAdShown".
class JournalAnalytics : public engine::AnalyticsFileService {
public:
    // In journal(journal) the outer name is the member and the inner one the parameter. The member
    // is a reference, so nothing is copied and the lines reach the caller's vector.
    JournalAnalytics(engine::AnalyticsServiceId id, std::vector<std::string>& journal)
        : AnalyticsFileService(id, {}), journal(journal) {}

    // The line is noted before the base class runs, here and in the other overrides, so the
    // journal follows the order in which calls begin. The default argument is repeated because
    // defaults go by the static type of the caller's expression, not by the override that runs.
    void LogEvent(const std::string& name, const engine::AnalyticsParameters& p = {}) override {
        Note("logEvent " + name);
        AnalyticsFileService::LogEvent(name, p);
    }
    void SetCollectionEnabled(bool enabled) override {
        Note("setCollectionEnabled");
        AnalyticsFileService::SetCollectionEnabled(enabled);
    }
    void SetUserId(const std::string& userId) override {
        Note("setUserId");
        AnalyticsFileService::SetUserId(userId);
    }
    void SetSessionTimeout(int64_t seconds) override {
        Note("setSessionTimeout");
        AnalyticsFileService::SetSessionTimeout(seconds);
    }
    void SetConsent(const engine::AnalyticsConsentMap& consent) override {
        Note("setConsent");
        AnalyticsFileService::SetConsent(consent);
    }
    void Initialize() override {
        Note("initialize");
        AnalyticsFileService::Initialize();
    }
    // Noted when the question is asked, not when it is answered; the callback is moved on to the
    // base class, which gives the answer.
    void RequestTrackingAuthorization(std::function<void(engine::TrackingAuthorization)> done) override {
        Note("requestTrackingAuthorization");
        AnalyticsFileService::RequestTrackingAuthorization(std::move(done));
    }
    void SubscribeAdImpressions() override {
        Note("subscribeAdImpressions");
        AnalyticsFileService::SubscribeAdImpressions();
    }
    // Fields and the merge flag stay out of the journal; a test that cares about them reads the
    // record.
    void NamedEvent(const std::string& name, const engine::AnalyticsParameters& f = {},
                    bool merge = false) override {
        Note("namedEvent " + name);
        AnalyticsFileService::NamedEvent(name, f, merge);
    }
    // B's form of AdEvent. The overload for C further down is told apart by its first parameter,
    // an ad type in place of an action.
    void AdEvent(engine::AnalyticsBAdAction action, engine::AnalyticsBAdType adType,
                 const std::string& sdkName, const std::string& placement,
                 const engine::AnalyticsParameters& f = {}, bool merge = false) override {
        Note(std::string("adEvent ") + BAdTypeName(adType));
        AnalyticsFileService::AdEvent(action, adType, sdkName, placement, f, merge);
    }
    void CustomEvent(const std::string& name, const engine::AnalyticsTextParameters& p = {}) override {
        Note("customEvent " + name);
        AnalyticsFileService::CustomEvent(name, p);
    }
    void AdEvent(engine::AnalyticsCAdType adType, const std::string& provider, const std::string& adUnitName,
                 double revenue) override {
        Note(std::string("adEvent ") + CAdTypeName(adType));
        AnalyticsFileService::AdEvent(adType, provider, adUnitName, revenue);
    }

private:
    // The service's own name goes in front, so "initialize" noted by service B becomes "B
    // initialize" and equal calls to different services stay distinct.
    void Note(const std::string& what) {
        journal.push_back(std::string(engine::AnalyticsServiceName(Id())) + " " + what);
    }
    // One vector for all the services, owned by whoever created them; it must stay alive for as
    // long as calls can arrive.
    std::vector<std::string>& journal;
};

// Each analytics test's own data folder.
struct TempDir : testsupport::TempDir {
    TempDir() : testsupport::TempDir("tollvane-analytics") {}
};

// In-memory preferences, the three journalled analytics services and a world with the main-thread
// dispatcher hooked in. Call InstallAnalytics again after replacing the services (UseStandIns).
class AnalyticsFixture : public ::testing::Test {
protected:
    static constexpr float FRAME = 0.125f; // exact in binary: latencies land on known frames

    // The world must exist before the dispatcher can be attached to it.
    void SetUp() override {
        engine::PlayerPrefs::OpenInMemory();
        world = std::make_unique<engine::World>();
        engine::Services::Dispatcher().Attach(*world);
        InstallAnalytics();
    }
    // Reverse of SetUp: the dispatcher lets go of the world before the world is destroyed.
    void TearDown() override {
        engine::Services::Dispatcher().Detach();
        world.reset();
    }

    // Puts in new service objects with empty records. The journal is not cleared, so lines from
    // before remain until the test clears them.
    void InstallAnalytics() {
        using engine::AnalyticsServiceId;
        for (AnalyticsServiceId id : {AnalyticsServiceId::A, AnalyticsServiceId::B, AnalyticsServiceId::C})
            engine::Services::SetAnalytics(id, std::make_unique<JournalAnalytics>(id, journal));
    }

    // The cast gives access to Records and ClearRecords. On a reference it throws std::bad_cast if
    // the installed service is of another class.
    static engine::AnalyticsFileService& Service(engine::AnalyticsServiceId id) {
        return dynamic_cast<engine::AnalyticsFileService&>(engine::Services::Analytics(id));
    }
    // Returns the live list, not a copy: later calls to the service show in it, and may invalidate
    // references to its elements.
    static const std::vector<engine::AnalyticsRecord>& A() {
        return Service(engine::AnalyticsServiceId::A).Records();
    }
    static const std::vector<engine::AnalyticsRecord>& B() {
        return Service(engine::AnalyticsServiceId::B).Records();
    }
    static const std::vector<engine::AnalyticsRecord>& C() {
        return Service(engine::AnalyticsServiceId::C).Records();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world->Step(FRAME);
    }
    // Adding 0.5 before the cast rounds to the nearest frame: 3 seconds is 3 / 0.125 = 24, then
    // 24.5, cut to 24 frames. Anything under half a frame gives none.
    void Run(double seconds) { Frames(static_cast<int>(seconds / FRAME + 0.5)); }

    std::vector<std::string> journal;
    std::unique_ptr<engine::World> world;
};

} // namespace analytics_test
