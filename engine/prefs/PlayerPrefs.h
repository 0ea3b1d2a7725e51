#pragma once
// The key-value preference store of the game: integers and texts per key, kept in one file in the
// user's data folder. Main thread only. Writes are visible at once and become durable at Save().
//
// Contract:
// - Open() a file once at start-up; until then (and after Close()) the store lives in memory only.
// - Save() commits every write since the last Save() and syncs it to disk; a crash loses exactly the
//   writes made after the last Save(), never what was saved. A save that fails (full disk, read-only
//   folder, another program holding the file) keeps the writes in memory; every later Save() tries
//   them again, and SaveProblem() says what is wrong until one lands.
// - Close() rolls back unsaved writes. Call Save() first when they should be kept (quit, pause).
// - Types are strict: GetInt on a text key (or GetString on an integer key) returns the default.
// - Writes that must land together go inside a PrefsBatch (see PrefsBatch.h).
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class PrefsBatch;

class PlayerPrefs {
public:
    // Opens or creates the store at `file`. A file that cannot be read as a store is moved aside to
    // "<name>.corrupt-YYYYMMDD-HHMMSS" (the local time on Services::Clock()) with its side files, a
    // warning names both paths and an empty store starts at `file`. A store that can be read but not
    // written opens with what it holds, a warning says why and SaveProblem() keeps saying it. Returns
    // false when nothing could be read or created there (busy, unreadable, no folder): `file` is left
    // as it was, the reason goes to `error` when given (else to the log), and an empty in-memory store
    // remains. Closes a store that was open (its unsaved writes are lost).
    static bool Open(const std::filesystem::path& file, std::string* error = nullptr);
    // Drops unsaved writes, closes the file and leaves an empty in-memory store.
    static void Close();
    // Empty in-memory store, no file: what logic tests start from.
    static void OpenInMemory();
    static bool IsOpen();

    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Every key the store holds now, in key order.
    static std::vector<std::string> Keys();

    // Commits and syncs; true when every write so far is on disk. Inside a PrefsBatch the commit is
    // deferred to the end of the outermost batch (ask IsSaved() after it). A failed commit is logged
    // and retried at the next Save(); values stay readable meanwhile. With nothing to commit, a store
    // opened read-only tries to reach its file for writing again.
    static bool Save();
    // Every write so far is on disk. Always true without a file: there is nothing to save to.
    static bool IsSaved();
    // Why saves fail at the moment, in a player's words ("the disk is full"); empty while they work.
    static std::string SaveProblem();
    // Keys whose value in memory is not the one on disk, in key order.
    static std::vector<std::string> UnsavedKeys();
    // The integer `key` holds on disk (as of the last save that landed, or the opening).
    static int SavedInt(const std::string& key, int defaultValue = 0);
    // Called after every save that landed writes, including the retry that lands earlier failed ones.
    using ListenerId = int;
    static ListenerId AddSavedListener(std::function<void()> listener);
    static void RemoveSavedListener(ListenerId id);
    // Runs the database's integrity check on the open store; true in memory.
    static bool IntegrityOk();
    // The open store's file; empty in memory.
    static std::filesystem::path Path();

private:
    friend class PrefsBatch;
    static unsigned BeginBatch();
    static void EndBatch(unsigned generation, bool abandoned);
};

} // namespace engine
