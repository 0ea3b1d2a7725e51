/*
 * Keeps scheduled notifications in memory and mirrors them to a JSON file, logging each one when
 * its time has come instead of showing it on a device. Construction loads the file and then shows
 * what is already due. Schedule appends to the pending list, ShowDue moves entries from there to
 * the shown list, and Cancel removes from both; changes to channels or pending entries rewrite the
 * whole file. The shown list is never written. PrintPending works from the file alone, without an
 * instance, through the same Decode that loading uses.
 */
#include "engine/services/NotificationsStandIn.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <ostream>

#include "engine/core/Log.h"
#include "engine/services/ServiceJson.h"
#include "engine/services/Services.h"

namespace engine {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// The id after `id`; after the largest int (two billion notifications) ids start again at 1.
int FollowingId(int id) {
    return id == INT_MAX ? 1 : id + 1;
}

struct Contents {
    std::vector<NotificationChannel> channels;
    std::vector<ScheduledNotification> pending;
    int nextId = 1;
};

// `where` is the path of the enclosing object, so an error reads like "pending[2].title: must be a
// string".
bool GetString(const Json& o, const char* key, const std::string& where, std::string& out,
               std::string& error) {
    auto it = o.find(key);
    if (it == o.end() || !it->is_string()) {
        error = where + "." + key + ": must be a string";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

// The type is tested before the value is read, since the JSON library throws on a mismatched type.
// Values above the largest int are refused too, which makes the narrowing cast lossless.
bool GetInt(const Json& o, const char* key, const std::string& where, int lo, int& out, std::string& error) {
    auto it = o.find(key);
    if (it == o.end() || !it->is_number_integer() || it->get<int64_t>() < lo ||
        it->get<int64_t>() > 2147483647) {
        error = where + "." + key + ": must be a whole number, " + std::to_string(lo) + " or more";
        return false;
    }
    out = static_cast<int>(it->get<int64_t>());
    return true;
}

// Stops at the first problem and reports it in `error`; `c` may then be partly filled and must be
// discarded. A missing top-level key is no error and leaves its default, but within a channel or a
// pending entry each key is required.
bool Decode(const Json& root, Contents& c, std::string& error) {
    if (!root.is_object()) {
        error = "must hold a JSON object with \"nextId\", \"channels\" and \"pending\"";
        return false;
    }
    if (root.contains("nextId") && !GetInt(root, "nextId", "", 1, c.nextId, error)) {
        // With an empty `where` the message begins ".nextId"; this drops the dot.
        error = error.substr(1);
        return false;
    }
    if (auto it = root.find("channels"); it != root.end()) {
        if (!it->is_array()) {
            error = "channels: must be an array";
            return false;
        }
        for (size_t i = 0; i < it->size(); ++i) {
            const Json& o = (*it)[i];
            std::string where = "channels[" + std::to_string(i) + "]";
            NotificationChannel ch;
            int importance = 3;
            if (!o.is_object()) {
                error = where + ": must be an object";
                return false;
            }
            if (!GetString(o, "id", where, ch.id, error) || !GetString(o, "name", where, ch.name, error) ||
                !GetString(o, "description", where, ch.description, error) ||
                !GetInt(o, "importance", where, 0, importance, error))
                return false;
            // An importance above the highest known value is lowered to High rather than refused:
            // 7 becomes 4.
            ch.importance = static_cast<NotificationImportance>(std::min(importance, 4));
            c.channels.push_back(ch);
        }
    }
    if (auto it = root.find("pending"); it != root.end()) {
        if (!it->is_array()) {
            error = "pending: must be an array";
            return false;
        }
        for (size_t i = 0; i < it->size(); ++i) {
            const Json& o = (*it)[i];
            std::string where = "pending[" + std::to_string(i) + "]";
            ScheduledNotification n;
            std::string fire;
            if (!o.is_object()) {
                error = where + ": must be an object";
                return false;
            }
            if (!GetInt(o, "id", where, 1, n.id, error) || !GetString(o, "title", where, n.title, error) ||
                !GetString(o, "text", where, n.text, error) ||
                !GetString(o, "channel", where, n.channel, error) ||
                !GetString(o, "fireTime", where, fire, error))
                return false;
            // ParseIso also refuses dates that do not exist, so "2024-02-30T10:00:00Z" makes the
            // whole file fail to decode.
            auto t = LocalDateTime::ParseIso(fire);
            if (!t) {
                error =
                    where + ".fireTime: \"" + fire + "\" is not a date-time like 2024-03-05T10:00:00+01:00";
                return false;
            }
            n.fireTime = *t;
            c.pending.push_back(n);
        }
    }
    // Ids are never reused, even when the stored counter is behind: the game cancels by stored id.
    // A stored id of the largest int leaves no id above it: the counter starts again at 1, and
    // Schedule steps over the ids still in use.
    int64_t next = c.nextId;
    // Counted in 64 bits so that adding 1 to the largest int cannot overflow. A stored counter of
    // 3 with pending ids 5 and 9 gives 10.
    for (const auto& n : c.pending)
        next = std::max(next, static_cast<int64_t>(n.id) + 1);
    c.nextId = next > INT_MAX ? 1 : static_cast<int>(next);
    return true;
}

// Has to write the keys and types that Decode requires: importance as its number, fireTime as ISO
// text that keeps its offset. The ordered JSON type keeps the keys in the order they are added
// here.
Json Encode(const std::vector<NotificationChannel>& channels,
            const std::vector<ScheduledNotification>& pending, int nextId) {
    Json root = Json::object();
    root["nextId"] = nextId;
    root["channels"] = Json::array();
    for (const auto& ch : channels)
        root["channels"].push_back({{"id", ch.id},
                                    {"name", ch.name},
                                    {"importance", static_cast<int>(ch.importance)},
                                    {"description", ch.description}});
    root["pending"] = Json::array();
    for (const auto& n : pending)
        root["pending"].push_back({{"id", n.id},
                                   {"title", n.title},
                                   {"text", n.text},
                                   {"channel", n.channel},
                                   {"fireTime", n.fireTime.ToIsoString()}});
    return root;
}

// Compares instants, not wall clocks: 10:00+01:00 is due once the clock reads 09:00Z. The exact
// second counts as due.
bool Due(const ScheduledNotification& n, const LocalDateTime& now) {
    return n.fireTime.ToUnixSeconds() <= now.ToUnixSeconds();
}

} // namespace

// The order matters: ShowDue works on what Load has read, so notifications that came due while the
// program was not running are shown at once.
NotificationsStandIn::NotificationsStandIn(const ServiceSettings& s, fs::path dir, MainThreadDispatcher& d)
    : StandInBase(d), settings(s), dataDir(std::move(dir)) {
    Load();
    ShowDue();
}

// An empty path means there is no storage: Load and Save both return early on it and everything
// stays in memory.
fs::path NotificationsStandIn::File() const {
    return dataDir.empty() ? fs::path() : dataDir / FILE_NAME;
}

void NotificationsStandIn::Load() {
    fs::path file = File();
    if (file.empty()) return;
    Json root;
    std::string error;
    ServiceJson::Read r = ServiceJson::ReadFile(file, root, error);
    if (r == ServiceJson::Read::Missing) return;
    Contents c;
    if (r == ServiceJson::Read::Ok) {
        if (Decode(root, c, error)) {
            // Taken over only after the whole file has decoded, so channels, pending entries and
            // the counter always come from the same file state.
            channels = std::move(c.channels);
            pending = std::move(c.pending);
            nextId = c.nextId;
            return;
        }
        error = file.string() + ": " + error;
    }
    // Keep the damaged file for whoever wants to look at it; start with no reminders.
    fs::path aside = ServiceJson::MoveAside(file);
    Log::Error("notifications: " + error +
               (aside.empty() ? "; the file could not be moved aside and is left as it is"
                              : "; moved aside to " + aside.string()));
    // With dataDir empty, File() returns an empty path and later Save calls write nothing.
    if (aside.empty()) dataDir.clear(); // never overwrite what could not be kept
}

void NotificationsStandIn::Save() {
    fs::path file = File();
    if (file.empty()) return;
    std::string error;
    if (ServiceJson::WriteFileAtomically(file, Encode(channels, pending, nextId).dump(2) + "\n", error)) {
        // A successful write forgets the last reason, so the same failure is reported again if it
        // returns later.
        saveError.clear();
        return;
    }
    // Once per reason: the file is written at every change, and a full disk fails each of them.
    if (error != saveError)
        Log::Warning("notifications: " + error + "; pending notifications are kept in memory until a write works");
    saveError = error;
}

// Registering an id again replaces the channel in place, so ids stay unique among the channels
// registered here and the order is kept.
void NotificationsStandIn::RegisterChannel(const NotificationChannel& channel) {
    auto it =
        std::find_if(channels.begin(), channels.end(), [&](const auto& c) { return c.id == channel.id; });
    if (it != channels.end())
        *it = channel;
    else
        channels.push_back(channel);
    Save();
}

PermissionRequest NotificationsStandIn::RequestPermission() {
    auto status = std::make_shared<NotificationPermission>(NotificationPermission::Pending);
    // Read when the request is made, not when the answer arrives; the callback carries its own
    // copy.
    bool granted = settings.notifications.permissionGranted;
    // The answer does not depend on this stand-in staying alive: the request owns its status.
    After(settings.notifications.permissionDelaySeconds, [status, granted] {
        *status = granted ? NotificationPermission::Allowed : NotificationPermission::Denied;
    });
    return PermissionRequest(status);
}

// An unregistered channel only causes a warning; the notification is still stored and gets an id.
// A fireTime in the past is accepted as well and is shown by the next ShowDue.
int NotificationsStandIn::Schedule(const std::string& title, const std::string& text,
                                   const std::string& channel, const LocalDateTime& fireTime) {
    if (std::none_of(channels.begin(), channels.end(), [&](const auto& c) { return c.id == channel; }))
        Log::Warning("notifications: channel \"" + channel + "\" is not registered; \"" + title +
                     "\" would not be shown on a device");
    // Once the counter has wrapped, older notifications may still hold the next ids.
    auto inUse = [](const std::vector<ScheduledNotification>& list, int id) {
        return std::any_of(list.begin(), list.end(), [id](const auto& p) { return p.id == id; });
    };
    int id = nextId;
    // Shown notifications count as in use because Cancel looks an id up in both lists; a repeated
    // id would remove two notifications. With nextId at 1 and ids 1 and 2 taken, this one gets 3
    // and the counter moves to 4.
    while (inUse(pending, id) || inUse(shown, id))
        id = FollowingId(id);
    nextId = FollowingId(id);
    ScheduledNotification n{id, title, text, channel, fireTime};
    pending.push_back(n);
    Save();
    return n.id;
}

// Removing a shown entry alone needs no write, since the file holds only pending ones. The save
// happens when the pending list has changed.
void NotificationsStandIn::Cancel(int id) {
    if (id <= 0) return;
    auto byId = [id](const ScheduledNotification& n) { return n.id == id; };
    shown.erase(std::remove_if(shown.begin(), shown.end(), byId), shown.end());
    auto it = std::remove_if(pending.begin(), pending.end(), byId);
    if (it == pending.end()) return;
    pending.erase(it, pending.end());
    Save();
}

// The clock is read once, so all entries are judged against the same moment. Due entries are shown
// in the order they were scheduled, not by fire time.
void NotificationsStandIn::ShowDue() {
    LocalDateTime now = Services::Clock().Now();
    bool changed = false;
    // The index moves on only past an entry that stays: erasing shifts the next one into position
    // i, and stepping on would skip it.
    for (size_t i = 0; i < pending.size();) {
        if (Due(pending[i], now)) {
            Log::Info("notification shown: \"" + pending[i].title + "\" - " + pending[i].text + " (due " +
                      pending[i].fireTime.ToIsoString() + ")");
            shown.push_back(pending[i]);
            pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
            changed = true;
        } else {
            ++i;
        }
    }
    if (changed) Save();
}

// Shows what is due first, so the returned copy holds only entries still ahead of the clock. The
// call may therefore log and rewrite the file.
std::vector<ScheduledNotification> NotificationsStandIn::PendingNotifications() {
    ShowDue();
    return pending;
}

// Leaves the file as it is: a damaged one is reported with false and not moved aside, and due
// entries are listed without being marked as shown. A missing file counts as an empty list and
// returns true.
bool NotificationsStandIn::PrintPending(const fs::path& dataDir, std::ostream& out) {
    fs::path file = dataDir / FILE_NAME;
    Json root;
    std::string error;
    ServiceJson::Read r = ServiceJson::ReadFile(file, root, error);
    if (r == ServiceJson::Read::Missing) {
        out << "No pending notifications (" << file.string() << " does not exist).\n";
        return true;
    }
    Contents c;
    if (r != ServiceJson::Read::Ok || !Decode(root, c, error)) {
        // Messages from Decode name only the place inside the JSON, so the path is put in front of
        // them.
        out << "Cannot list notifications: " << (r == ServiceJson::Read::Ok ? file.string() + ": " : "")
            << error << "\n";
        return false;
    }
    if (c.pending.empty()) {
        out << "No pending notifications.\n";
        return true;
    }
    // Sorted by instant, so entries with different offsets line up correctly; those due at the
    // same second keep their order in the file.
    std::stable_sort(c.pending.begin(), c.pending.end(), [](const auto& a, const auto& b) {
        return a.fireTime.ToUnixSeconds() < b.fireTime.ToUnixSeconds();
    });
    LocalDateTime now = Services::Clock().Now();
    out << c.pending.size() << " pending notification" << (c.pending.size() == 1 ? "" : "s") << ":\n";
    for (const auto& n : c.pending) {
        out << "  #" << n.id << "  " << n.fireTime.ToIsoString() << "  [" << n.channel << "]  " << n.title
            << ": " << n.text << (Due(n, now) ? "  (due; shown at the next start)" : "") << "\n";
    }
    return true;
}

} // namespace engine
