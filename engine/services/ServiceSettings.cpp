/*
 * Turns the service settings into JSON and back, and applies "key=value" overrides to them. One
 * table, Fields(), describes each setting with its key, its rule and a getter and setter; reading,
 * writing, overriding and the error messages all work from it. A value from a file or an override
 * has to pass Field::Check before Field::set stores it. Validate then compares settings with each
 * other, which can only be done once all of them are in. FromJson and ApplyOverrides work on a
 * separate object and copy it over at the end, so a failure leaves the caller's settings
 * unchanged.
 */
#include "engine/services/ServiceSettings.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <locale>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/services/ServiceJson.h"

namespace engine {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// Selects the branch taken in Field::Rule, Field::Check and ParseValue; a new member needs a case
// in all three, or Check and ParseValue refuse its values.
enum class Kind { Number, Unsigned, Choice };

// 3 rather than 3.0, 0.25 as 0.25: numbers in messages read the way people write them.
std::string Num(double d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.10g", d);
    return buf;
}

// One setting: where it lives in the file, its rule, and how it reads and writes ServiceSettings.
struct Field {
    // Must not be null: the code tests for a top-level key by looking at the first character.
    const char* section; // "" for top-level keys
    const char* name;
    Kind kind;
    // min, max and minExclusive are read for Number only; the other kinds pass 0, 0 and false to
    // fill the places.
    double min;
    double max;
    bool minExclusive;
    std::vector<const char*> choices; // Choice: names, in the order of the enumeration's members
    std::function<Json(const ServiceSettings&)> get;
    std::function<void(ServiceSettings&, const Json&)> set; // called with a value that passed Check

    std::string Key() const { return *section ? std::string(section) + "." + name : std::string(name); }

    // Words the same limits that Check enforces, for use in error messages, so the two have to
    // change together.
    std::string Rule() const {
        switch (kind) {
        case Kind::Unsigned:
            return "must be a whole number, 0 or more";
        case Kind::Number:
            if (max == std::numeric_limits<double>::infinity())
                return minExclusive ? "must be a number above 0" : "must be a number, 0 or more";
            // For ads.overlaySeconds this gives "must be a number above 0 and at most 120".
            if (minExclusive) return "must be a number above " + Num(min) + " and at most " + Num(max);
            return "must be a number from " + Num(min) + " to " + Num(max);
        case Kind::Choice: {
            std::string r = "must be one of";
            for (size_t i = 0; i < choices.size(); ++i)
                r += std::string(i ? ", \"" : " \"") + choices[i] + "\"";
            return r;
        }
        }
        return "";
    }

    bool Check(const Json& v) const {
        switch (kind) {
        case Kind::Unsigned:
            // A whole number written as 3.0 is a floating-point value in JSON and is refused, as
            // is -1. The second test admits a non-negative value that is held as a signed integer.
            return v.is_number_unsigned() || (v.is_number_integer() && v.get<int64_t>() >= 0);
        case Kind::Number: {
            if (!v.is_number()) return false;
            double d = v.get<double>();
            if (!std::isfinite(d)) return false;
            // The lower bound is open or closed per setting, the upper one is always included: 0
            // is refused for ads.overlaySeconds but accepted for ads.closableAfterSeconds, and 120
            // is accepted for both.
            return (minExclusive ? d > min : d >= min) && d <= max;
        }
        case Kind::Choice:
            if (!v.is_string()) return false;
            for (const char* c : choices)
                if (v.get<std::string>() == c) return true;
            return false;
        }
        return false;
    }
};

// Seconds. A real service answers or times out well within a minute, and an ad or a dialog that stays
// up for longer than two is no longer a stand-in for one; beyond these the game would wait for ever.
constexpr double MAX_LATENCY = 60;
constexpr double MAX_SHOWN = 120;

// Builds the table entry of a plain double. The key's two parts are the member names turned into
// text, so renaming a member of ServiceSettings also renames its key in the settings file and in
// overrides.
#define NUMBER_FIELD(sec, member, lo, hi, excl)                                                              \
    Field {                                                                                                  \
#sec, #member, Kind::Number, lo, hi, excl,                                                           \
            {}, [](const ServiceSettings&                                                                    \
                       s) { return Json(s.sec.member); },                                                    \
                                                       [](ServiceSettings & s,                               \
                                                          const Json& v) { s.sec.member = v.get<double>(); } \
    }

// Check compares against these names and the setters then hand the accepted one to
// ParseReviewError, so both must agree on the spelling. Fields() copies the lists at its first
// call, which therefore has to come after this file's constants are initialized.
const std::vector<const char*> REVIEW_ERRORS = {"none", "unavailable", "network", "internal",
                                                "invalidRequest"};
const std::vector<const char*> DEPENDENCY_STATUSES = {"available",  "disabled",       "invalid",  "missing",
                                                      "permission", "updateRequired", "updating", "other"};

const std::vector<Field>& Fields() {
    // Built once, at the first call. The order here is the order of the keys in ToJson, in Keys
    // and in the lists of known settings. A new entry is picked up by all of them, but a new
    // section must also be added by hand to the list in KnownKeys.
    static const std::vector<Field> fields = {
        Field{"",
              "seed",
              Kind::Unsigned,
              0,
              0,
              false,
              {},
              [](const ServiceSettings& s) { return Json(s.seed); },
              [](ServiceSettings& s, const Json& v) { s.seed = v.get<uint64_t>(); }},
        NUMBER_FIELD(ads, fillRate, 0, 1, false),
        NUMBER_FIELD(ads, failureRate, 0, 1, false),
        NUMBER_FIELD(ads, latencySeconds, 0, MAX_LATENCY, false),
        NUMBER_FIELD(ads, displayFailureRate, 0, 1, false),
        NUMBER_FIELD(ads, overlaySeconds, 0, MAX_SHOWN, true),
        NUMBER_FIELD(ads, closableAfterSeconds, 0, MAX_SHOWN, false),
        Field{"ads",
              "consent",
              Kind::Choice,
              0,
              0,
              false,
              {"ask", "granted", "denied", "none"},
              [](const ServiceSettings& s) { return Json(ConsentDecisionName(s.ads.consent)); },
              [](ServiceSettings& s, const Json& v) {
                  std::string n = v.get<std::string>();
                  // Check has already limited the text to the four choices, so what is left at the
                  // end can only be "ask".
                  s.ads.consent = n == "granted"  ? ConsentDecision::Granted
                                  : n == "denied" ? ConsentDecision::Denied
                                  : n == "none"   ? ConsentDecision::None
                                                  : ConsentDecision::Ask;
              }},
        Field{"review", "requestError", Kind::Choice, 0, 0, false, REVIEW_ERRORS,
              [](const ServiceSettings& s) { return Json(ReviewErrorName(s.review.requestError)); },
              [](ServiceSettings& s, const Json& v) {
                  ParseReviewError(v.get<std::string>(), s.review.requestError);
              }},
        Field{"review", "launchError", Kind::Choice, 0, 0, false, REVIEW_ERRORS,
              [](const ServiceSettings& s) { return Json(ReviewErrorName(s.review.launchError)); },
              [](ServiceSettings& s, const Json& v) {
                  ParseReviewError(v.get<std::string>(), s.review.launchError);
              }},
        NUMBER_FIELD(review, latencySeconds, 0, MAX_LATENCY, false),
        NUMBER_FIELD(review, dialogSeconds, 0, MAX_SHOWN, true),
        Field{"cloud", "dependencyStatus", Kind::Choice, 0, 0, false, DEPENDENCY_STATUSES,
              [](const ServiceSettings& s) { return Json(DependencyStatusName(s.cloud.dependencyStatus)); },
              [](ServiceSettings& s, const Json& v) {
                  ParseDependencyStatus(v.get<std::string>(), s.cloud.dependencyStatus);
              }},
        Field{"cloud",
              "fetch",
              Kind::Choice,
              0,
              0,
              false,
              {"server", "fail", "incomplete"},
              [](const ServiceSettings& s) {
                  // Indexed by the enumerator's value, so the names must stand in the order of
                  // RemoteFetchMode's members. A new mode needs a name here, an entry in the
                  // choices above and a branch in the setter below.
                  static const char* names[] = {"server", "fail", "incomplete"};
                  return Json(names[static_cast<int>(s.cloud.fetch)]);
              },
              [](ServiceSettings& s, const Json& v) {
                  std::string n = v.get<std::string>();
                  s.cloud.fetch = n == "fail"         ? RemoteFetchMode::Fail
                                  : n == "incomplete" ? RemoteFetchMode::Incomplete
                                                      : RemoteFetchMode::Server;
              }},
        NUMBER_FIELD(cloud, latencySeconds, 0, MAX_LATENCY, false),
        Field{"notifications",
              "permission",
              Kind::Choice,
              0,
              0,
              false,
              {"granted", "denied"},
              [](const ServiceSettings& s) {
                  return Json(s.notifications.permissionGranted ? "granted" : "denied");
              },
              [](ServiceSettings& s, const Json& v) { s.notifications.permissionGranted = v == "granted"; }},
        NUMBER_FIELD(notifications, permissionDelaySeconds, 0, MAX_LATENCY, false),
    };
    return fields;
}

#undef NUMBER_FIELD

// Takes the full key, such as "ads.fillRate"; a section name alone finds nothing. The pointer
// stays valid because the table is static and does not change after it is built.
const Field* FindField(const std::string& key) {
    for (const Field& f : Fields())
        if (f.Key() == key) return &f;
    return nullptr;
}

// Lists names without their section: "review" gives "requestError, launchError, latencySeconds,
// dialogSeconds". The empty section gives the top-level keys followed by the section names.
std::string KnownKeys(const std::string& section) {
    std::string out;
    for (const Field& f : Fields())
        if (section == f.section) out += (out.empty() ? "" : ", ") + std::string(f.name);
    // The separator is put in front without a test, which relies on the table holding at least one
    // top-level key ("seed").
    if (section.empty())
        for (const char* s : {"ads", "review", "cloud", "notifications"})
            out += std::string(", ") + s;
    return out;
}

// Describes a refused value for a message. Objects and arrays are only named by kind, which keeps
// the message short; other values appear as JSON text, so a string keeps its quotes.
std::string TypeOf(const Json& v) {
    if (v.is_object()) return "an object";
    if (v.is_array()) return "an array";
    if (v.is_null()) return "null";
    return v.dump();
}

// Skips the empty section of top-level settings; otherwise an empty key in the file would pass for
// a section instead of being reported as unknown.
bool IsSection(const std::string& name) {
    for (const Field& f : Fields())
        if (*f.section && name == f.section) return true;
    return false;
}

// Reads an override's text as the setting's kind; numbers read the same whatever the locale.
bool ParseValue(const Field& f, const std::string& text, Json& out) {
    std::string t = text;
    // Takes off one pair of surrounding quotes, so ads.consent="denied" and ads.consent=denied
    // mean the same. The length test keeps a lone quote from counting as both ends.
    if (t.size() >= 2 && t.front() == '"' && t.back() == '"') t = t.substr(1, t.size() - 2);
    switch (f.kind) {
    case Kind::Choice:
        // Any text passes here; the caller's Check compares it with the choices.
        out = t;
        return true;
    case Kind::Unsigned: {
        // strtoull would accept a sign and turn "-1" into a huge number, so anything but digits is
        // refused first.
        if (t.empty() || t.find_first_not_of("0123456789") != std::string::npos) return false;
        // strtoull sets errno only on failure, so an older value has to be cleared for the
        // overflow test to mean anything.
        errno = 0;
        unsigned long long v = std::strtoull(t.c_str(), nullptr, 10);
        if (errno == ERANGE) return false;
        out = static_cast<uint64_t>(v);
        return true;
    }
    case Kind::Number: {
        std::istringstream in(t);
        in.imbue(std::locale::classic());
        double d = 0;
        in >> d;
        // The whole text must be used up: "0.5" reaches the end, while "0.5x" stops at the x and
        // is refused.
        if (t.empty() || in.fail() || !in.eof()) return false;
        out = d;
        return true;
    }
    }
    return false;
}

} // namespace

// These names are written to the file and read back by the "consent" entry in Fields(), so they
// must match its choices and its setter.
const char* ConsentDecisionName(ConsentDecision d) {
    switch (d) {
    case ConsentDecision::Ask:
        return "ask";
    case ConsentDecision::Granted:
        return "granted";
    case ConsentDecision::Denied:
        return "denied";
    case ConsentDecision::None:
        return "none";
    }
    return "ask";
}

std::vector<std::string> ServiceSettings::Keys() {
    std::vector<std::string> keys;
    for (const Field& f : Fields())
        keys.push_back(f.Key());
    return keys;
}

std::string ServiceSettings::ToJson() const {
    Json root = Json::object();
    for (const Field& f : Fields()) {
        // Indexing by a section name creates its object at the first use, and later settings of
        // that section join it.
        if (*f.section)
            root[f.section][f.name] = f.get(*this);
        else
            root[f.name] = f.get(*this);
    }
    return root.dump(2) + "\n";
}

bool ServiceSettings::Validate(std::string& error) const {
    // Equal times are allowed. Lowering only ads.overlaySeconds to 1 fails, because the default of
    // 2 for the close button is then later than the ad's end.
    if (ads.closableAfterSeconds > ads.overlaySeconds) {
        error = "ads.closableAfterSeconds: must not be more than ads.overlaySeconds (" +
                Num(ads.overlaySeconds) + "), got " + Num(ads.closableAfterSeconds);
        return false;
    }
    return true;
}

bool ServiceSettings::FromJson(const std::string& text, const std::string& name, ServiceSettings& out,
                               std::string& error) {
    Json root;
    if (!ServiceJson::Parse(text, name, root, error)) return false;
    if (!root.is_object()) {
        error = name + ": must hold a JSON object of settings, found " + TypeOf(root);
        return false;
    }
    // Starts from the defaults, not from what `out` holds, so a key missing from the text resets
    // that setting.
    ServiceSettings s;
    auto apply = [&](const std::string& section, const std::string& key, const Json& value) {
        // A dotted key at the top level, such as "ads.fillRate", forms the same full name as the
        // nested one and is accepted too.
        std::string full = section.empty() ? key : section + "." + key;
        const Field* f = FindField(full);
        if (!f) {
            error = name + ": " + full + ": unknown setting (known" +
                    (section.empty() ? "" : " in \"" + section + "\"") + ": " + KnownKeys(section) + ")";
            return false;
        }
        if (!f->Check(value)) {
            error = name + ": " + full + ": " + f->Rule() + ", got " + TypeOf(value);
            return false;
        }
        f->set(s, value);
        return true;
    };
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (IsSection(it.key())) {
            if (!it.value().is_object()) {
                error =
                    name + ": " + it.key() + ": must be an object of settings, found " + TypeOf(it.value());
                return false;
            }
            for (auto jt = it.value().begin(); jt != it.value().end(); ++jt)
                if (!apply(it.key(), jt.key(), jt.value())) return false;
        } else if (!apply("", it.key(), it.value())) {
            return false;
        }
    }
    std::string rule;
    // Checked after the loop because the two times it compares may appear in either order.
    if (!s.Validate(rule)) {
        error = name + ": " + rule;
        return false;
    }
    out = s;
    return true;
}

bool ServiceSettings::LoadOrCreate(const fs::path& file, ServiceSettings& out, std::string& error,
                                   bool* created) {
    // Cleared first so that each later return leaves it correct.
    if (created) *created = false;
    std::string text, readError;
    ServiceJson::Read r = ServiceJson::ReadText(file, text, readError);
    // The one branch that writes: a file with a mistake in it is reported and keeps its contents.
    if (r == ServiceJson::Read::Missing) {
        ServiceSettings defaults;
        std::string writeError;
        if (ServiceJson::WriteFileAtomically(file, defaults.ToJson(), writeError)) {
            Log::Info("service settings: created " + file.string() + " with the defaults");
            if (created) *created = true;
        } else {
            // Not fatal: the stand-ins run on the defaults, and the next start tries again.
            Log::Warning("service settings: " + writeError + "; using the defaults");
        }
        out = defaults;
        return true;
    }
    if (r == ServiceJson::Read::Unreadable) {
        error = readError;
        return false;
    }
    return FromJson(text, file.string(), out, error);
}

bool ServiceSettings::ApplyOverride(std::string_view keyValue, std::string& error) {
    std::string text(keyValue);
    std::string name = "--service " + text;
    // The first '=' splits the text; later ones belong to the value.
    size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0) {
        error = name + ": expected key=value, for example ads.fillRate=0.5";
        return false;
    }
    std::string key = text.substr(0, eq), value = text.substr(eq + 1);
    const Field* f = FindField(key);
    if (!f) {
        std::string known;
        for (const std::string& k : Keys())
            known += (known.empty() ? "" : ", ") + k;
        error = name + ": unknown setting \"" + key + "\" (known: " + known + ")";
        return false;
    }
    Json v;
    // ParseValue settles the type and Check the limits: ads.fillRate=abc fails in the first,
    // ads.fillRate=2 in the second, both with the same message form.
    if (!ParseValue(*f, value, v) || !f->Check(v)) {
        error = name + ": " + key + ": " + f->Rule() + ", got \"" + value + "\"";
        return false;
    }
    f->set(*this, v);
    return true;
}

bool ServiceSettings::ApplyOverrides(const std::vector<std::string>& keyValues, std::string& error) {
    // Overrides go into a copy in the order given, so for a repeated key the last one wins.
    ServiceSettings changed = *this;
    for (const std::string& kv : keyValues)
        if (!changed.ApplyOverride(kv, error)) return false;
    // Rules between settings are checked once all overrides are in, so their order does not matter.
    std::string rule;
    // With the defaults, ads.closableAfterSeconds=5 followed by ads.overlaySeconds=6 passes,
    // though the first alone would break the rule (5 is more than 3).
    if (!changed.Validate(rule)) {
        error = "--service: " + rule;
        return false;
    }
    *this = changed;
    return true;
}

} // namespace engine
