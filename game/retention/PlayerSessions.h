#pragma once
// The history of play sessions that times the reminders: when each session started and ended, the
// last ten per history kept in the preference store (weekday and weekend apart), and the time of
// day with the most recorded play. Lives on the object of MobileNotificationsManager, which loads it.
//
// The lists are class-wide, so they are read once per process; which of the two a run records
// into is fixed at the first load, by the device's real date. A stored history that cannot be read
// is reported (its key and the position of the fault) and left untouched: that run records nothing.
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "game/retention/Session.h"

class PlayerSessions : public engine::Component {
public:
    static constexpr int minIntervalInMinutes = 5;
    static constexpr int maxIntervalInMinutes = 120;
    static constexpr int intervalStep = 5;
    static constexpr int maxSavedSessions = 10;
    static constexpr int minTimeBetweenSessions = 3; // minutes
    static constexpr const char* SESSIONS = "Sessions";
    static constexpr const char* WEEKEND_SESSIONS = "WeekendSessions";
    static constexpr const char* START = "Start";
    static constexpr const char* END = "End";
    static constexpr const char* DATE_FORMAT = "dd.MM.yyyy HH:mm:ss";

    // Oldest first.
    static inline std::vector<Session> sessions;
    static inline std::vector<Session> weekendSessions;
    static inline bool isWeekendToday = false;
    static inline Session currentSession;

    // This component has loaded the history; pause, resume and quit are ignored until then.
    bool isReady = false;

    // Loads the histories (once per process) and opens the current session. False, with the fault
    // logged, when a stored history cannot be read: nothing is recorded in this run then.
    bool LoadSessions();

    // The preferred reminder time: today's date at 10 minutes before the start of the window of
    // the day with the most recorded play (only its time of day is meant to be used).
    static engine::LocalDateTime GetMostFrequentActiveSessionTime(bool isForWeekEnd);

    // A history in its stored form: [{"Start":"05.03.2024 18:02:11","End":"05.03.2024 18:40:53"}].
    static std::string ToStoredText(const std::vector<Session>& history);
    // Reads the text under `key`; a missing or empty text is an empty history. The times get the
    // offsets the clock had then (TimeManager::ReadBack). Throws engine::ContentError naming the key
    // and the position of the fault.
    static std::vector<Session> GetSessions(const std::string& key);

protected:
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    friend struct PlayerSessionsStatics;
    static inline bool sessionsLoaded = false;
    static inline bool weekendSessionsLoaded = false;

    static std::vector<Session>& TodaysHistory();
    static void CheckAndSetCurrentSession();
    static void SaveSessions();
    void CloseCurrentSession();

    // The current session sits in today's history because this component put it there when the
    // application went to the background; only that entry is taken back on return.
    bool appendedAtPause = false;
};
