// A damaged store is moved aside whole, named in a warning, and replaced by an empty working store;
// a store that is merely busy is left where it is.
#include <random>
#include <regex>

#include "PrefsTestSupport.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/services/ManualClock.h"
#include "engine/services/Services.h"

using engine::PlayerPrefs;
using namespace prefs_test;

namespace {

// Damages preference files in several ways and checks that opening them keeps the old bytes under
// a new name and starts an empty store. Helpers build the damaged content as byte strings, the
// test writes them to the store's path, and ExpectMovedWarning reads the new name from the log so
// that the moved file can be compared byte for byte. Further cases cover side files, name clashes,
// a locked store, a folder that cannot be made and integers too large to hold. The random bytes
// depend only on size and seed, so a case can generate them again to compare.
std::string RandomBytes(size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xff);
    return bytes;
}

// A real store with enough values to span many pages, cleanly closed so it all sits in the main file.
std::string RealStoreBytes(const fs::path& file) {
    EXPECT_TRUE(PlayerPrefs::Open(file));
    // 300 values of 200 bytes make 60000 bytes of text, enough for cuts and overwrites to hit real
    // content.
    for (int i = 0; i < 300; ++i)
        PlayerPrefs::SetString("key" + std::to_string(i), std::string(200, 'v'));
    PlayerPrefs::Save();
    PlayerPrefs::Close();
    std::string bytes = ReadBytes(file);
    // The scratch file is deleted once its bytes are in memory, so it leaves nothing beside the
    // store under test.
    fs::remove(file);
    return bytes;
}

// The bytes of a database that `sql` makes.
std::string DatabaseBytes(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    // Closed before the read, so the connection is finished with the file when its bytes are
    // taken.
    sqlite3_close(db);
    std::string bytes = ReadBytes(file);
    fs::remove(file);
    return bytes;
}

// `make` is a function and not a ready string, so the stores are built when a test runs and inside
// that test's own folder.
struct Damage {
    const char* name;
    std::function<std::string(const fs::path& scratch)> make;
};

// The entries range from bytes that are no database at all, through cut and overwritten stores, to
// valid databases with foreign tables. The last kind opens without trouble in SQLite, so the store
// has to look at the tables to reject it.
const Damage DAMAGES[] = {
    {"RandomBytes", [](const fs::path&) { return RandomBytes(8192, 7); }},
    {"TruncatedToHalf",
     [](const fs::path& scratch) {
         std::string bytes = RealStoreBytes(scratch);
         return bytes.substr(0, bytes.size() / 2);
     }},
    {"TruncatedInsideHeader", [](const fs::path& scratch) { return RealStoreBytes(scratch).substr(0, 60); }},
    {"HeaderThenGarbage",
     [](const fs::path& scratch) {
         std::string bytes = RealStoreBytes(scratch);
         // An SQLite header is 100 bytes long. Replacing exactly the rest keeps the file's length,
         // so neither the header nor the size gives the damage away.
         std::string garbage = RandomBytes(bytes.size() - 100, 11);
         return bytes.substr(0, 100) + garbage;
     }},
    {"DatabaseOfAnotherShape",
     [](const fs::path& scratch) {
         return DatabaseBytes(scratch, "CREATE TABLE prefs(name, amount); INSERT INTO prefs VALUES('Money', 5);");
     }},
    // Another program's database, none of our tables: it once got a "prefs" table added to it.
    {"AnotherProgramsTables",
     [](const fs::path& scratch) {
         return DatabaseBytes(scratch,
                              "CREATE TABLE contacts(name, phone); INSERT INTO contacts VALUES('Ann', '555');");
     }},
};

class PrefsRecovery : public ::testing::TestWithParam<Damage> {
protected:
    TempDir tmp;
    fs::path file = tmp / "prefs.db";
};

// Checks the one warning and returns the path it says the store was moved to.
fs::path ExpectMovedWarning(const engine::LogCapture& log, const fs::path& file) {
    const std::string head = "preference store " + file.string() + " is unreadable (";
    const std::string tail = "; starting with an empty store";
    const std::string moved = "); moved it to ";
    for (const auto& entry : log.Entries()) {
        // rfind with position 0 matches only at the start, so this skips entries that do not begin
        // with `head`.
        if (entry.level != engine::LogLevel::Warning || entry.text.rfind(head, 0) != 0) continue;
        EXPECT_EQ(entry.text.substr(entry.text.size() - tail.size()), tail) << entry.text;
        // The last match is taken, so the same words inside the reason would not shift the path.
        size_t at = entry.text.rfind(moved);
        EXPECT_NE(at, std::string::npos) << entry.text;
        // The reason lies between `head` and `moved`; if `at` equalled head.size(), it would be
        // empty.
        EXPECT_GT(at, head.size()) << "the reason is empty: " << entry.text;
        // Cuts out what lies between `moved` and `tail`. In a text of 200 characters with `at`
        // 100, `moved` takes 15 and `tail` 30, so the path starts at 115 and is 200 - 30 - 100 -
        // 15 = 55 long.
        return entry.text.substr(at + moved.size(), entry.text.size() - tail.size() - at - moved.size());
    }
    ADD_FAILURE() << "no warning about " << file;
    return {};
}

TEST_P(PrefsRecovery, DamagedFileIsMovedAsideAndAnEmptyStoreStarts) {
    // Made before the log capture starts, because some makers open and save a store of their own,
    // and the warning count below must cover only the damaged file.
    const std::string damaged = GetParam().make(tmp / "scratch.db");
    WriteBytes(file, damaged);

    engine::LogCapture log;
    ASSERT_TRUE(PlayerPrefs::Open(file));
    EXPECT_TRUE(PlayerPrefs::IsOpen());
    EXPECT_EQ(PlayerPrefs::Path(), file);
    // Some of the damaged files held key1 and one held Money; nothing may be carried over from
    // them.
    EXPECT_FALSE(PlayerPrefs::HasKey("key1"));
    EXPECT_FALSE(PlayerPrefs::HasKey("Money"));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);

    const fs::path aside = ExpectMovedWarning(log, file);
    // The suffix is eight digits for the date and six for the time.
    EXPECT_TRUE(std::regex_match(aside.filename().string(), std::regex(R"(prefs\.db\.corrupt-\d{8}-\d{6})")))
        << aside;
    EXPECT_EQ(aside.parent_path(), file.parent_path());
    EXPECT_TRUE(SameBytes(aside, damaged));

    // The fresh store at the original path works and lasts.
    PlayerPrefs::SetInt("Day", 2);
    PlayerPrefs::Save();
    PlayerPrefs::Close();
    // Drops the first warning, so the count below speaks only for the second opening.
    log.Clear();
    ASSERT_TRUE(PlayerPrefs::Open(file));
    EXPECT_EQ(PlayerPrefs::GetInt("Day"), 2);
    EXPECT_TRUE(PlayerPrefs::IntegrityOk());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
    // Compared again, because saving and reopening the fresh store must not touch the copy set
    // aside.
    EXPECT_TRUE(SameBytes(aside, damaged));
}

INSTANTIATE_TEST_SUITE_P(Damages, PrefsRecovery, ::testing::ValuesIn(DAMAGES),
                         [](const auto& p) { return p.param.name; });

class PrefsRecoveryFiles : public ::testing::Test {
protected:
    TempDir tmp;
    fs::path file = tmp / "prefs.db";
};

TEST_F(PrefsRecoveryFiles, SideFilesMoveWithTheDamagedStore) {
    // Different seeds and sizes make a mix-up between the four files visible.
    const std::string main = RandomBytes(4096, 1), wal = RandomBytes(5000, 2), shm = RandomBytes(32768, 3),
                      journal = RandomBytes(600, 4);
    WriteBytes(file, main);
    WriteBytes(tmp / "prefs.db-wal", wal);
    WriteBytes(tmp / "prefs.db-shm", shm);
    WriteBytes(tmp / "prefs.db-journal", journal);

    engine::LogCapture log;
    ASSERT_TRUE(PlayerPrefs::Open(file));
    const fs::path aside = ExpectMovedWarning(log, file);
    EXPECT_TRUE(SameBytes(aside, main));
    EXPECT_TRUE(SameBytes(aside.string() + "-wal", wal));
    EXPECT_TRUE(SameBytes(aside.string() + "-shm", shm));
    EXPECT_TRUE(SameBytes(aside.string() + "-journal", journal));
    // Only the journal is checked for absence: a new store that uses a write-ahead log may create
    // its own -wal and -shm files under the old names.
    EXPECT_FALSE(fs::exists(tmp / "prefs.db-journal"));
    EXPECT_FALSE(PlayerPrefs::HasKey("Money"));
}

TEST_F(PrefsRecoveryFiles, SavedLogOfADamagedStoreMovesWithItUnchanged) {
    ASSERT_TRUE(PlayerPrefs::Open(file));
    for (int i = 0; i < 300; ++i)
        PlayerPrefs::SetString("key" + std::to_string(i), std::string(200, 'v'));
    PlayerPrefs::Save();
    PlayerPrefs::Close();
    // The next session saves into the write-ahead log and dies before folding it into the file.
    const ChildEnd end = RunChild([&] {
        if (!PlayerPrefs::Open(file)) return 1;
        // Saved but not folded in, so this value exists only in the log when the child dies.
        PlayerPrefs::SetInt("Money", 500);
        PlayerPrefs::Save();
        raise(SIGKILL);
        return 2;
    });
    ASSERT_TRUE(end.killed) << end.exitCode;
    // Read before the parent opens the store, as opening could change the log. The check that it
    // is not empty makes sure the case really has a saved log to lose.
    const std::string wal = ReadBytes(tmp / "prefs.db-wal");
    ASSERT_FALSE(wal.empty());
    std::string main = ReadBytes(file);
    // Overwrites bytes 12288 to 24575 and leaves the start of the file intact, so it still looks
    // like a database. The pattern is the low byte of i * 31: 0, 31, 62 and so on from the first
    // overwritten byte.
    for (size_t i = 3 * 4096; i < 6 * 4096 && i < main.size(); ++i)
        main[i] = static_cast<char>(i * 31);
    WriteBytes(file, main);

    engine::LogCapture log;
    ASSERT_TRUE(PlayerPrefs::Open(file));
    const fs::path aside = ExpectMovedWarning(log, file);
    EXPECT_TRUE(SameBytes(aside, main));
    EXPECT_TRUE(SameBytes(aside.string() + "-wal", wal)) << "the saved log is neither folded in nor lost";
    EXPECT_FALSE(PlayerPrefs::HasKey("Money"));
}

TEST_F(PrefsRecoveryFiles, SecondDamageInTheSameSecondGetsItsOwnName) {
    // The name is the local time of the device's clock, which stands still here.
    engine::Services::SetClock(
        std::make_unique<engine::ManualClock>(engine::LocalDateTime{2024, 3, 5, 19, 2, 11, 60}));
    engine::LogCapture log;
    WriteBytes(file, RandomBytes(2048, 21));
    ASSERT_TRUE(PlayerPrefs::Open(file));
    // Ends the fresh store, so that the path can be filled with a second damaged file.
    PlayerPrefs::Close();
    WriteBytes(file, RandomBytes(2048, 22));
    // The log must take the second store's new name, number included, or the two would no longer
    // belong together.
    WriteBytes(tmp / "prefs.db-wal", "log of the second");
    ASSERT_TRUE(PlayerPrefs::Open(file));

    // The indices rely on the names coming in sorted order: the first is a prefix of the second,
    // and the second a prefix of its log.
    const auto asides = tmp.Matching(".corrupt-");
    ASSERT_EQ(asides.size(), 3u); // first, second, second's log
    const fs::path first = asides[0], second = asides[1];
    // The clock's 2024-03-05 19:02:11 becomes 20240305-190211. The second file finds that name
    // taken and gets "-2" after it.
    EXPECT_EQ(first.filename(), "prefs.db.corrupt-20240305-190211");
    EXPECT_EQ(second.string(), first.string() + "-2");
    EXPECT_EQ(asides[2].string(), second.string() + "-wal");
    EXPECT_TRUE(SameBytes(first, RandomBytes(2048, 21)));
    EXPECT_TRUE(SameBytes(second, RandomBytes(2048, 22)));
    EXPECT_TRUE(SameBytes(asides[2], "log of the second"));
}

TEST_F(PrefsRecoveryFiles, BusyStoreIsLeftInPlace) {
    ASSERT_TRUE(PlayerPrefs::Open(file));
    PlayerPrefs::SetInt("Money", 300);
    PlayerPrefs::Save();
    // The store must let go of the file first, because SQLite can leave write-ahead logging only
    // when no other connection is using the database.
    PlayerPrefs::Close();

    // Another connection holds the write lock through a rollback-journal transaction: no one may read.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // With a rollback journal an exclusive transaction shuts out readers too; under write-ahead
    // logging they could still read and the store would not be busy.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA journal_mode=DELETE; BEGIN EXCLUSIVE; UPDATE prefs SET value = 1;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(other);

    engine::LogCapture log;
    std::string error;
    EXPECT_FALSE(PlayerPrefs::Open(file, &error));
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    // Position 0 again makes this a test of how the message begins; the reason in brackets is left
    // open.
    EXPECT_EQ(error.rfind("preference store " + file.string() + " could not be opened (", 0), 0u) << error;
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << "the caller reports it";
    EXPECT_TRUE(tmp.Matching(".corrupt-").empty());
    // Without an `error` to fill, the log says it.
    EXPECT_FALSE(PlayerPrefs::Open(file));
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error, "preference store " + file.string() + " could not be opened"));

    // Takes back the uncommitted update to 1, so the store opens again with its saved 300.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_TRUE(PlayerPrefs::Open(file));
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 300);
}

TEST_F(PrefsRecoveryFiles, FolderThatCannotBeMadeFailsWithoutTouchingAnything) {
    WriteBytes(tmp / "blocker", "a file where a folder should be");
    std::string error;
    // A path component is an ordinary file, so the folder cannot be created and Open must fail
    // before it makes anything.
    EXPECT_FALSE(PlayerPrefs::Open(tmp / "blocker" / "prefs.db", &error));
    EXPECT_NE(error.find("cannot create its folder"), std::string::npos) << error;
    EXPECT_TRUE(SameBytes(tmp / "blocker", "a file where a folder should be"));
    // The blocker must be the only entry left: no store, no side file and no copy moved aside.
    EXPECT_EQ(tmp.Names(), std::vector<std::string>{"blocker"});
}

// Only an outside edit stores more than an int holds: it is read clamped, and the log says so.
TEST_F(PrefsRecoveryFiles, ValuesBeyondAnIntAreClampedAndNamed) {
    // Opening and closing once creates the prefs table, which the INSERT below needs.
    ASSERT_TRUE(PlayerPrefs::Open(file));
    PlayerPrefs::Close();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // The first value lies above the range of a 32-bit integer and the second below it, so they
    // read as its two limits. Tip fits and must come through unchanged.
    sqlite3_exec(db, "INSERT INTO prefs VALUES('Money', 1000000000000000), ('Day', -5000000000), ('Tip', 7)",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    engine::LogCapture log;
    ASSERT_TRUE(PlayerPrefs::Open(file));
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so its negation would have
    // a wider type.
    EXPECT_EQ(PlayerPrefs::GetInt("Day"), -2147483647 - 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Tip"), 7);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "key \"Money\" holds 1000000000000000, beyond a 32-bit integer; read as 2147483647"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "key \"Day\" holds -5000000000"));
    // One warning each for Money and Day, and none for Tip, which is in range.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u);
}

} // namespace
