/*
 * Turns a SQLite preference file into the few facts the ledger is checked against: day, money,
 * owed day, bought upgrades and whether a session was recorded. ReadStore opens the file
 * read-only, runs the integrity check, looks for the prefs table and then walks its rows, and a
 * failed step ends the read with a message in `error`. A missing file or a missing table is a
 * success that leaves the new player's defaults in place. The connection and its statements sit in
 * owning pointers, so the early returns release them too.
 */
#include "tools/crash/StoreSnapshot.h"

#include <sqlite3.h>

#include <memory>

namespace crash {

namespace {

struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct Finalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Db = std::unique_ptr<sqlite3, Closer>;
using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;

constexpr const char* UPGRADE_PREFIX = "Upgrade_";

// Copies the column out because SQLite's pointer dies with the next step or finalize. A NULL value
// gives an empty string. The byte count is asked for after the text, so it measures the UTF-8 form
// just fetched.
std::string Text(sqlite3_stmt* s, int column) {
    const unsigned char* t = sqlite3_column_text(s, column);
    return t ? std::string(reinterpret_cast<const char*>(t),
                           static_cast<size_t>(sqlite3_column_bytes(s, column)))
             : std::string();
}

} // namespace

bool ReadStore(const std::filesystem::path& file, StoreState& out, std::string& error) {
    // Clears what an earlier call left, so a reused `out` cannot carry old upgrades into this
    // reading.
    out = StoreState();
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return true;
    out.exists = true;
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // Owned before `rc` is looked at, because SQLite usually hands back a handle even when opening
    // fails, and that handle must be closed as well.
    Db db(raw);
    std::filesystem::path log = file;
    log += "-wal";
    // Opening is lazy, so a small query forces SQLite to really read the file. The fallback is
    // limited to an absent or empty log: immutable mode ignores the log, and commits still waiting
    // there would be missed.
    if (rc == SQLITE_OK && (!std::filesystem::exists(log, ec) || std::filesystem::file_size(log, ec) == 0) &&
        sqlite3_exec(db.get(), "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // A full disk leaves no room for the side files a reader makes; with an empty log the main file
        // alone is the whole store.
        raw = nullptr;
        rc = sqlite3_open_v2(("file:" + std::filesystem::absolute(file).string() + "?immutable=1").c_str(), &raw,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        db.reset(raw);
    }
    if (rc != SQLITE_OK) {
        // The handle is null only when SQLite could not allocate it; the message then has to come
        // from the code alone.
        error = file.string() + " does not open: " + (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
        return false;
    }
    // Leave the file as the crash left it for the game's own recovery.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db.get(), 2000);

    sqlite3_stmt* rawStmt = nullptr;
    if (sqlite3_prepare_v2(db.get(), "PRAGMA integrity_check", -1, &rawStmt, nullptr) != SQLITE_OK) {
        error = file.string() + ": integrity check cannot run: " + sqlite3_errmsg(db.get());
        return false;
    }
    Statement integrity(rawStmt);
    rc = sqlite3_step(integrity.get());
    // A sound file gives the single row "ok"; otherwise the rows describe problems, and the first
    // one goes into the message.
    if (rc != SQLITE_ROW || Text(integrity.get(), 0) != "ok") {
        error = file.string() + ": integrity check failed: " +
                (rc == SQLITE_ROW ? Text(integrity.get(), 0) : std::string(sqlite3_errmsg(db.get())));
        return false;
    }

    if (sqlite3_prepare_v2(db.get(), "SELECT count(*) FROM sqlite_schema WHERE name = 'prefs'", -1, &rawStmt,
                           nullptr) != SQLITE_OK) {
        error = file.string() + ": schema cannot be read: " + sqlite3_errmsg(db.get());
        return false;
    }
    Statement probe(rawStmt);
    // count(*) yields a row even when nothing matches, so getting no row means a read error, not a
    // missing table.
    if (sqlite3_step(probe.get()) != SQLITE_ROW) {
        error = file.string() + ": schema cannot be read: " + sqlite3_errmsg(db.get());
        return false;
    }
    // A file made just before the crash, before its table: the game creates the table at the next start.
    if (sqlite3_column_int(probe.get(), 0) == 0) return true;

    if (sqlite3_prepare_v2(db.get(), "SELECT key, value FROM prefs", -1, &rawStmt, nullptr) != SQLITE_OK) {
        error = file.string() + ": prefs cannot be read: " + sqlite3_errmsg(db.get());
        return false;
    }
    Statement all(rawStmt);
    while ((rc = sqlite3_step(all.get())) == SQLITE_ROW) {
        const std::string key = Text(all.get(), 0);
        // The type is taken before Text runs, since fetching a number as text may convert the
        // value and leave its reported type undefined.
        const bool isInt = sqlite3_column_type(all.get(), 1) == SQLITE_INTEGER;
        if (key == "Sessions" || key == "WeekendSessions") {
            const std::string text = Text(all.get(), 1);
            // Either key is enough, and a later empty list does not undo an earlier hit.
            out.hasSessions = out.hasSessions || (text != "" && text != "[]");
            continue;
        }
        const bool ours =
            key == "Day" || key == "Money" || key == "ResultsOwedDay" || key.rfind(UPGRADE_PREFIX, 0) == 0;
        if (!ours) continue;
        // Without this check SQLite would quietly convert text such as "abc" to 0, and a damaged
        // value would pass for a real amount.
        if (!isInt) {
            error = file.string() + ": \"" + key + "\" holds " + Text(all.get(), 1) + ", not a whole number";
            return false;
        }
        const long long v = sqlite3_column_int64(all.get(), 1);
        if (key == "Day") {
            out.day = static_cast<int>(v);
        } else if (key == "Money") {
            out.money = static_cast<int>(v);
        } else if (key == "ResultsOwedDay") {
            out.owedDay = static_cast<int>(v);
        } else if (v == 1) {
            // "Upgrade_Lamp" with value 1 is stored as "Lamp"; with value 0 it is left out.
            out.bought.insert(key.substr(std::char_traits<char>::length(UPGRADE_PREFIX)));
        }
    }
    // The loop also stops on errors, and only SQLITE_DONE proves that the last row was seen. On
    // failure `out` may be partly filled, so callers must not use it.
    if (rc != SQLITE_DONE) {
        error = file.string() + ": prefs cannot be read: " + sqlite3_errmsg(db.get());
        return false;
    }
    return true;
}

} // namespace crash
