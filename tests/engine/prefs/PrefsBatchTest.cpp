// Writes grouped in a batch land in one commit, or not at all when the batch is left by an exception.
#include <stdexcept>

#include "PrefsTestSupport.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsBatch.h"

using engine::PlayerPrefs;
using engine::PrefsBatch;
using namespace prefs_test;

namespace {

// Checks how a batch's scope decides when preference writes are committed or undone. SetUp saves
// Money 100 and Day 3, which serve as the known state that a rollback must restore. The cases then
// compare two views: PlayerPrefs, which sees pending writes, and Committed, which shows what has
// reached the file. A normal end of the outermost batch commits, while leaving a batch by an
// exception restores the values from its start.
class PrefsBatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(PlayerPrefs::Open(file));
        PlayerPrefs::SetInt("Money", 100);
        PlayerPrefs::SetInt("Day", 3);
        PlayerPrefs::Save();
    }
    std::optional<std::string> Committed(const std::string& key) { return CommittedValue(file, key); }

    TempDir tmp;
    fs::path file = tmp / "prefs.db";
};

// Neither Save call nor the end of the inner batch may commit. The file keeps Money 100 until the
// outer scope closes, then gets 40 and the upgrade together.
TEST_F(PrefsBatchTest, SaveInsideNestedBatchesWaitsForTheOutermostEnd) {
    {
        PrefsBatch outer;
        PlayerPrefs::SetInt("Money", 40);
        PlayerPrefs::Save();
        {
            PrefsBatch inner;
            PlayerPrefs::SetInt("Upgrade_RangeUpgrade1", 1);
            PlayerPrefs::Save();
        }
        EXPECT_EQ(Committed("Money"), "100");
        EXPECT_EQ(Committed("Upgrade_RangeUpgrade1"), std::nullopt);
        EXPECT_EQ(PlayerPrefs::GetInt("Money"), 40) << "reads see the batch's writes";
    }
    EXPECT_EQ(Committed("Money"), "40");
    EXPECT_EQ(Committed("Upgrade_RangeUpgrade1"), "1");
}

TEST_F(PrefsBatchTest, EndOfBatchCommitsWithoutAnExplicitSave) {
    {
        // The inner braces matter: the commit happens when the batch is destroyed, so the checks
        // must stand after them.
        PrefsBatch batch;
        PlayerPrefs::SetInt("Money", 70);
        PlayerPrefs::DeleteKey("Day");
    }
    EXPECT_EQ(Committed("Money"), "70");
    EXPECT_EQ(Committed("Day"), std::nullopt);
}

TEST_F(PrefsBatchTest, BatchLeftByAnExceptionPutsEverythingBack) {
    engine::LogCapture log;
    try {
        PrefsBatch batch;
        PlayerPrefs::SetInt("Money", 40);
        PlayerPrefs::SetInt("Upgrade_RangeUpgrade1", 1);
        PlayerPrefs::DeleteKey("Day");
        // A Save inside the batch is only deferred, so it must not protect these writes from the
        // exception.
        PlayerPrefs::Save();
        throw std::runtime_error("purchase failed half way");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 100);
    EXPECT_FALSE(PlayerPrefs::HasKey("Upgrade_RangeUpgrade1"));
    EXPECT_EQ(PlayerPrefs::GetInt("Day"), 3);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "preference batch left by an exception"));

    // Nothing of it reaches the file, not even with the next save.
    PlayerPrefs::Save();
    // Reopening discards memory, so the reads below show the file's own content.
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(file));
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 100);
    EXPECT_FALSE(PlayerPrefs::HasKey("Upgrade_RangeUpgrade1"));
    EXPECT_EQ(PlayerPrefs::GetInt("Day"), 3);
}

// Money goes 100, 90 in the outer batch, 10 in the inner one, then back to 90 and not to 100.
// DeleteAll is undone too, which is why Day still reads 3.
TEST_F(PrefsBatchTest, InnerBatchLeftByAnExceptionUndoesOnlyItsOwnWrites) {
    engine::LogCapture log;
    {
        PrefsBatch outer;
        PlayerPrefs::SetInt("Money", 90);
        try {
            PrefsBatch inner;
            PlayerPrefs::SetInt("Money", 10);
            PlayerPrefs::SetInt("Upgrade_AreaUpgrade1", 1);
            PlayerPrefs::DeleteAll();
            throw std::runtime_error("inner failed");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(PlayerPrefs::GetInt("Money"), 90);
        EXPECT_EQ(PlayerPrefs::GetInt("Day"), 3);
        // The outer batch must still accept writes after the inner one failed, and commit them at
        // its end.
        PlayerPrefs::SetInt("FirstADS", 1);
    }
    EXPECT_EQ(Committed("Money"), "90");
    EXPECT_EQ(Committed("Day"), "3");
    EXPECT_EQ(Committed("FirstADS"), "1");
    EXPECT_EQ(Committed("Upgrade_AreaUpgrade1"), std::nullopt);
}

// With no file, a batch still has to undo in memory: the exception brings Money back from 1 to 5,
// and the batch that ends normally keeps 2.
TEST(PrefsBatchInMemory, BatchesWorkWithoutAFile) {
    engine::LogCapture log;
    PlayerPrefs::OpenInMemory();
    PlayerPrefs::SetInt("Money", 5);
    try {
        PrefsBatch batch;
        PlayerPrefs::SetInt("Money", 1);
        throw std::runtime_error("x");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 5);
    {
        PrefsBatch batch;
        PlayerPrefs::SetInt("Money", 2);
        PlayerPrefs::Save();
    }
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 2);
}

} // namespace
