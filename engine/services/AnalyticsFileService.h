#pragma once
// The stand-in for each analytics service: every call becomes one JSON line appended to the
// service's own file in the data folder ("analytics_A.jsonl", ...). The latest calls are also kept
// in memory for tests: at least KEPT_RECORDS of them, never twice as many, so a long run does not
// grow with every event it reports.
//
// One line, keys in this order ("event", "arguments" and "parameters" only where the call has them):
//   {"time":"2024-03-04T10:00:00+01:00","service":"A","call":"logEvent","event":"clientEvent",
//    "parameters":[{"name":"button","type":"string","value":"Pass"},...]}
// "arguments" are the call's own values (action, ad type, merge flag, user id...), "parameters" the
// event's parameters or custom fields, each with its type: string, int32, int64, double or bool.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/AppendOnlyFile.h"

#include "engine/services/IAnalyticsService.h"

namespace engine {

struct AnalyticsRecord {
    std::string time;
    std::string service;
    std::string call;
    std::string event;
    AnalyticsParameters arguments;
    AnalyticsParameters parameters;
    bool hasParameters = false; // the call carries parameters (even none)

    std::string ToJsonLine() const;
    // The parameter (or argument) called `name`; null when absent.
    const AnalyticsValue* Parameter(const std::string& name) const;
    const AnalyticsValue* Argument(const std::string& name) const;
};

class AnalyticsFileService : public IAnalyticsService {
public:
    // Appends to `file`; an empty path keeps the records in memory only.
    AnalyticsFileService(AnalyticsServiceId id, std::filesystem::path file);
    // "analytics_A.jsonl" and so on.
    static std::string FileName(AnalyticsServiceId id);

    static constexpr size_t KEPT_RECORDS = 256;

    AnalyticsServiceId Id() const override { return id; }
    // The latest calls, oldest first (every call while there have been fewer than KEPT_RECORDS).
    const std::vector<AnalyticsRecord>& Records() const { return records; }
    void ClearRecords() { records.clear(); }
    const std::filesystem::path& File() const { return file; }
    bool IsInitialized() const { return initialized; }

    void LogEvent(const std::string& name, const AnalyticsParameters& parameters = {}) override;
    void SetCollectionEnabled(bool enabled) override;
    void SetUserId(const std::string& userId) override;
    void SetSessionTimeout(int64_t seconds) override;
    void SetConsent(const AnalyticsConsentMap& consent) override;
    void Initialize() override;
    void RequestTrackingAuthorization(std::function<void(TrackingAuthorization)> done) override;
    void SubscribeAdImpressions() override;
    void NamedEvent(const std::string& name, const AnalyticsParameters& fields = {},
                    bool merge = false) override;
    void AdEvent(AnalyticsBAdAction action, AnalyticsBAdType adType, const std::string& sdkName,
                 const std::string& placement, const AnalyticsParameters& fields = {},
                 bool merge = false) override;
    void CustomEvent(const std::string& name, const AnalyticsTextParameters& parameters = {}) override;
    void AdEvent(AnalyticsCAdType adType, const std::string& provider, const std::string& adUnitName,
                 double revenue) override;

private:
    void Append(AnalyticsRecord record);

    AnalyticsServiceId id;
    std::filesystem::path file;
    // Opened at the first event; a line a crash cut short is dropped then, so the next one starts clean.
    std::unique_ptr<AppendOnlyFile> out;
    bool openFailed = false;
    bool writeFailureLogged = false;
    bool initialized = false;
    std::vector<AnalyticsRecord> records;
};

} // namespace engine
