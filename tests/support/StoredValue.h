#pragma once
// What a game's preference store holds under one key, read straight from SQLite by a test that ran the
// game executable ("" when the key, the table or the file is not there).
#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace testsupport {

inline std::string StoredText(const std::filesystem::path& db, const std::string& key) {
    sqlite3* handle = nullptr;
    std::string value;
    if (sqlite3_open_v2(db.string().c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(handle, "SELECT value FROM prefs WHERE key = ?", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
                value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(handle);
    return value;
}

} // namespace testsupport
