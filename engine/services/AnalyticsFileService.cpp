/*
 * Records analytics calls instead of sending them, each as one JSON line in a file and as an entry
 * in a bounded list in memory. The public methods build a record with time and service left blank
 * and pass it to Append, which stamps it, opens the file when first needed, writes the line and
 * keeps the record. File trouble is logged and never reaches the caller. The helpers at the top
 * turn typed values into JSON and look them up by name.
 */
#include "engine/services/AnalyticsFileService.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/services/Services.h"

namespace engine {

namespace {
// The JSON type follows whichever alternative the value holds. JSON has no NaN or infinity, so the
// library writes such doubles as null.
nlohmann::ordered_json ValueJson(const AnalyticsValue& v) {
    return std::visit([](const auto& x) { return nlohmann::ordered_json(x); }, v.Raw());
}

// An array of objects keeps the order and any repeated names, which one object keyed by name would
// not. The type is written because JSON does not tell int32 from int64: an int32 of 5 gives type
// "int32" and value 5. An empty list gives [] rather than null.
nlohmann::ordered_json ParametersJson(const AnalyticsParameters& ps) {
    nlohmann::ordered_json a = nlohmann::ordered_json::array();
    for (const auto& p : ps) {
        nlohmann::ordered_json o;
        o["name"] = p.name;
        o["type"] = p.value.TypeName();
        o["value"] = ValueJson(p.value);
        a.push_back(std::move(o));
    }
    return a;
}

// Returns the first match when a name is repeated and null when there is none. The pointer leads
// into the list itself, so it must not outlive the record.
const AnalyticsValue* Find(const AnalyticsParameters& ps, const std::string& name) {
    for (const auto& p : ps)
        if (p.name == name) return &p.value;
    return nullptr;
}
} // namespace

// ---- values ---------------------------------------------------------------------------------

const char* AnalyticsServiceName(AnalyticsServiceId id) {
    switch (id) {
    case AnalyticsServiceId::A:
        return "A";
    case AnalyticsServiceId::B:
        return "B";
    case AnalyticsServiceId::C:
        return "C";
    }
    return "?";
}

// Relies on the order of the variant's alternatives. Reordering them means changing these cases
// and those in ToString, where std::get would throw on a mismatch.
const char* AnalyticsValue::TypeName() const {
    switch (data.index()) {
    case 0:
        return "string";
    case 1:
        return "int32";
    case 2:
        return "int64";
    case 3:
        return "double";
    default:
        return "bool";
    }
}

std::string AnalyticsValue::ToString() const {
    switch (data.index()) {
    case 0:
        return std::get<std::string>(data);
    case 1:
        return std::to_string(std::get<int32_t>(data));
    case 2:
        return std::to_string(std::get<int64_t>(data));
    case 3:
        // The JSON writer gives the shortest text that reads back as the same double: 0.1 becomes
        // "0.1", where std::to_string would give "0.100000".
        return nlohmann::json(std::get<double>(data)).dump();
    default:
        // Capitalised here, while the JSON lines carry plain true and false.
        return std::get<bool>(data) ? "True" : "False";
    }
}

const char* AnalyticsConsentTypeName(AnalyticsConsentType t) {
    switch (t) {
    case AnalyticsConsentType::AdStorage:
        return "ad_storage";
    case AnalyticsConsentType::AnalyticsStorage:
        return "analytics_storage";
    case AnalyticsConsentType::AdUserData:
        return "ad_user_data";
    case AnalyticsConsentType::AdPersonalization:
        return "ad_personalization";
    }
    return "?";
}

// Any status other than Granted reads as denied.
const char* AnalyticsConsentStatusName(AnalyticsConsentStatus s) {
    return s == AnalyticsConsentStatus::Granted ? "granted" : "denied";
}

// ---- records --------------------------------------------------------------------------------

std::string AnalyticsRecord::ToJsonLine() const {
    // Keys come out in the order they are added here. Line breaks inside strings are escaped by
    // the writer, so a record always fills exactly one line.
    nlohmann::ordered_json o;
    o["time"] = time;
    o["service"] = service;
    o["call"] = call;
    if (!event.empty()) o["event"] = event;
    if (!arguments.empty()) o["arguments"] = ParametersJson(arguments);
    // Goes by the flag and not by emptiness: an event logged without parameters still writes an
    // empty array, while a call that takes none has no such key.
    if (hasParameters) o["parameters"] = ParametersJson(parameters);
    // Replace bad UTF-8 rather than throw: a report must never take the game down.
    return o.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

const AnalyticsValue* AnalyticsRecord::Parameter(const std::string& name) const {
    return Find(parameters, name);
}
const AnalyticsValue* AnalyticsRecord::Argument(const std::string& name) const {
    return Find(arguments, name);
}

// ---- service --------------------------------------------------------------------------------

AnalyticsFileService::AnalyticsFileService(AnalyticsServiceId id_, std::filesystem::path file_)
    : id(id_), file(std::move(file_)) {}

std::string AnalyticsFileService::FileName(AnalyticsServiceId id) {
    return std::string("analytics_") + AnalyticsServiceName(id) + ".jsonl";
}

// Overwrites the time and service of the record it is given, so callers leave both blank. With an
// empty path the record is kept in memory only.
void AnalyticsFileService::Append(AnalyticsRecord r) {
    r.time = Services::Clock().Now().ToIsoString();
    r.service = AnalyticsServiceName(id);
    if (!file.empty() && !openFailed) {
        // Opened by the first record, so a service that is never called creates no file.
        if (!out) {
            // A failure to create the folder is not reported here; opening the file then fails and
            // gives the warning.
            std::error_code ec;
            if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
            auto opened = std::make_unique<AppendOnlyFile>();
            std::string error;
            if (opened->Open(file, error)) {
                out = std::move(opened);
            } else {
                // Opening is tried once: every later record skips the file, and the warning is not
                // repeated.
                openFailed = true;
                Log::Warning("analytics " + r.service + ": cannot write " + file.string() +
                             "; events are kept in memory only");
            }
        }
        // One written line per call, so a crash loses at most the line being written.
        if (out && !out->Append(r.ToJsonLine() + "\n", false) && !writeFailureLogged) {
            // Only the warning is limited to one. Unlike after a failed open, later records are
            // still written if the file accepts them.
            writeFailureLogged = true;
            Log::Warning("analytics " + r.service + ": " + out->LastError() + "; later events may be missing");
        }
    }
    // Dropping the older half at once keeps the cost of a call constant on average.
    if (records.size() >= 2 * KEPT_RECORDS)
        records.erase(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(KEPT_RECORDS));
    // Moved only now because the line above was built from it. The list never holds more than
    // twice KEPT_RECORDS, and both trimming and growth can move records, so pointers into them do
    // not last beyond the next call.
    records.push_back(std::move(r));
}

// The values go by position: time, service, call, event, arguments, parameters and whether the
// call has parameters. All the methods below depend on this order of the record's fields.
void AnalyticsFileService::LogEvent(const std::string& name, const AnalyticsParameters& parameters) {
    Append({{}, {}, "logEvent", name, {}, parameters, true});
}

void AnalyticsFileService::SetCollectionEnabled(bool enabled) {
    Append({{}, {}, "setCollectionEnabled", {}, {{"enabled", AnalyticsValue::Bool(enabled)}}, {}, false});
}

void AnalyticsFileService::SetUserId(const std::string& userId) {
    Append({{}, {}, "setUserId", {}, {{"userId", AnalyticsValue::Text(userId)}}, {}, false});
}

void AnalyticsFileService::SetSessionTimeout(int64_t seconds) {
    Append({{}, {}, "setSessionTimeout", {}, {{"seconds", AnalyticsValue::Int64(seconds)}}, {}, false});
}

void AnalyticsFileService::SetConsent(const AnalyticsConsentMap& consent) {
    // One argument for each entry in the map. An empty map is still recorded, as a call without
    // arguments.
    AnalyticsParameters args;
    for (const auto& [type, status] : consent)
        args.push_back(
            {AnalyticsConsentTypeName(type), AnalyticsValue::Text(AnalyticsConsentStatusName(status))});
    Append({{}, {}, "setConsent", {}, std::move(args), {}, false});
}

void AnalyticsFileService::Initialize() {
    // No other method here checks this flag, so calls made before initialization are recorded too.
    initialized = true;
    Append({{}, {}, "initialize", {}, {}, {}, false});
}

void AnalyticsFileService::RequestTrackingAuthorization(std::function<void(TrackingAuthorization)> done) {
    // Recorded even when there is no callback. The answer is posted to the dispatcher rather than
    // given from inside this call.
    Append({{}, {}, "requestTrackingAuthorization", {}, {}, {}, false});
    // No system prompt here: the stand-in answers as a player who allows tracking.
    if (done) Services::Dispatcher().Post([done] { done(TrackingAuthorization::Authorized); });
}

void AnalyticsFileService::SubscribeAdImpressions() {
    Append({{}, {}, "subscribeAdImpressions", {}, {}, {}, false});
}

void AnalyticsFileService::NamedEvent(const std::string& name, const AnalyticsParameters& fields,
                                      bool merge) {
    // The merge flag goes into the arguments, apart from the caller's fields, so a field also
    // named "merge" cannot clash with it.
    Append({{}, {}, "namedEvent", name, {{"merge", AnalyticsValue::Bool(merge)}}, fields, true});
}

void AnalyticsFileService::AdEvent(AnalyticsBAdAction action, AnalyticsBAdType adType,
                                   const std::string& sdkName, const std::string& placement,
                                   const AnalyticsParameters& fields, bool merge) {
    // The enums are written as their numbers, so renumbering them changes what the file says.
    Append({{},
            {},
            "adEvent",
            {},
            {{"action", AnalyticsValue::Int32(static_cast<int32_t>(action))},
             {"adType", AnalyticsValue::Int32(static_cast<int32_t>(adType))},
             {"sdkName", AnalyticsValue::Text(sdkName)},
             {"placement", AnalyticsValue::Text(placement)},
             {"merge", AnalyticsValue::Bool(merge)}},
            fields,
            true});
}

// All values stay text, even those that look like numbers: "5" is written with type "string".
void AnalyticsFileService::CustomEvent(const std::string& name, const AnalyticsTextParameters& parameters) {
    AnalyticsParameters ps;
    for (const auto& [k, v] : parameters)
        ps.push_back({k, AnalyticsValue::Text(v)});
    Append({{}, {}, "customEvent", name, {}, std::move(ps), true});
}

void AnalyticsFileService::AdEvent(AnalyticsCAdType adType, const std::string& provider,
                                   const std::string& adUnitName, double revenue) {
    // Shares its call name with the other AdEvent but has no action argument and writes no
    // parameters key, which tells the two apart in the file.
    Append({{},
            {},
            "adEvent",
            {},
            {{"adType", AnalyticsValue::Int32(static_cast<int32_t>(adType))},
             {"provider", AnalyticsValue::Text(provider)},
             {"adUnitName", AnalyticsValue::Text(adUnitName)},
             {"revenue", AnalyticsValue::Double(revenue)}},
            {},
            false});
}

} // namespace engine
