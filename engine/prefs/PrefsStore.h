#pragma once
// Internal to engine/prefs: one preference file in SQLite. Holds the open transaction that carries the
// writes made since the last commit, moves an unreadable file aside, and survives failed commits.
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
    // Returns null, after logging why, when no store can be had at that path; `file` is then untouched.
    static std::unique_ptr<PrefsStore> Open(const std::filesystem::path& file, PrefsJournal journal,
                                            PrefMap& values);
    // Rolls back everything not committed.
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    void Put(const std::string& key, const PrefValue& value);
    void Erase(const std::string& key);
    void EraseAll();
    // Lands every write since the last successful commit and syncs. On failure it logs, keeps those
    // writes and tries them again at the next commit; returns false.
    bool Commit();
    bool HasUncommitted() const { return clearedAll || !pending.empty(); }
    bool IntegrityOk();
    const std::filesystem::path& Path() const { return path; }

private:
    enum class Outcome { Ok, Unreadable, Failed };
    struct Statements;

    PrefsStore(std::filesystem::path file, PrefsJournal journal);
    Outcome Connect(PrefMap& values, std::string& reason);
    Outcome Fail(int rc, std::string& reason) const;
    Outcome PrepareStatements(std::string& reason);
    void Disconnect();
    bool InTransaction() const;
    bool Begin();
    int Step(sqlite3_stmt* s);
    bool Apply(const std::string& key, const std::optional<PrefValue>& value);
    bool Replay();
    void WriteFailed(const std::string& what);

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
    bool writeFailureLogged = false;
    std::string lastError;
};

} // namespace engine
