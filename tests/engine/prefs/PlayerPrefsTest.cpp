// Values, types and keys of the preference store, the same in memory and through a file.
#include <climits>

#include "PrefsTestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/StaticRegistry.h"
#include "engine/prefs/PlayerPrefs.h"

using engine::PlayerPrefs;
using namespace prefs_test;

namespace {

// Exercises the static preference store through two fixtures. One runs its cases twice, in memory
// and through a file; the other covers what needs a particular store, such as saving, closing and
// switching files. The store is shared by the whole process and neither fixture tears it down, so
// a case begins by opening the store it needs, in SetUp or in its own body. The parameterised
// cases write, call Persist and then read, so the file run checks what came back from disk and not
// what was still in memory.
enum class Backend { Memory, File };

// Runs each case on the in-memory store and on a file store that is saved, closed and reopened
// between writing and reading, so the two can never drift apart.
class PrefsValues : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        if (GetParam() == Backend::File)
            ASSERT_TRUE(PlayerPrefs::Open(file));
        else
            PlayerPrefs::OpenInMemory();
    }
    // Save has to come before Close, because Close drops unsaved writes. In the memory run there
    // is nothing to reopen, so the values simply stay where they are.
    void Persist() {
        if (GetParam() != Backend::File) return;
        PlayerPrefs::Save();
        PlayerPrefs::Close();
        ASSERT_TRUE(PlayerPrefs::Open(file));
    }
    // Declared before `file`, whose initialiser uses it: members are initialised in declaration
    // order.
    TempDir tmp;
    fs::path file = tmp / "prefs.db";
};

TEST_P(PrefsValues, IntegersRoundTrip) {
    // The two limits catch narrowing or sign loss on the way through the file. The value is also
    // part of the key, so 1 and -1 land under "int1" and "int-1".
    const int values[] = {0, 1, -1, 2024, INT_MAX, INT_MIN};
    for (int v : values)
        PlayerPrefs::SetInt("int" + std::to_string(v), v);
    Persist();
    // The default 7 is not among the values, so a lost key cannot pass for a stored one.
    for (int v : values)
        EXPECT_EQ(PlayerPrefs::GetInt("int" + std::to_string(v), 7), v);
}

TEST_P(PrefsValues, TextsRoundTripByteForByte) {
    // Covers empty text, quotes, SQL syntax, multi-byte UTF-8, a zero byte and a long value. The
    // explicit length 10 counts 3 letters, the zero and 6 letters; without it the string would end
    // at the zero.
    const std::string texts[] = {
        "",
        "[{\"Start\":\"05.03.2024 18:02:11\",\"End\":\"05.03.2024 18:40:53\"}]",
        "x'); DROP TABLE prefs; --",
        "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 \xf0\x9f\x9a\x91",
        std::string("nul\0inside", 10),
        std::string(100000, 'z'),
    };
    for (size_t i = 0; i < std::size(texts); ++i)
        PlayerPrefs::SetString("text" + std::to_string(i), texts[i]);
    Persist();
    // A non-empty default separates the stored empty text at index 0 from a missing key.
    for (size_t i = 0; i < std::size(texts); ++i)
        EXPECT_EQ(PlayerPrefs::GetString("text" + std::to_string(i), "default"), texts[i]) << "text " << i;
}

// The keys differ only in case or in a trailing space, and one carries SQL. If case were folded,
// the second write would replace the first and "Upgrade_Range 1" would read 2.
TEST_P(PrefsValues, KeysAreExactBytes) {
    PlayerPrefs::SetInt("Upgrade_Range 1", 1);
    PlayerPrefs::SetInt("upgrade_range 1", 2);
    PlayerPrefs::SetInt("Upgrade_Range 1 ", 3);
    PlayerPrefs::SetInt("'; DELETE FROM prefs; --", 4);
    Persist();
    EXPECT_EQ(PlayerPrefs::GetInt("Upgrade_Range 1"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("upgrade_range 1"), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("Upgrade_Range 1 "), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("'; DELETE FROM prefs; --"), 4);
}

TEST_P(PrefsValues, MissingKeysReadTheirDefaults) {
    // Nothing has been written, so the file run reopens a store that holds no values.
    Persist();
    EXPECT_FALSE(PlayerPrefs::HasKey("Day"));
    EXPECT_EQ(PlayerPrefs::GetInt("Day"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Day", 1), 1);
    EXPECT_EQ(PlayerPrefs::GetString("Sessions"), "");
    EXPECT_EQ(PlayerPrefs::GetString("Sessions", "[]"), "[]");
}

TEST_P(PrefsValues, IntegerAndTextNeverReadAsEachOther) {
    // The text looks like a number on purpose: GetInt must return its default 7, not a converted
    // 3.
    PlayerPrefs::SetString("Day", "3");
    PlayerPrefs::SetInt("Money", 5);
    Persist();
    EXPECT_EQ(PlayerPrefs::GetInt("Day", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetString("Money", "none"), "none");
    // HasKey disregards the type, so a key can exist while a getter of the other type returns its
    // default.
    EXPECT_TRUE(PlayerPrefs::HasKey("Day"));
    EXPECT_TRUE(PlayerPrefs::HasKey("Money"));

    // A write of the other type replaces the value and its type.
    PlayerPrefs::SetInt("Day", 4);
    PlayerPrefs::SetString("Money", "five");
    Persist();
    EXPECT_EQ(PlayerPrefs::GetInt("Day", 7), 4);
    EXPECT_EQ(PlayerPrefs::GetString("Day", "none"), "none");
    EXPECT_EQ(PlayerPrefs::GetString("Money"), "five");
    EXPECT_EQ(PlayerPrefs::GetInt("Money", -1), -1);
}

TEST_P(PrefsValues, DeleteKeyRemovesOnlyThatKey) {
    PlayerPrefs::SetInt("FirstLaunch", 1);
    PlayerPrefs::SetInt("FirstADS", 1);
    // Puts both keys in the file first, so the delete has to remove a saved value and not just
    // cancel a pending write.
    Persist();
    PlayerPrefs::DeleteKey("FirstLaunch");
    // Deleting an unknown key must have no effect on the others.
    PlayerPrefs::DeleteKey("NeverWritten");
    Persist();
    EXPECT_FALSE(PlayerPrefs::HasKey("FirstLaunch"));
    EXPECT_EQ(PlayerPrefs::GetInt("FirstLaunch", 9), 9);
    EXPECT_TRUE(PlayerPrefs::HasKey("FirstADS"));
}

TEST_P(PrefsValues, DeleteAllKeepsOnlyLaterWrites) {
    PlayerPrefs::SetInt("Money", 300);
    PlayerPrefs::SetString("Sessions", "[]");
    Persist();
    PlayerPrefs::SetInt("Day", 2); // unsaved, wiped with the rest
    PlayerPrefs::DeleteAll();
    // Goes out in the same save as the wipe, yet comes after it, so the store has to keep the
    // order of the two.
    PlayerPrefs::SetInt("CheatDays", 1);
    Persist();
    EXPECT_FALSE(PlayerPrefs::HasKey("Money"));
    EXPECT_FALSE(PlayerPrefs::HasKey("Sessions"));
    EXPECT_FALSE(PlayerPrefs::HasKey("Day"));
    EXPECT_EQ(PlayerPrefs::GetInt("CheatDays"), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, PrefsValues, ::testing::Values(Backend::Memory, Backend::File),
                         [](const auto& p) { return p.param == Backend::File ? "File" : "Memory"; });

class PrefsFile : public ::testing::Test {
protected:
    TempDir tmp;
    fs::path file = tmp / "prefs.db";
};

TEST_F(PrefsFile, ReadsSeeUnsavedWritesAndCloseDropsThem) {
    ASSERT_TRUE(PlayerPrefs::Open(file));
    PlayerPrefs::SetInt("Money", 100);
    PlayerPrefs::SetInt("Day", 2);
    PlayerPrefs::Save();

    // Changes a saved value, removes another and adds a new one, all without a save. Reads must
    // show all three at once, and Close must undo all three.
    PlayerPrefs::SetInt("Money", 40);
    PlayerPrefs::DeleteKey("Day");
    PlayerPrefs::SetString("Sessions", "[]");
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 40);
    EXPECT_FALSE(PlayerPrefs::HasKey("Day"));
    EXPECT_EQ(PlayerPrefs::GetString("Sessions"), "[]");

    PlayerPrefs::Close();
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    EXPECT_FALSE(PlayerPrefs::HasKey("Money")) << "a closed store leaves an empty in-memory one";

    ASSERT_TRUE(PlayerPrefs::Open(file));
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 100);
    EXPECT_EQ(PlayerPrefs::GetInt("Day"), 2);
    EXPECT_FALSE(PlayerPrefs::HasKey("Sessions"));
}

TEST_F(PrefsFile, SaveCommitsForOtherReaders) {
    ASSERT_TRUE(PlayerPrefs::Open(file));
    PlayerPrefs::SetInt("Money", 250);
    PlayerPrefs::SetString("SmartNotificationFirstDate", "05.03.2024 18:02:11");
    // Here CommittedValue sees nothing until Save, while PlayerPrefs already would. It returns
    // integers as text, hence "250" below.
    EXPECT_EQ(CommittedValue(file, "Money"), std::nullopt);
    PlayerPrefs::Save();
    EXPECT_EQ(CommittedValue(file, "Money"), "250");
    EXPECT_EQ(CommittedValue(file, "SmartNotificationFirstDate"), "05.03.2024 18:02:11");

    // A delete waits for Save just as a write does: the file still gives 250 until then.
    PlayerPrefs::DeleteKey("Money");
    EXPECT_EQ(CommittedValue(file, "Money"), "250");
    PlayerPrefs::Save();
    EXPECT_EQ(CommittedValue(file, "Money"), std::nullopt);
}

TEST_F(PrefsFile, OpenCreatesMissingFoldersAndReportsItsFile) {
    const fs::path nested = tmp / "data" / "tollvane" / "prefs.db";
    ASSERT_TRUE(PlayerPrefs::Open(nested));
    EXPECT_TRUE(PlayerPrefs::IsOpen());
    EXPECT_EQ(PlayerPrefs::Path(), nested);
    EXPECT_TRUE(fs::exists(nested));
    EXPECT_TRUE(PlayerPrefs::IntegrityOk());
}

TEST_F(PrefsFile, InMemoryStoreTouchesNoFile) {
    PlayerPrefs::OpenInMemory();
    PlayerPrefs::SetInt("Money", 5);
    // Save has no file to write to here and must leave the value readable. IsOpen stays false
    // because it tells whether a file backs the store.
    PlayerPrefs::Save();
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    EXPECT_EQ(PlayerPrefs::Path(), fs::path());
    EXPECT_TRUE(PlayerPrefs::IntegrityOk());
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 5);
    EXPECT_TRUE(tmp.Names().empty());

    // Switching to memory drops whatever the file store had, saved or not.
    ASSERT_TRUE(PlayerPrefs::Open(file));
    PlayerPrefs::SetInt("Day", 3);
    PlayerPrefs::OpenInMemory();
    EXPECT_FALSE(PlayerPrefs::HasKey("Day"));
    EXPECT_FALSE(PlayerPrefs::HasKey("Money"));
}

// A reset acts like Close without Save: Money, saved as 10, is back after reopening, while the
// unsaved Day is gone.
TEST_F(PrefsFile, StaticResetClosesTheStoreAndClearsMemory) {
    ASSERT_TRUE(PlayerPrefs::Open(file));
    PlayerPrefs::SetInt("Money", 10);
    PlayerPrefs::Save();
    PlayerPrefs::SetInt("Day", 4);
    engine::StaticRegistry::ResetAll();
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    EXPECT_FALSE(PlayerPrefs::HasKey("Money"));

    ASSERT_TRUE(PlayerPrefs::Open(file));
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 10);
    EXPECT_FALSE(PlayerPrefs::HasKey("Day"));
}

// Money is written but not saved, so it must neither leak into the second file nor reappear when
// the first is opened again.
TEST_F(PrefsFile, OpeningAnotherFileDropsTheFirstOnesUnsavedWrites) {
    ASSERT_TRUE(PlayerPrefs::Open(file));
    PlayerPrefs::SetInt("Money", 1);
    ASSERT_TRUE(PlayerPrefs::Open(tmp / "other.db"));
    EXPECT_FALSE(PlayerPrefs::HasKey("Money"));
    EXPECT_EQ(PlayerPrefs::Path(), tmp / "other.db");
    ASSERT_TRUE(PlayerPrefs::Open(file));
    EXPECT_FALSE(PlayerPrefs::HasKey("Money"));
}

} // namespace
