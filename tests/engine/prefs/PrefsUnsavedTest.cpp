// Saves that fail are told and never lose what they could not write: the store says why, keeps the
// changes, tells what is on disk, lands everything at the first save that works, and a store that can
// be read but not written opens with what it holds.
#include <cerrno>

#include "PrefsTestSupport.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "tools/crash/FileSystemFaults.h"

using engine::PlayerPrefs;
using namespace prefs_test;

namespace {

constexpr int SKIPPED = 77;

class PrefsUnsaved : public ::testing::Test {
protected:
    TempDir tmp;
    fs::path file = tmp / "prefs.db";
};

TEST_F(PrefsUnsaved, AStoreHeldByAnotherProgramKeepsEveryChangeUntilASaveLands) {
    ASSERT_TRUE(PlayerPrefs::Open(file));
    PlayerPrefs::SetInt("Money", 100);
    ASSERT_TRUE(PlayerPrefs::Save());
    int landed = 0;
    PlayerPrefs::AddSavedListener([&] { ++landed; });
    EXPECT_TRUE(PlayerPrefs::IsSaved());
    EXPECT_EQ(PlayerPrefs::SaveProblem(), "");

    // Another connection takes the write lock and keeps it.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    engine::LogCapture log;
    PlayerPrefs::SetInt("Money", 60);
    PlayerPrefs::SetInt("Day", 4);
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_FALSE(PlayerPrefs::Save()); // tried again, still held
    EXPECT_FALSE(PlayerPrefs::IsSaved());
    EXPECT_EQ(PlayerPrefs::SaveProblem(), "another program is holding the store");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u) << "one line per reason, not per try";
    EXPECT_EQ(PlayerPrefs::UnsavedKeys(), (std::vector<std::string>{"Day", "Money"}));
    EXPECT_EQ(PlayerPrefs::SavedInt("Money"), 100);
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 60);
    EXPECT_EQ(landed, 0);

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_TRUE(PlayerPrefs::IsSaved());
    EXPECT_EQ(PlayerPrefs::SaveProblem(), "");
    EXPECT_TRUE(PlayerPrefs::UnsavedKeys().empty());
    EXPECT_EQ(landed, 1);
    EXPECT_EQ(CommittedValue(file, "Money"), "60");
    EXPECT_EQ(CommittedValue(file, "Day"), "4");
    EXPECT_TRUE(PlayerPrefs::Save()); // nothing to land: no second call
    EXPECT_EQ(landed, 1);
}

// The cases that need a file system of their own, mounted in a child with its own mount namespace
// (skipped where the machine allows none).
ChildEnd OnOwnFileSystem(const fs::path& mountPoint, const std::function<int(crash::FileSystemFaults&)>& body) {
    return RunChild([&] {
        crash::FileSystemFaults fileSystem;
        std::string error;
        if (!fileSystem.Mount(mountPoint, 4 << 20, error)) return SKIPPED;
        return body(fileSystem);
    });
}

#define EXPECT_CHILD_PASSED(end)                                                                           \
    do {                                                                                                   \
        if ((end).exitCode == SKIPPED) GTEST_SKIP() << "no private mount namespace on this machine";       \
        EXPECT_EQ((end).exitCode, 0) << "the child's check number " << (end).exitCode << " failed";          \
    } while (0)

TEST_F(PrefsUnsaved, AReadOnlyFolderOpensWithItsProgressAndLandsItOnceWritable) {
    const ChildEnd end = OnOwnFileSystem(tmp / "fs", [&](crash::FileSystemFaults& fsys) {
        const fs::path store = fsys.Root() / "prefs.db";
        std::string error;
        if (!PlayerPrefs::Open(store)) return 1;
        PlayerPrefs::SetInt("Day", 3);
        PlayerPrefs::SetInt("Money", 470);
        PlayerPrefs::Save();
        PlayerPrefs::Close();
        if (!fsys.MakeReadOnly(error)) return 2;

        engine::LogCapture log;
        if (!PlayerPrefs::Open(store, &error)) return 3;
        if (PlayerPrefs::GetInt("Day") != 3 || PlayerPrefs::GetInt("Money") != 470) return 4;
        if (PlayerPrefs::SaveProblem() != "the data folder is read-only") return 5;
        if (!log.Contains(engine::LogLevel::Warning, "cannot be written (the data folder is read-only")) return 6;
        PlayerPrefs::SetInt("Day", 4);
        if (PlayerPrefs::Save() || PlayerPrefs::IsSaved()) return 7;
        if (!fsys.MakeWritable(error)) return 8;
        if (!PlayerPrefs::Save() || PlayerPrefs::SaveProblem() != "") return 9;
        PlayerPrefs::Close();
        if (!PlayerPrefs::Open(store) || PlayerPrefs::GetInt("Day") != 4 || PlayerPrefs::GetInt("Money") != 470)
            return 10;
        PlayerPrefs::Close();

        // Nothing written while it was read-only: a save still finds out that the store can be written.
        if (!fsys.MakeReadOnly(error)) return 13;
        if (!PlayerPrefs::Open(store, &error) || PlayerPrefs::SaveProblem().empty()) return 14;
        if (!fsys.MakeWritable(error)) return 15;
        if (!PlayerPrefs::Save() || !PlayerPrefs::SaveProblem().empty()) return 16;
        PlayerPrefs::Close();

        // No store in a read-only folder: nothing to read, nothing can be made.
        if (!fsys.MakeReadOnly(error)) return 11;
        if (PlayerPrefs::Open(fsys.Root() / "other" / "prefs.db", &error) || error.empty()) return 12;
        return 0;
    });
    EXPECT_CHILD_PASSED(end);
}

TEST_F(PrefsUnsaved, AFullDiskAtStartOrLaterKeepsTheProgressAndRecoversWhenFreed) {
    const ChildEnd end = OnOwnFileSystem(tmp / "fs", [&](crash::FileSystemFaults& fsys) {
        const fs::path store = fsys.Root() / "prefs.db";
        std::string error;
        if (!PlayerPrefs::Open(store)) return 1;
        PlayerPrefs::SetInt("Day", 3);
        PlayerPrefs::Save();
        PlayerPrefs::Close();
        if (!fsys.Fill(error)) return 2;

        if (!PlayerPrefs::Open(store, &error)) return 3; // full at start: the progress is read all the same
        if (PlayerPrefs::GetInt("Day") != 3) return 4;
        PlayerPrefs::SetInt("Day", 4);
        PlayerPrefs::SetString("Sessions", std::string(64 * 1024, 's'));
        if (PlayerPrefs::Save()) return 5;
        if (PlayerPrefs::SaveProblem() != "the disk is full") return 6;
        fsys.Free();
        if (!PlayerPrefs::Save()) return 7;
        PlayerPrefs::Close();
        if (!PlayerPrefs::Open(store) || PlayerPrefs::GetInt("Day") != 4) return 8;
        if (PlayerPrefs::GetString("Sessions").size() != 64 * 1024) return 9;
        if (!PlayerPrefs::IntegrityOk()) return 10;
        return 0;
    });
    EXPECT_CHILD_PASSED(end);
}

} // namespace
