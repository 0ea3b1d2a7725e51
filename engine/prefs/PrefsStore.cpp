#include "engine/prefs/PrefsStore.h"

#include <sqlite3.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/Services.h"

namespace engine {

namespace {

// Short enough not to freeze a frame noticeably, long enough to ride out a backup tool's read.
constexpr int BUSY_TIMEOUT_MS = 500;
// Side files SQLite keeps next to a database; they belong to it and move with it.
constexpr const char* SIDE_SUFFIXES[] = {"-wal", "-shm", "-journal"};

bool Exists(const std::filesystem::path& p) {
    std::error_code ec;
    // symlink_status: a dangling link is still a name we must not reuse or lose.
    return std::filesystem::exists(std::filesystem::symlink_status(p, ec));
}

std::filesystem::path WithSuffix(const std::filesystem::path& p, const char* suffix) {
    return std::filesystem::path(p.string() + suffix);
}

bool Taken(const std::filesystem::path& p) {
    if (Exists(p)) return true;
    for (const char* suffix : SIDE_SUFFIXES)
        if (Exists(WithSuffix(p, suffix))) return true;
    return false;
}

// Renames `file` and its side files to a fresh "<name>.corrupt-YYYYMMDD-HHMMSS[-N]". On failure puts
// back what it had moved, so the store stays whole in one place.
bool MoveAside(const std::filesystem::path& file, std::filesystem::path& aside, std::string& error) {
    const LocalDateTime now = Services::Clock().Now();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", now.year, now.month, now.day, now.hour,
                  now.minute, now.second);
    const std::string base = file.string() + ".corrupt-" + stamp;
    aside = base;
    for (int n = 2; Taken(aside); ++n)
        aside = base + "-" + std::to_string(n);

    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> moved;
    auto move = [&](const std::filesystem::path& from, const std::filesystem::path& to) {
        std::error_code ec;
        std::filesystem::rename(from, to, ec);
        if (ec) {
            error = "renaming " + from.string() + " to " + to.string() + " failed: " + ec.message();
            return false;
        }
        moved.emplace_back(from, to);
        return true;
    };
    bool ok = move(file, aside);
    for (const char* suffix : SIDE_SUFFIXES) {
        if (!ok) break;
        if (Exists(WithSuffix(file, suffix))) ok = move(WithSuffix(file, suffix), WithSuffix(aside, suffix));
    }
    if (ok) return true;
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
        std::error_code ec;
        std::filesystem::rename(it->second, it->first, ec);
    }
    return false;
}

// True for a missing or empty file (a new store) and for one that starts with SQLite's header.
bool LooksLikeDatabase(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return true; // missing, or left to SQLite to refuse
    if (std::filesystem::file_size(file, ec) == 0 || ec) return true;
    static const char MAGIC[] = "SQLite format 3"; // 16 bytes with its terminating zero
    char head[sizeof MAGIC] = {};
    std::ifstream in(file, std::ios::binary);
    if (!in) return true;
    in.read(head, sizeof head);
    return in.gcount() == static_cast<std::streamsize>(sizeof head) &&
           std::memcmp(head, MAGIC, sizeof MAGIC) == 0;
}

// SQLite's messages on one log line, cut to a readable length.
std::string OneLine(const char* text) {
    std::string s = text ? text : "";
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    if (s.size() > 200) s = s.substr(0, 200) + "...";
    return s;
}

// A file: URI for `file` that reads it as immutable: no locks, no log, no side files made.
std::string ImmutableUri(const std::filesystem::path& file) {
    std::string uri = "file:";
    for (char c : std::filesystem::absolute(file).string()) {
        if (c == '%' || c == '?' || c == '#') {
            static const char HEX[] = "0123456789abcdef";
            uri += '%';
            uri += HEX[(static_cast<unsigned char>(c) >> 4) & 0xf];
            uri += HEX[static_cast<unsigned char>(c) & 0xf];
        } else {
            uri += c;
        }
    }
    return uri + "?immutable=1";
}

bool EmptyOrMissing(const std::filesystem::path& file) {
    std::error_code ec;
    return !std::filesystem::exists(file, ec) || std::filesystem::file_size(file, ec) == 0;
}

bool OnReadOnlyFileSystem(const std::filesystem::path& dir) {
    struct statvfs fs {};
    return statvfs(dir.c_str(), &fs) == 0 && (fs.f_flag & ST_RDONLY) != 0;
}

int Prepare(sqlite3* db, const char* sql, sqlite3_stmt*& out) {
    return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &out, nullptr);
}

} // namespace

struct PrefsStore::Statements {
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* erase = nullptr;
    sqlite3_stmt* eraseAll = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    sqlite3_stmt* integrity = nullptr;
    ~Statements() {
        for (sqlite3_stmt* s : {put, erase, eraseAll, begin, commit, rollback, integrity})
            sqlite3_finalize(s);
    }
};

PrefsStore::PrefsStore(std::filesystem::path file, PrefsJournal journal_)
    : path(std::move(file)), journal(journal_), stmt(std::make_unique<Statements>()) {}

PrefsStore::~PrefsStore() {
    Disconnect();
}

std::unique_ptr<PrefsStore> PrefsStore::Open(const std::filesystem::path& file, PrefsJournal journal,
                                             PrefMap& values, std::string& error) {
    values.clear();
    const std::string name = file.string();
    if (file.empty()) {
        error = "no file given";
        return nullptr;
    }
    if (file.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        if (ec) {
            error = "cannot create its folder " + file.parent_path().string() + " (" + ec.message() + ")";
            return nullptr;
        }
    }
    bool movedAside = false;
    for (;;) {
        std::unique_ptr<PrefsStore> store(new PrefsStore(file, journal));
        std::string reason;
        Outcome outcome = store->Connect(values, reason, Access::Write);
        if (outcome == Outcome::Ok) return store;
        const int writeCode = store->lastCode, writeErrno = store->lastErrno;
        store.reset();
        values.clear();
        if (outcome == Outcome::Failed) {
            // Writing is refused, for now or for good; what the file holds may still be read, and a game
            // must never start afresh over progress that is there.
            std::unique_ptr<PrefsStore> reader(new PrefsStore(file, journal));
            std::string readReason;
            Outcome read = reader->Connect(values, readReason, Access::Read);
            const int readCode = reader->lastCode & 0xff;
            if (read == Outcome::Failed && readCode != SQLITE_BUSY && readCode != SQLITE_LOCKED && Exists(file) &&
                EmptyOrMissing(WithSuffix(file, "-wal")) && !Exists(WithSuffix(file, "-journal"))) {
                // A log-mode store needs its side files even to be read; where they cannot be made (a
                // read-only or full disk) and no log or journal holds anything, the main file alone is
                // the store.
                reader.reset(new PrefsStore(file, journal));
                values.clear();
                read = reader->Connect(values, readReason, Access::ReadMainFile);
            }
            if (read == Outcome::Ok) {
                reader->SetProblem(writeCode, writeErrno);
                reader->loggedProblem = reader->problem;
                Log::Warning("preference store " + name + " cannot be written (" + reader->problem + ": " + reason +
                             "); playing from what it holds, with every change kept in memory until a save "
                             "works (each save tries again)");
                return reader;
            }
            values.clear();
            if (read == Outcome::Failed || movedAside) {
                error = "could not be opened (" + reason + ")";
                return nullptr;
            }
            reason = readReason; // the file itself is damaged
        } else if (movedAside) {
            error = "could not be opened (" + reason + ")";
            return nullptr;
        }
        std::filesystem::path aside;
        std::string moveError;
        if (!MoveAside(file, aside, moveError)) {
            error = "is unreadable (" + reason + ") and could not be moved aside (" + moveError + ")";
            return nullptr;
        }
        Log::Warning("preference store " + name + " is unreadable (" + reason + "); moved it to " +
                     aside.string() + "; starting with an empty store");
        movedAside = true;
    }
}

PrefsStore::Outcome PrefsStore::Fail(int rc, std::string& reason) {
    reason = db ? OneLine(sqlite3_errmsg(db)) : OneLine(sqlite3_errstr(rc));
    lastCode = rc;
    lastErrno = db ? sqlite3_system_errno(db) : 0;
    lastError = reason;
    switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
    case SQLITE_MISMATCH:
    case SQLITE_CONSTRAINT:
    case SQLITE_ERROR: // our own SQL is fixed, so this is a file whose tables are not ours
        return Outcome::Unreadable;
    default: // busy, locked, out of memory, I/O, read-only, cannot open: the file may be fine, leave it be
        return Outcome::Failed;
    }
}

PrefsStore::Outcome PrefsStore::Connect(PrefMap& values, std::string& reason, Access access) {
    // Check the header before SQLite sees the file: SQLite would treat side files next to a foreign file
    // as its own and could roll back or delete a journal, and those must move aside untouched.
    if (!LooksLikeDatabase(path)) {
        reason = "file is not a database";
        return Outcome::Unreadable;
    }
    const bool reading = access != Access::Write;
    int rc = access == Access::ReadMainFile
                 ? sqlite3_open_v2(ImmutableUri(path).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr)
                 : sqlite3_open_v2(path.c_str(), &db,
                                   reading ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                   nullptr);
    if (rc != SQLITE_OK) return Fail(rc, reason);
    sqlite3_extended_result_codes(db, 1);
    // Until the file has proved readable, closing must not checkpoint a log into it: a file we move aside
    // stays exactly as it was found.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);
    if (!reading && sqlite3_db_readonly(db, "main") == 1) {
        reason = "SQLite opens it read-only";
        lastCode = SQLITE_READONLY;
        lastErrno = 0;
        lastError = reason;
        return Outcome::Failed;
    }

    if ((rc = Prepare(db, "PRAGMA integrity_check", stmt->integrity)) != SQLITE_OK) return Fail(rc, reason);
    rc = sqlite3_step(stmt->integrity);
    if (rc == SQLITE_ROW) {
        const char* verdict = reinterpret_cast<const char*>(sqlite3_column_text(stmt->integrity, 0));
        if (!verdict || std::strcmp(verdict, "ok") != 0) {
            reason = "integrity check failed: " + OneLine(verdict);
            sqlite3_reset(stmt->integrity);
            return Outcome::Unreadable;
        }
    } else if (rc != SQLITE_DONE) {
        Outcome outcome = Fail(rc, reason);
        sqlite3_reset(stmt->integrity);
        return outcome;
    }
    sqlite3_reset(stmt->integrity);

    // Everything up to here only read. Before the first write (the journal mode goes into the header),
    // make sure an existing table is one we can use, so a file of another shape is moved aside unchanged:
    // a database that holds tables but not ours belongs to some other program.
    sqlite3_stmt* probe = nullptr;
    if ((rc = sqlite3_prepare_v2(db,
                                 "SELECT count(*) FILTER (WHERE name = 'prefs'), count(*) FROM sqlite_schema "
                                 "WHERE type IN ('table', 'view')",
                                 -1, &probe, nullptr)) != SQLITE_OK)
        return Fail(rc, reason);
    rc = sqlite3_step(probe);
    const bool haveTable = rc == SQLITE_ROW && sqlite3_column_int(probe, 0) > 0;
    const bool foreignTables = rc == SQLITE_ROW && !haveTable && sqlite3_column_int(probe, 1) > 0;
    if (rc != SQLITE_ROW) {
        Outcome outcome = Fail(rc, reason);
        sqlite3_finalize(probe);
        return outcome;
    }
    sqlite3_finalize(probe);
    if (foreignTables) {
        reason = "it holds another program's tables, not preferences";
        return Outcome::Unreadable;
    }
    if (reading) return ReadValues(values, reason, haveTable);
    if (haveTable) {
        Outcome outcome = PrepareStatements(reason);
        if (outcome != Outcome::Ok) return outcome;
    }

    sqlite3_stmt* mode = nullptr;
    rc = Prepare(db, journal == PrefsJournal::Wal ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE",
                 mode);
    if (rc == SQLITE_OK && (rc = sqlite3_step(mode)) == SQLITE_ROW) {
        const char* got = reinterpret_cast<const char*>(sqlite3_column_text(mode, 0));
        const char* want = journal == PrefsJournal::Wal ? "wal" : "delete";
        if (!got || sqlite3_stricmp(got, want) != 0)
            Log::Warning("preference store " + path.string() + ": journal mode " + want +
                         " is not available here, using " + (got ? got : "?"));
        rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) {
        Outcome outcome = Fail(rc, reason);
        sqlite3_finalize(mode);
        return outcome;
    }
    sqlite3_finalize(mode);

    // FULL: a commit returns only once it is on disk, which is what Save() promises.
    if ((rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return Fail(rc, reason);
    if (!haveTable) {
        // No declared type on `value`: SQLite then keeps each value as written, integer or text.
        rc = sqlite3_exec(db,
                          "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID",
                          nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return Fail(rc, reason);
        Outcome outcome = PrepareStatements(reason);
        if (outcome != Outcome::Ok) return outcome;
    }

    Outcome outcome = ReadValues(values, reason, true);
    if (outcome != Outcome::Ok) return outcome;
    if (!Begin()) {
        reason = lastError;
        return Outcome::Failed;
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return Outcome::Ok;
}

PrefsStore::Outcome PrefsStore::ReadValues(PrefMap& values, std::string& reason, bool haveTable) {
    const bool reading = sqlite3_db_readonly(db, "main") == 1;
    auto done = [&](Outcome outcome) {
        // A read-only look leaves no connection behind: writing needs a connection of its own.
        if (reading && outcome == Outcome::Ok) Disconnect();
        return outcome;
    };
    if (!haveTable) return done(Outcome::Ok);
    sqlite3_stmt* all = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &all, nullptr);
    if (rc != SQLITE_OK) return Fail(rc, reason);
    while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
        const char* key = reinterpret_cast<const char*>(sqlite3_column_text(all, 0));
        std::string k(key ? key : "", static_cast<size_t>(sqlite3_column_bytes(all, 0)));
        switch (sqlite3_column_type(all, 1)) {
        case SQLITE_INTEGER: {
            // Only an outside edit can store more than an int holds; clamp rather than wrap, and say so.
            sqlite3_int64 v = sqlite3_column_int64(all, 1);
            const int clamped = static_cast<int>(v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v);
            if (clamped != v)
                Log::Warning("preference store " + path.string() + ": key \"" + k + "\" holds " +
                             std::to_string(v) + ", beyond a 32-bit integer; read as " + std::to_string(clamped));
            values[k] = clamped;
            break;
        }
        case SQLITE_TEXT: {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(all, 1));
            values[k] = std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(all, 1)));
            break;
        }
        default:
            Log::Warning("preference store " + path.string() + ": key \"" + k +
                         "\" holds neither an integer nor a text; ignored");
        }
    }
    if (rc != SQLITE_DONE) {
        Outcome outcome = Fail(rc, reason);
        sqlite3_finalize(all);
        return outcome;
    }
    sqlite3_finalize(all);
    return done(Outcome::Ok);
}

PrefsStore::Outcome PrefsStore::PrepareStatements(std::string& reason) {
    struct {
        const char* sql;
        sqlite3_stmt** out;
    } const statements[] = {
        {"INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
         &stmt->put},
        {"DELETE FROM prefs WHERE key = ?1", &stmt->erase},
        {"DELETE FROM prefs", &stmt->eraseAll},
        {"BEGIN", &stmt->begin},
        {"COMMIT", &stmt->commit},
        {"ROLLBACK", &stmt->rollback},
    };
    for (const auto& s : statements) {
        int rc = Prepare(db, s.sql, *s.out);
        if (rc != SQLITE_OK) return Fail(rc, reason);
    }
    return Outcome::Ok;
}

void PrefsStore::Disconnect() {
    if (!db) return;
    if (InTransaction() && stmt && stmt->rollback) Step(stmt->rollback);
    stmt = std::make_unique<Statements>(); // finalizes this connection's statements
    sqlite3_close_v2(db);
    db = nullptr;
}

bool PrefsStore::Reconnect() {
    PrefMap found; // the values are ours already: every write since they were read waits in `pending`
    std::string reason;
    if (Connect(found, reason, Access::Write) == Outcome::Ok) {
        behind = true;
        return true;
    }
    const int code = lastCode, err = lastErrno;
    Disconnect();
    lastCode = code;
    lastErrno = err;
    lastError = reason;
    return false;
}

void PrefsStore::SetProblem(int rc, int err) {
    const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    switch (rc & 0xff) {
    case SQLITE_FULL:
        problem = "the disk is full";
        return;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        problem = "another program is holding the store";
        return;
    default:
        break;
    }
    if (err == ENOSPC || err == EDQUOT) {
        problem = "the disk is full";
    } else if ((rc & 0xff) == SQLITE_READONLY || err == EROFS || err == EACCES || err == EPERM) {
        problem = OnReadOnlyFileSystem(dir) || access(dir.c_str(), W_OK) != 0 ? "the data folder is read-only"
                                                                             : "the store's file is read-only";
    } else if ((rc & 0xff) == SQLITE_IOERR) {
        problem = "the disk reports an error";
    } else {
        problem = "the store cannot be written";
    }
}

int PrefsStore::Step(sqlite3_stmt* s) {
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        lastError = OneLine(sqlite3_errmsg(db));
        lastCode = sqlite3_extended_errcode(db);
        lastErrno = sqlite3_system_errno(db);
    }
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rc;
}

bool PrefsStore::InTransaction() const {
    return db && !sqlite3_get_autocommit(db);
}

bool PrefsStore::Begin() {
    return Step(stmt->begin) == SQLITE_DONE;
}

bool PrefsStore::Apply(const std::string& key, const std::optional<PrefValue>& value) {
    sqlite3_stmt* s = value ? stmt->put : stmt->erase;
    // SQLITE_STATIC: the strings outlive the step; Step() clears the bindings before returning.
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (value) {
        if (const int* i = std::get_if<int>(&*value)) {
            sqlite3_bind_int64(s, 2, *i);
        } else {
            const std::string& text = std::get<std::string>(*value);
            sqlite3_bind_text(s, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        }
    }
    return Step(s) == SQLITE_DONE;
}

void PrefsStore::WriteFailed() {
    // Told by the commit, which tries again and says why once: a write that failed is only a save
    // that will.
    behind = true;
}

void PrefsStore::Put(const std::string& key, const PrefValue& value) {
    pending[key] = value;
    if (behind || !db) return;
    if (!InTransaction() && !Begin()) return WriteFailed();
    if (!Apply(key, value)) WriteFailed();
}

void PrefsStore::Erase(const std::string& key) {
    pending[key] = std::nullopt;
    if (behind || !db) return;
    if (!InTransaction() && !Begin()) return WriteFailed();
    if (!Apply(key, std::nullopt)) WriteFailed();
}

void PrefsStore::EraseAll() {
    pending.clear();
    clearedAll = true;
    if (behind || !db) return;
    if (!InTransaction() && !Begin()) return WriteFailed();
    if (Step(stmt->eraseAll) != SQLITE_DONE) WriteFailed();
}

bool PrefsStore::Replay() {
    // Back to the last commit, then the writes made since, in one fresh transaction.
    if (InTransaction()) Step(stmt->rollback);
    if (!Begin()) return false;
    bool ok = !clearedAll || Step(stmt->eraseAll) == SQLITE_DONE;
    for (auto it = pending.begin(); ok && it != pending.end(); ++it)
        ok = Apply(it->first, it->second);
    if (!ok) {
        const std::string error = lastError;
        const int code = lastCode, err = lastErrno;
        Step(stmt->rollback);
        lastError = error;
        lastCode = code;
        lastErrno = err;
        return false;
    }
    behind = false;
    return true;
}

bool PrefsStore::Commit() {
    if (!HasUncommitted()) {
        // Nothing waits, but a store opened read-only still says it cannot save: see whether it can now.
        if (!db && !problem.empty() && Reconnect()) {
            Log::Info("preference store " + path.string() + ": saving works again");
            problem.clear();
            loggedProblem.clear();
        }
        return true;
    }
    bool ok = db || Reconnect();
    if (ok) ok = (!behind && InTransaction()) || Replay();
    if (ok && Step(stmt->commit) != SQLITE_DONE) {
        ok = false;
        behind = true;
    }
    if (!ok) {
        SetProblem(lastCode, lastErrno);
        // Once per reason: a store that keeps failing is retried often, and one line says it all.
        if (problem != loggedProblem)
            Log::Error("preference store " + path.string() + ": could not save (" + problem + ": " + lastError +
                       "); the unsaved values stay in memory and every save tries again");
        loggedProblem = problem;
        return false;
    }
    pending.clear();
    clearedAll = false;
    if (!problem.empty())
        Log::Info("preference store " + path.string() + ": saving works again; every change that waited is on disk");
    problem.clear();
    loggedProblem.clear();
    // A write arriving while this is false retries the begin; if that fails too it is replayed later.
    if (!Begin()) behind = true;
    return true;
}

bool PrefsStore::IntegrityOk() {
    if (!db || !stmt->integrity) return false;
    bool ok = false;
    if (sqlite3_step(stmt->integrity) == SQLITE_ROW) {
        const char* verdict = reinterpret_cast<const char*>(sqlite3_column_text(stmt->integrity, 0));
        ok = verdict && std::strcmp(verdict, "ok") == 0;
    }
    sqlite3_reset(stmt->integrity);
    return ok;
}

} // namespace engine
