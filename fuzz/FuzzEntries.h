#pragma once
// The entry points the fuzz targets and the regression test share: each feeds one text to one loader
// the way the game reads that file, and checks what came back. A loader may refuse the text with an
// error that names the file (and, for content, the position) or return a result that holds its
// promises; anything else throws fuzz::Violation. A crash, hang or sanitizer report is caught by the
// tools around the call, not here.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/SoundSynth.h"
#include "engine/content/Json.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/ProceduralTexture.h"
#include "engine/services/CloudStandIn.h"
#include "engine/services/MainThreadDispatcher.h"
#include "engine/services/ManualClock.h"
#include "engine/services/NotificationsStandIn.h"
#include "engine/services/ServiceSettings.h"
#include "engine/services/Services.h"
#include "game/economy/UpgradeCatalog.h"
#include "game/retention/PlayerSessions.h"
#include "game/app/GameContent.h"
#include "game/ui/LocalizationManager.h"

namespace fuzz {

// A loader broke its promise on some input: it let the wrong exception out, named the wrong file or
// position, or returned a result it should have refused.
class Violation : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// What an input led to: a valid result, or a refusal with its message.
struct Outcome {
    bool ok = false;
    std::string message; // the error when !ok
};

inline void Require(bool condition, const std::string& what) {
    if (!condition) throw Violation(what);
}

inline bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// A folder of this process's own for the loaders that read a path; removed at a normal exit.
class Scratch {
public:
    static const std::filesystem::path& Dir() {
        static Scratch scratch;
        return scratch.dir;
    }
    static std::filesystem::path Write(const std::string& name, const std::string& text) {
        std::filesystem::path file = Dir() / name;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.close();
        Require(static_cast<bool>(out), "cannot write the scratch file " + file.string());
        return file;
    }
    // An empty folder below Dir(), emptied again on every call.
    static std::filesystem::path Fresh(const std::string& name) {
        std::filesystem::path sub = Dir() / name;
        std::error_code ec;
        std::filesystem::remove_all(sub, ec);
        std::filesystem::create_directories(sub, ec);
        return sub;
    }

private:
    Scratch() {
        std::random_device random;
        dir = std::filesystem::temp_directory_path() /
              ("tollvane-fuzz-" + std::to_string(random()) + "-" + std::to_string(random()));
        std::filesystem::create_directories(dir);
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
};

// Runs a content loader: a ContentError must name `file` and say a problem; any other exception
// escaping is a violation.
template <class Load> Outcome Content(const std::string& file, Load&& load) {
    try {
        load();
        return {true, ""};
    } catch (const engine::ContentError& e) {
        Require(e.File() == file,
                "the error names \"" + e.File() + "\" instead of \"" + file + "\": " + e.what());
        Require(!e.Problem().empty(), std::string("the error says no problem: ") + e.what());
        return {false, e.what()};
    } catch (const Violation&) {
        throw;
    } catch (const std::exception& e) {
        throw Violation(std::string("a ") + typeid(e).name() +
                        " escaped instead of a content error: " + e.what());
    }
}

// ---- engine/content/Json.h: ParseJson, then every JsonNode accessor on every node ----

namespace detail {

inline void Probe(const engine::JsonNode& node, void (*call)(const engine::JsonNode&)) {
    const std::string at = node.Pointer().empty() ? "/" : node.Pointer();
    try {
        call(node);
    } catch (const engine::ContentError& e) {
        Require(e.File() == node.File(), std::string("an accessor names another file: ") + e.what());
        Require(StartsWith(e.Position(), at), "an accessor of " + at + " points at " + e.Position());
        Require(!e.Problem().empty(), std::string("an accessor says no problem: ") + e.what());
    } catch (const std::exception& e) {
        throw Violation("an accessor of " + at + " let a " + typeid(e).name() + " out: " + e.what());
    }
}

inline void Walk(const engine::JsonNode& node, int depth, size_t& budget) {
    if (budget == 0) return;
    --budget;
    using N = const engine::JsonNode&;
    Probe(node, [](N n) {
        int v = n.Int();
        const nlohmann::json& j = n.Value();
        bool same = j.is_number_unsigned()
                        ? v >= 0 && j.get<unsigned long long>() == static_cast<unsigned long long>(v)
                        : j.is_number_integer() && j.get<long long>() == v;
        Require(same, "Int() changed the value " + j.dump() + " to " + std::to_string(v));
    });
    Probe(node, [](N n) { Require(std::isfinite(n.Float()), "Float() gave a value that is not finite"); });
    Probe(node, [](N n) { (void)n.Bool(); });
    Probe(node, [](N n) {
        std::string text = n.String();
        Require(text == n.Value().get<std::string>(), "String() changed the text");
    });
    Probe(node, [](N n) {
        engine::Color c = n.ColorValue();
        Require(std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a),
                "a colour that is not finite");
    });
    Probe(node, [](N n) {
        engine::Vector3 v = n.Vector3Value();
        Require(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z),
                "a vector that is not finite");
    });
    Probe(node, [](N n) { n.RequireObject(); });
    Probe(node, [](N n) { Require(n.Size() == n.Value().size(), "Size() is not the array's size"); });
    Probe(node, [](N n) { (void)n.At(0); });
    Probe(node, [](N n) { (void)n.At(static_cast<size_t>(-1)); });
    Probe(node, [](N n) { (void)n["name"]; });
    Probe(node, [](N n) { (void)n.Int("count", 1); });
    Probe(node, [](N n) { (void)n.Float("radius", 1.0f); });
    Probe(node, [](N n) { (void)n.Bool("canUse", true); });
    Probe(node, [](N n) { (void)n.String("kind", "solid"); });
    Probe(node, [](N n) { n.AllowOnly({"name", "kind", "size"}); });
    if (depth >= 48) return; // the walk recurses; the loaders never look this deep
    const nlohmann::json& v = node.Value();
    if (v.is_object()) {
        for (auto it = v.begin(); it != v.end() && budget > 0; ++it) {
            Require(node.Has(it.key()), "Has() misses a member");
            Walk(node[it.key()], depth + 1, budget);
        }
    } else if (v.is_array()) {
        std::vector<engine::JsonNode> items = node.Items();
        Require(items.size() == v.size(), "Items() is not every element");
        for (size_t i = 0; i < items.size() && budget > 0; ++i) {
            Require(items[i].Pointer() == node.Pointer() + "/" + std::to_string(i), "an element's pointer");
            Walk(items[i], depth + 1, budget);
        }
    }
}

} // namespace detail

inline Outcome Json(const std::string& text) {
    const std::string file = "fuzz.json";
    std::optional<nlohmann::json> doc;
    Outcome parsed = Content(file, [&] { doc = engine::ParseJson(text, file); });
    if (!parsed.ok) {
        // The message has "line L, column C" within the text.
        Require(StartsWith(parsed.message, file + ": line "),
                "a syntax error without its line: " + parsed.message);
        size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
        size_t line = std::stoul(parsed.message.substr(file.size() + 7));
        Require(line >= 1 && line <= lines,
                "a syntax error on a line the text does not have: " + parsed.message);
        return parsed;
    }
    size_t budget = 4000;
    detail::Walk(engine::JsonNode(*doc, file), 0, budget);
    return parsed;
}

// ---- game/economy/UpgradeCatalog.h ----

inline Outcome Upgrades(const std::string& text) {
    const std::string file = "upgrades.json";
    UpgradeCatalog catalog;
    Outcome o = Content(file, [&] { catalog = ParseUpgradeCatalog(text, file); });
    if (!o.ok) return o;
    Require(!catalog.empty() && catalog.size() <= MAX_UPGRADES, "a catalogue empty or beyond its limit");
    std::set<std::string> names, titles;
    for (const auto& u : catalog) {
        Require(u != nullptr, "an empty entry in the catalogue");
        Require(!u->name.empty() && !u->upgradeName.empty(), "an entry without its names");
        Require(names.insert(u->name).second && titles.insert(u->upgradeName).second, "a duplicate name");
        Require(u->unlocksNewFeature != u->enhancesExisting,
                "an entry both or neither unlock and enhancement");
        Require(u->availableOnDay >= 1 && u->cost >= 0, "a day before 1 or a negative cost");
        Require(std::isfinite(u->enhancementAmount) && u->enhancementAmount >= 0, "a bad enhancement amount");
    }
    int64_t seats = CatalogSeatsAdded(catalog);
    Require(seats >= 0, "negative seats added");
    // The scene's check with 3 base seats and 12 seat views.
    Outcome fits = Content(file, [&] { CheckSeatTotal(catalog, 3, 12, file); });
    Require(fits.ok == (seats <= 9), "the seat check disagrees with the seats added: " + fits.message);
    return fits;
}

// ---- game/app/GameContent.h ----

inline Outcome Scene(const std::string& text) {
    const std::string file = "scene.json";
    SceneConfig c;
    Outcome o = Content(file, [&] { c = ParseSceneConfig(text, file); });
    if (!o.ok) return o;
    Require(c.seatViews >= 3 && c.seatViews <= 12, "seat views out of range");
    Require(c.interstitialCooldown >= 1, "a cooldown below a second");
    Require(c.clientMoveSpeed >= 0.1f && c.clientMoveSpeed <= 50, "a move speed out of range");
    Require(c.clientRotateSpeed >= 10 && c.clientRotateSpeed <= 100000, "a rotate speed out of range");
    for (const engine::Vector3& p : {c.spawnPoint, c.waitingPoint, c.checkPoint, c.gatePosition})
        Require(std::fabs(p.x) <= 100 && std::fabs(p.y) <= 100 && std::fabs(p.z) <= 100, "a point out of the scene");
    Require(!c.walkingPoints.empty() && !c.killPoints.empty() && !c.exitPoints.empty(), "an empty route");
    Require(c.musicVolume >= 0 && c.musicVolume <= 1, "a bad music volume");
    return o;
}

// The texture names health.json may refer to in these checks.
inline const std::map<std::string, std::shared_ptr<engine::Texture2D>>& HealthTextures() {
    static const std::map<std::string, std::shared_ptr<engine::Texture2D>> textures = [] {
        std::map<std::string, std::shared_ptr<engine::Texture2D>> t;
        for (const char* name : {"rash", "eye_red", "nosebleed", "blood_mouth", "uv", "lungs"})
            t[name] = engine::Texture2D::Create(4, 4);
        return t;
    }();
    return textures;
}

inline Outcome Health(const std::string& text) {
    const std::string file = "health.json";
    HealthConfig c;
    Outcome o = Content(file, [&] { c = ParseHealthConfig(text, file, HealthTextures()); });
    if (!o.ok) return o;
    Require(c.infectChance >= 0 && c.infectChance <= 0.9f, "an infect chance out of range");
    Require(c.symptoms.size() == static_cast<size_t>(SYMPTOM_KIND_COUNT - 1),
            "not one entry per symptom kind");
    return o;
}

// ---- game/ui/LocalizationManager.h ----

inline Outcome Localization(const std::string& text) {
    const std::string file = Scratch::Write("localization.json", text).string();
    std::vector<LocalizationTerm> terms;
    Outcome o = Content(file, [&] { terms = LocalizationManager::LoadTerms(file); });
    if (!o.ok) return o;
    std::set<std::string> keys;
    for (const auto& t : terms)
        Require(!t.key.empty() && keys.insert(t.key).second, "an empty or duplicate key");
    return o;
}

// ---- engine/render/ProceduralTexture.h ----

inline Outcome Textures(const std::string& text) {
    const std::string file = Scratch::Write("textures.json", text).string();
    std::vector<engine::TextureRecipe> recipes;
    Outcome o = Content(file, [&] { recipes = engine::LoadTextureRecipes(file); });
    if (!o.ok) return o;
    for (engine::TextureRecipe r : recipes) {
        Require(r.size >= 4 && r.size <= 2048 && r.count >= 0 && r.count <= 1000,
                "a size or count out of range");
        Require(r.radius > 0 && r.radius <= 1, "a radius out of range");
        // Drawn small: a full-size drawing of a big recipe is slow by design, not by fault.
        r.size = std::min(r.size, 24);
        r.count = std::min(r.count, 6);
        auto texture = engine::DrawProceduralTexture(r);
        Require(texture && texture->Width() == std::max(4, r.size), "a drawing of the wrong size");
    }
    return o;
}

// ---- engine/audio/SoundSynth.h ----

inline Outcome Sounds(const std::string& text) {
    const std::string file = Scratch::Write("sounds.json", text).string();
    std::vector<engine::SoundRecipe> recipes;
    Outcome o = Content(file, [&] { recipes = engine::LoadSoundRecipes(file); });
    if (!o.ok) return o;
    for (engine::SoundRecipe r : recipes) {
        // A short piece at the game's rate: enough for any sweep or vibrato to show what it does.
        r.duration = std::min(r.duration, 0.25f);
        auto clip = engine::SynthesizeSound(r);
        Require(clip && clip->HasSamples(), "a sound without samples");
        for (float s : clip->Samples())
            Require(std::isfinite(s) && std::fabs(s) <= 1.0f,
                    "\"" + r.name + "\": a sample that is not finite or above 1");
    }
    return o;
}

// The entries that read the clock read this one, so an input does the same on any day. Set on every
// call: a test run resets the services between tests.
inline void FixedClock() {
    engine::Services::SetClock(
        std::make_unique<engine::ManualClock>(engine::LocalDateTime{2024, 3, 4, 10, 0, 0, 0}));
}

// ---- game/retention/PlayerSessions.h: the stored play history ----

inline Outcome Sessions(const std::string& text) {
    FixedClock(); // the preference store works in memory until a file is opened
    const std::string key = PlayerSessions::SESSIONS;
    engine::PlayerPrefs::SetString(key, text);
    std::vector<Session> history;
    Outcome o = Content("preference \"" + key + "\"", [&] { history = PlayerSessions::GetSessions(key); });
    if (!o.ok) return o;
    Require(history.size() <= static_cast<size_t>(PlayerSessions::maxSavedSessions),
            "a history longer than the game keeps");
    for (const Session& s : history)
        Require(s.Start.IsValid() && s.End.IsValid(), "a date-time that is not valid");
    // What is written back reads back the same.
    engine::PlayerPrefs::SetString(key, PlayerSessions::ToStoredText(history));
    std::vector<Session> again = PlayerSessions::GetSessions(key);
    Require(again.size() == history.size(), "the stored text lost sessions");
    for (size_t i = 0; i < again.size(); ++i)
        Require(again[i].Start == history[i].Start && again[i].End == history[i].End,
                "the stored text changed a session");
    PlayerSessions::sessions = history;
    PlayerSessions::weekendSessions.clear();
    Require(PlayerSessions::GetMostFrequentActiveSessionTime(false).IsValid(),
            "the preferred time is not valid");
    PlayerSessions::sessions.clear();
    return o;
}

// ---- engine/services/CloudStandIn.h: remote_config.json ----

inline Outcome RemoteConfig(const std::string& text) {
    FixedClock(); // a fetch is stamped with the time
    engine::LogCapture quiet;
    std::filesystem::path dir = Scratch::Fresh("cloud");
    Scratch::Write("cloud/" + std::string(engine::CloudStandIn::REMOTE_CONFIG_FILE), text);
    engine::ServiceSettings settings;
    settings.cloud.latencySeconds = 0;
    engine::MainThreadDispatcher dispatcher;
    engine::CloudStandIn cloud(settings, dir, dispatcher);
    cloud.SetDefaultText("rate_us_state", "1");
    std::optional<engine::RemoteFetchResult> result;
    cloud.Fetch(0, [&](const engine::RemoteFetchResult& r) { result = r; });
    for (int i = 0; i < 3 && !result; ++i)
        dispatcher.RunDue();
    Require(result.has_value(), "the fetch never ended");
    Require(result->completed, "the fetch did not complete");
    if (result->status != engine::RemoteFetchStatus::Success) {
        Require(result->failure == engine::RemoteFetchFailure::MalformedFile,
                "a readable file failed as something else");
        Require(!result->message.empty(), "a failed fetch says nothing");
        Require(cloud.GetValue("rate_us_state").AsString() == "1",
                "a failed fetch changed the values in use");
        return {false, result->message};
    }
    std::optional<bool> changed;
    cloud.Activate([&](bool c) { changed = c; });
    for (int i = 0; i < 3 && !changed; ++i)
        dispatcher.RunDue();
    Require(changed.has_value(), "the activation never ended");
    // Every key the server sent reads in every type.
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(text);
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        engine::RemoteValue v = cloud.GetValue(it.key());
        Require(v.Source() == engine::RemoteValueSource::Remote, "a fetched key is not remote");
        (void)v.AsLong();
        Require(std::isfinite(v.AsDouble()), "a remote number that is not finite");
        (void)v.AsBool();
    }
    return {true, ""};
}

// ---- engine/services/ServiceSettings.h: services.json and --service key=value ----

inline Outcome Settings(const std::string& text) {
    const std::string file = "services.json";
    // The same text as a command-line override: refused with a message or applied within the rules.
    engine::ServiceSettings overridden;
    std::string overrideError;
    if (overridden.ApplyOverrides({text}, overrideError)) {
        std::string rule;
        Require(overridden.Validate(rule), "an accepted override broke a rule: " + rule);
    } else {
        Require(!overrideError.empty(), "a refused override says nothing");
    }

    engine::ServiceSettings s;
    std::string error;
    if (!engine::ServiceSettings::FromJson(text, file, s, error)) {
        Require(StartsWith(error, file + ": "), "the error does not name the file: " + error);
        return {false, error};
    }
    std::string rule;
    Require(s.Validate(rule), "accepted settings break a rule: " + rule);
    // What would be written reads back as the same settings.
    engine::ServiceSettings again;
    Require(engine::ServiceSettings::FromJson(s.ToJson(), file, again, error),
            "the written settings do not read back: " + error);
    Require(again.ToJson() == s.ToJson(), "the written settings read back different");
    return {true, ""};
}

// ---- engine/services/NotificationsStandIn.h: notifications.json ----

inline Outcome Notifications(const std::string& text) {
    FixedClock();
    engine::LogCapture quiet;
    std::filesystem::path dir = Scratch::Fresh("notifications");
    std::filesystem::path file =
        Scratch::Write("notifications/" + std::string(engine::NotificationsStandIn::FILE_NAME), text);

    std::ostringstream listing;
    bool listed = engine::NotificationsStandIn::PrintPending(dir, listing);
    Require(!listing.str().empty(), "the listing says nothing");

    engine::MainThreadDispatcher dispatcher;
    engine::NotificationsStandIn store({}, dir, dispatcher);
    bool movedAside = !std::filesystem::exists(file);
    Require(movedAside != listed, "the listing and the store disagree on whether the file reads");
    if (movedAside) {
        // Nothing is lost: the damaged text is kept beside, byte for byte.
        std::ifstream in(dir / (std::string(engine::NotificationsStandIn::FILE_NAME) + ".corrupt-1"),
                         std::ios::binary);
        std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Require(kept == text, "the damaged file was not kept as it was");
        Require(quiet.Count(engine::LogLevel::Error) == 1, "the damaged file was not reported");
    }
    std::string report;
    for (const auto& e : quiet.Entries())
        if (e.level == engine::LogLevel::Error) report = e.text;
    std::vector<engine::ScheduledNotification> pending = store.PendingNotifications();
    std::set<int> ids;
    for (const auto& n : pending)
        ids.insert(n.id);
    for (const auto& n : store.Shown())
        ids.insert(n.id);
    // A new notification never takes an id still in use.
    int id = store.Schedule("title", "text", "channel", engine::LocalDateTime{2030, 1, 1, 0, 0, 0, 0});
    Require(id >= 1 && !ids.count(id), "a new notification took an id in use: " + std::to_string(id));
    store.Cancel(id);
    return {!movedAside, report};
}

// Every entry by the name of its fuzz target and corpus folder.
using Entry = Outcome (*)(const std::string&);
inline const std::map<std::string, Entry>& Entries() {
    static const std::map<std::string, Entry> entries = {
        {"json", Json},
        {"upgrades", Upgrades},
        {"scene", Scene},
        {"health", Health},
        {"localization", Localization},
        {"textures", Textures},
        {"sounds", Sounds},
        {"sessions", Sessions},
        {"remote_config", RemoteConfig},
        {"service_settings", Settings},
        {"notifications", Notifications},
    };
    return entries;
}

} // namespace fuzz
