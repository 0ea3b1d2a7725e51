#pragma once
// Helpers for the preference store tests: a private folder per test, raw file bytes, a second
// reader that sees only what was committed, and a child process that can be killed mid-write.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace prefs_test {

namespace fs = std::filesystem;

// Each prefs test's own folder.
struct TempDir : testsupport::TempDir {
    TempDir() : testsupport::TempDir("tollvane-prefs") {}
};

inline std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Compares file contents without printing megabytes of binary on a mismatch.
inline ::testing::AssertionResult SameBytes(const fs::path& file, const std::string& expected) {
    if (!fs::exists(file)) return ::testing::AssertionFailure() << file << " does not exist";
    const std::string actual = ReadBytes(file);
    if (actual == expected) return ::testing::AssertionSuccess();
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    return ::testing::AssertionFailure() << file << " holds " << actual.size() << " bytes, expected "
                                         << expected.size() << "; first difference at byte " << at;
}

inline void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// What another reader of the file sees: only committed values. Empty when absent or unreadable.
inline std::optional<std::string> CommittedValue(const fs::path& file, const std::string& key) {
    sqlite3* db = nullptr;
    std::optional<std::string> result;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT CAST(value AS TEXT) FROM prefs WHERE key = ?1", -1, &s, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(s) == SQLITE_ROW)
                result = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return result;
}

// How a child process ended.
struct ChildEnd {
    bool killed = false; // by SIGKILL
    int exitCode = -1;
};

// Runs `body` in a forked child. The body ends the child itself with raise(SIGKILL) where the test
// wants a crash; a body that returns exits with the returned code (non-zero names a failed check).
inline ChildEnd RunChild(const std::function<int()>& body) {
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int code = body();
        std::_Exit(code);
    }
    ChildEnd end;
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return end;
    end.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    if (WIFEXITED(status)) end.exitCode = WEXITSTATUS(status);
    return end;
}

} // namespace prefs_test
