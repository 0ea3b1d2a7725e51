#include "game/retention/PlayerSessions.h"

#include <algorithm>

#include "engine/content/Json.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/Services.h"
#include "game/retention/DateTimeFormat.h"

using engine::LocalDateTime;
using engine::Log;
using engine::PlayerPrefs;

struct PlayerSessionsStatics {
    static void Reset() {
        PlayerSessions::sessions.clear();
        PlayerSessions::weekendSessions.clear();
        PlayerSessions::isWeekendToday = false;
        PlayerSessions::currentSession = Session{};
        PlayerSessions::sessionsLoaded = false;
        PlayerSessions::weekendSessionsLoaded = false;
    }
};

namespace {

engine::StaticReset resetStatics([] { PlayerSessionsStatics::Reset(); });

// Where a stored history's faults are said to be: the preference key.
std::string Source(const std::string& key) {
    return "preference \"" + key + "\"";
}

LocalDateTime ReadDateTime(const engine::JsonNode& node) {
    std::string text = node.String();
    auto parsed = DateTimeFormat::Parse(text);
    if (!parsed)
        node.Fail("\"" + text + "\" is not a date-time in the pattern " + PlayerSessions::DATE_FORMAT +
                  " (like 05.03.2024 18:02:11)");
    return TimeManager::ReadBack(*parsed);
}

} // namespace

std::string PlayerSessions::ToStoredText(const std::vector<Session>& history) {
    // Written by hand: the stored form has no whitespace and this member order, and the values
    // (digits and separators only) never need escaping.
    std::string out = "[";
    for (size_t i = 0; i < history.size(); ++i) {
        if (i > 0) out += ',';
        out += "{\"";
        out += START;
        out += "\":\"" + DateTimeFormat::Format(history[i].Start) + "\",\"";
        out += END;
        out += "\":\"" + DateTimeFormat::Format(history[i].End) + "\"}";
    }
    out += ']';
    return out;
}

std::vector<Session> PlayerSessions::GetSessions(const std::string& key) {
    std::string text = PlayerPrefs::GetString(key, "");
    std::vector<Session> history;
    if (text.empty()) return history;
    nlohmann::json root = engine::ParseJson(text, Source(key));
    engine::JsonNode array(root, Source(key));
    const std::vector<engine::JsonNode> elements = array.Items();
    for (const engine::JsonNode& element : elements) {
        Session s;
        s.Start = ReadDateTime(element[START]);
        s.End = ReadDateTime(element[END]);
        history.push_back(s);
    }
    // Only the last ten are ever kept: a longer history (an outside edit) is cut to them at once, in
    // one step, so nothing after it pays for its length.
    if (history.size() > static_cast<size_t>(maxSavedSessions)) {
        Log::Warning(Source(key) + " holds " + std::to_string(history.size()) + " sessions; keeping the last " +
                     std::to_string(maxSavedSessions) + ", as the game does");
        history.erase(history.begin(), history.end() - maxSavedSessions);
    }
    return history;
}

bool PlayerSessions::LoadSessions() {
    if (isReady) return true;
    try {
        if (!sessionsLoaded) {
            sessions = GetSessions(SESSIONS);
            sessionsLoaded = true;
        }
        if (!weekendSessionsLoaded) {
            weekendSessions = GetSessions(WEEKEND_SESSIONS);
            weekendSessionsLoaded = true;
        }
    } catch (const engine::ContentError& e) {
        Log::Error(std::string("PlayerSessions: the stored play history cannot be read: ") + e.what() +
                   "; it is left as it is and no play is recorded in this run");
        return false;
    }
    // The real date, not the shifted clock: the shift is a test aid and must not move the player
    // between histories.
    if (TimeManager::IsWeekend(engine::Services::Clock().Now())) isWeekendToday = true;
    CheckAndSetCurrentSession();
    isReady = true;
    return true;
}

std::vector<Session>& PlayerSessions::TodaysHistory() {
    return isWeekendToday ? weekendSessions : sessions;
}

void PlayerSessions::CheckAndSetCurrentSession() {
    std::vector<Session>& history = TodaysHistory();
    LocalDateTime now = TimeManager::GetLocalTime();
    // Real time, not the wall clock's difference: a start two minutes after a quit is two minutes
    // whether or not a daylight-saving change came in between.
    if (!history.empty() &&
        TimeManager::Elapsed(now, history.back().End) < TimeSpan(minTimeBetweenSessions * 60)) {
        // Back within three minutes (or the clock went back): still the same session.
        currentSession = history.back();
        history.pop_back();
        return;
    }
    currentSession = Session{};
    currentSession.Start = now;
}

void PlayerSessions::SaveSessions() {
    std::vector<Session>& history = TodaysHistory();
    if (history.size() > static_cast<size_t>(maxSavedSessions))
        history.erase(history.begin(), history.end() - maxSavedSessions);
    PlayerPrefs::SetString(isWeekendToday ? WEEKEND_SESSIONS : SESSIONS, ToStoredText(history));
}

void PlayerSessions::CloseCurrentSession() {
    currentSession.End = TimeManager::GetLocalTime();
    TodaysHistory().push_back(currentSession);
    SaveSessions();
}

void PlayerSessions::OnApplicationPause(bool paused) {
    if (!isReady) return;
    if (paused) {
        CloseCurrentSession();
        appendedAtPause = true;
        return;
    }
    if (!appendedAtPause) return; // went to the background before the history was loaded
    appendedAtPause = false;
    std::vector<Session>& history = TodaysHistory();
    if (!history.empty()) history.pop_back();
    SaveSessions();
}

void PlayerSessions::OnApplicationQuit() {
    if (!isReady) return;
    // Quitting from the background: the session was closed when the application left.
    if (appendedAtPause) return;
    CloseCurrentSession();
}

LocalDateTime PlayerSessions::GetMostFrequentActiveSessionTime(bool isForWeekEnd) {
    const std::vector<Session>* chosen = nullptr;
    if (isForWeekEnd)
        chosen = !weekendSessions.empty() ? &weekendSessions : &sessions;
    else
        chosen = !sessions.empty() ? &sessions : &weekendSessions;
    if (chosen->empty()) return currentSession.Start;

    struct Span {
        int64_t start, end; // seconds after midnight
    };
    std::vector<Span> spans;
    spans.reserve(chosen->size());
    for (const Session& s : *chosen)
        spans.push_back({TimeManager::TimeOfDay(s.Start).count(), TimeManager::TimeOfDay(s.End).count()});

    constexpr int64_t MINUTES_PER_DAY = 1440;
    int64_t bestStart = 0; // minutes after midnight
    int64_t bestTotal = 0; // seconds
    for (int64_t length = minIntervalInMinutes; length <= maxIntervalInMinutes; length += intervalStep) {
        int64_t windowStart = 0, windowTotal = 0;
        bool any = false;
        for (int64_t s = 0; s < MINUTES_PER_DAY; s += length) {
            const int64_t from = s * 60, to = (s + length) * 60;
            int64_t total = 0;
            // A session that ran past midnight (end before start) meets both conditions only in a
            // window holding both times, and there takes away end - start: kept as the rule says.
            for (const Span& span : spans)
                if (span.start < to && span.end > from)
                    total += std::min(span.end, to) - std::max(span.start, from);
            if (!any || total > windowTotal) {
                windowStart = s;
                windowTotal = total;
                any = true;
            }
        }
        // Strictly greater: on equal totals the shorter length stays.
        if (windowTotal > bestTotal) {
            bestStart = windowStart;
            bestTotal = windowTotal;
        }
    }
    return TimeManager::Add(TimeManager::GetToday(), TimeSpan((bestStart - 10) * 60));
}
