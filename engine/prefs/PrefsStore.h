#pragma once
// Internal to engine/prefs: one preference file in SQLite. Holds the open transaction that carries the
// writes made since the last commit, moves an unreadable file aside, and survives failed commits: a
// store that was read but cannot be written (read-only folder, full disk, another program holding it)
// keeps every write since and lands them at the first commit that works, reconnecting if need be.
// Game code uses PlayerPrefs; only the prefs module, its tests and its bench include this.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// A stored value: preferences are typed, an integer key and a text key never read as each other.
using PrefValue = std::variant<int, std::string>;
using PrefMap = std::map<std::string, PrefValue>;

enum class PrefsJournal {
    Wal,    // write-ahead log: a commit appends to one file and syncs it once
    Delete, // rollback journal: a commit syncs the journal, the database, then removes the journal
};

class PrefsStore {
public:
    // Opens or creates `file` and copies what it holds into `values`. A file that is not a readable
    // preference store is renamed aside with its side files and an empty store is created in its place.
    // A store that can be read but not written opens read-only (Problem() says why, a warning is
    // logged): its writes wait in memory and every Commit() tries to reconnect and land them.
    // Returns null, with `error` saying why, when nothing can be read or created at that path; `file`
    // is then untouched.
    static std::unique_ptr<PrefsStore> Open(const std::filesystem::path& file, PrefsJournal journal,
                                            PrefMap& values, std::string& error);
    // Rolls back everything not committed.
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    void Put(const std::string& key, const PrefValue& value);
    void Erase(const std::string& key);
    void EraseAll();
    // Lands every write since the last successful commit and syncs. On failure it logs (once per
    // reason), keeps those writes and tries them again at the next commit; returns false.
    bool Commit();
    bool HasUncommitted() const { return clearedAll || !pending.empty(); }
    // Why the last commit (or the opening) could not write, in a player's words ("the disk is full");
    // empty while writes land.
    const std::string& Problem() const { return problem; }
    bool IntegrityOk();
    const std::filesystem::path& Path() const { return path; }

private:
    enum class Outcome { Ok, Unreadable, Failed };
    // Write: the normal connection. Read: only to copy the values, when writing is refused; the store
    // then stays without a connection until a commit reconnects for writing. ReadMainFile: the same from
    // the main file alone, for a store whose log is empty but whose side files cannot be made.
    enum class Access { Write, Read, ReadMainFile };
    struct Statements;

    PrefsStore(std::filesystem::path file, PrefsJournal journal);
    Outcome Connect(PrefMap& values, std::string& reason, Access access);
    Outcome Fail(int rc, std::string& reason);
    bool Reconnect();
    void SetProblem(int rc, int systemErrno);
    Outcome PrepareStatements(std::string& reason);
    Outcome ReadValues(PrefMap& values, std::string& reason, bool haveTable);
    void Disconnect();
    bool InTransaction() const;
    bool Begin();
    int Step(sqlite3_stmt* s);
    bool Apply(const std::string& key, const std::optional<PrefValue>& value);
    bool Replay();
    void WriteFailed();

    std::filesystem::path path;
    PrefsJournal journal;
    sqlite3* db = nullptr;
    std::unique_ptr<Statements> stmt;
    // Writes since the last successful commit (nullopt = erased), kept so a commit that the database
    // rolled back (disk full, I/O error) can be replayed instead of silently losing them.
    std::map<std::string, std::optional<PrefValue>> pending;
    bool clearedAll = false;
    // The open transaction no longer matches `pending`; the next commit rebuilds it first.
    bool behind = false;
    std::string lastError;
    int lastCode = 0;        // SQLite's extended code of the last failure
    int lastErrno = 0;       // and the system's errno behind it
    std::string problem;     // see Problem()
    std::string loggedProblem; // the problem the log last told about
};

} // namespace engine
