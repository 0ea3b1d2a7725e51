#pragma once
// An analytics service. The game reports to three (A: the cloud family's analytics, B and C), each
// with its own event model; every service offers the same operations and does nothing for those it
// does not have.
//   A: LogEvent with typed parameters; collection, user id, session time-out, consent.
//   B: Initialize, RequestTrackingAuthorization, SubscribeAdImpressions, NamedEvent, AdEvent(B).
//   C: Initialize, CustomEvent with text parameters, AdEvent(C).
// Main thread only; nothing is confirmed to the caller.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

enum class AnalyticsServiceId { A, B, C };
const char* AnalyticsServiceName(AnalyticsServiceId id); // "A", "B", "C"

// A typed value. Built through the named constructors so a text never silently becomes a bool.
class AnalyticsValue {
public:
    static AnalyticsValue Text(std::string v) { return AnalyticsValue(Data(std::move(v))); }
    static AnalyticsValue Int32(int32_t v) { return AnalyticsValue(Data(v)); }
    static AnalyticsValue Int64(int64_t v) { return AnalyticsValue(Data(v)); }
    static AnalyticsValue Double(double v) { return AnalyticsValue(Data(v)); }
    static AnalyticsValue Bool(bool v) { return AnalyticsValue(Data(v)); }

    // "string", "int32", "int64", "double" or "bool".
    const char* TypeName() const;
    bool IsText() const { return std::holds_alternative<std::string>(data); }
    const std::string* TextOrNull() const { return std::get_if<std::string>(&data); }
    // Text as is; numbers in decimal; bools "True"/"False".
    std::string ToString() const;

    using Data = std::variant<std::string, int32_t, int64_t, double, bool>;
    const Data& Raw() const { return data; }
    bool operator==(const AnalyticsValue&) const = default;

private:
    explicit AnalyticsValue(Data d) : data(std::move(d)) {}
    Data data;
};

struct AnalyticsParameter {
    std::string name;
    AnalyticsValue value;
    bool operator==(const AnalyticsParameter&) const = default;
};
using AnalyticsParameters = std::vector<AnalyticsParameter>;
// Service C's parameters: text keys to text values, in insertion order.
using AnalyticsTextParameters = std::vector<std::pair<std::string, std::string>>;

// Consent types and statuses of service A, with the service's own numbers.
enum class AnalyticsConsentType : int {
    AdStorage = 0,
    AnalyticsStorage = 1,
    AdUserData = 2,
    AdPersonalization = 3
};
enum class AnalyticsConsentStatus : int { Granted = 0, Denied = 1 };
// Applied in the order given.
using AnalyticsConsentMap = std::vector<std::pair<AnalyticsConsentType, AnalyticsConsentStatus>>;
const char* AnalyticsConsentTypeName(AnalyticsConsentType t);     // "ad_storage", "analytics_storage", ...
const char* AnalyticsConsentStatusName(AnalyticsConsentStatus s); // "granted", "denied"

// Service B's ad event values, as that service publishes them.
enum class AnalyticsBAdAction : int { RewardReceived = 4 };
enum class AnalyticsBAdType : int { RewardedVideo = 2, Interstitial = 4, Banner = 6, AppOpen = 7 };
// Service C's ad types.
enum class AnalyticsCAdType : int { Interstitial = 0, Reward = 1, Banner = 2 };

// Outcomes of service B's tracking-authorization request.
enum class TrackingAuthorization { NotDetermined, Restricted, Denied, Authorized };

class IAnalyticsService {
public:
    virtual ~IAnalyticsService() = default;

    virtual AnalyticsServiceId Id() const = 0;

    // A
    virtual void LogEvent(const std::string& name, const AnalyticsParameters& parameters = {}) {
        (void)name, (void)parameters;
    }
    virtual void SetCollectionEnabled(bool enabled) { (void)enabled; }
    virtual void SetUserId(const std::string& userId) { (void)userId; }
    virtual void SetSessionTimeout(int64_t seconds) { (void)seconds; }
    virtual void SetConsent(const AnalyticsConsentMap& consent) { (void)consent; }

    // B and C
    virtual void Initialize() {}

    // B
    // `done` runs on the main thread with the player's answer (the request is made on iPhones only).
    virtual void RequestTrackingAuthorization(std::function<void(TrackingAuthorization)> done) { (void)done; }
    virtual void SubscribeAdImpressions() {}
    virtual void NamedEvent(const std::string& name, const AnalyticsParameters& fields = {},
                            bool merge = false) {
        (void)name, (void)fields, (void)merge;
    }
    virtual void AdEvent(AnalyticsBAdAction action, AnalyticsBAdType adType, const std::string& sdkName,
                         const std::string& placement, const AnalyticsParameters& fields = {},
                         bool merge = false) {
        (void)action, (void)adType, (void)sdkName, (void)placement, (void)fields, (void)merge;
    }

    // C
    virtual void CustomEvent(const std::string& name, const AnalyticsTextParameters& parameters = {}) {
        (void)name, (void)parameters;
    }
    virtual void AdEvent(AnalyticsCAdType adType, const std::string& provider, const std::string& adUnitName,
                         double revenue) {
        (void)adType, (void)provider, (void)adUnitName, (void)revenue;
    }
};

} // namespace engine
