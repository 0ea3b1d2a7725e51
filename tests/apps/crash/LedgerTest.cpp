// The game's ledger as the crash harness reads it: the lines a payment and a purchase write, in
// order around their commit, nothing when no ledger is open, and a line cut by a crash dropped.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/app/AppendOnlyFile.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/Ledger.h"
#include "game/economy/MoneyManager.h"
#include "game/economy/UpgradesManager.h"

namespace fs = std::filesystem;
using namespace engine;
using UpgradesSystem::MoneyManager;

namespace {

// A file that is missing gives an empty list. A last line without its newline is returned like any
// other, so a test about torn lines must use Read instead.
std::vector<std::string> Lines(const fs::path& file) {
    std::vector<std::string> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        out.push_back(line);
    return out;
}

// Returns the bytes unchanged, so a test can see whether the file ends in a newline.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The process id in the folder name keeps test processes that run at the same time apart.
// Preferences live in memory by default; a test that needs a store on disk opens its own.
struct LedgerTest : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("tollvane-ledger-" + std::to_string(::getpid()));
    fs::path file = dir / "ledger.log";
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
        PlayerPrefs::OpenInMemory();
    }
    // The ledger and the preferences are reached through static calls and would stay open into the
    // next test, so both are closed here, before the folder that holds their files is removed.
    void TearDown() override {
        Ledger::Close();
        PlayerPrefs::Close();
        fs::remove_all(dir);
    }
    // A failed ASSERT_TRUE leaves only this helper; the test that called it carries on.
    void OpenLedger() {
        std::string error;
        ASSERT_TRUE(Ledger::Open(file, error)) << error;
    }
};

TEST_F(LedgerTest, APaymentWritesItsIntentThenItsDone) {
    OpenLedger();
    PlayerPrefs::SetInt("Money", 120);
    World world;
    auto* money = world.CreateGameObject("Money")->AddComponent<MoneyManager>();
    money->AddMoney(75, Ledger::DayResults(3));
    EXPECT_EQ(Lines(file), (std::vector<std::string>{
                               "pay day=3 source=results amount=75 before=120 after=195 phase=intent",
                               "pay day=3 source=results amount=75 before=120 after=195 phase=done"}));
    // 195 - 95 = 100. Spending is written as a payment with a negative amount and without a day,
    // and the refused withdrawal of 500 that follows must add no line, so the count stays at two
    // changes of two lines each.
    EXPECT_TRUE(money->TryRemoveMoney(95));
    EXPECT_FALSE(money->TryRemoveMoney(500)) << "a refused withdrawal";
    const std::vector<std::string> lines = Lines(file);
    ASSERT_EQ(lines.size(), 4u) << "a refused withdrawal writes nothing";
    EXPECT_EQ(lines[3], "pay source=spend amount=-95 before=195 after=100 phase=done");
}

// The price of 80 takes the money from 100 to 20, and the upgrade and the money share one intent
// and one done line. The file is compared only after the second attempt, so a refused purchase
// that wrote anything would show up there.
TEST_F(LedgerTest, APurchaseWritesOneChangeAroundItsOneCommit) {
    auto seats = std::make_shared<UpgradeConfig>();
    seats->name = "Seats1";
    seats->enhancesExisting = true;
    seats->targetFeatureType = FeatureType::EvacuationSlots;
    seats->enhancementType = EnhancementType::EvacSlotsEnhancement;
    seats->availableOnDay = 1;
    seats->cost = 80;
    PlayerPrefs::SetInt("Money", 100);
    OpenLedger();
    World world;
    GameObject* go = world.CreateGameObject("Upgrades");
    auto* upgrades = go->AddComponent<UpgradesManager>();
    upgrades->allUpgrades = {seats};
    ASSERT_TRUE(upgrades->TryPurchaseUpgrade(seats));
    EXPECT_FALSE(upgrades->TryPurchaseUpgrade(seats)) << "bought is final";
    EXPECT_EQ(Lines(file),
              (std::vector<std::string>{"buy upgrade=Seats1 cost=80 before=100 after=20 phase=intent",
                                        "buy upgrade=Seats1 cost=80 before=100 after=20 phase=done"}));
    upgrades->UnlockUpgrade(seats);
    EXPECT_EQ(Lines(file).size(), 2u) << "granting an owned upgrade is no change";
}

TEST_F(LedgerTest, AChangeLeftByAnExceptionIsAborted) {
    OpenLedger();
    try {
        // The entry writes its intent when it is made. The throw then destroys it during unwinding
        // before Done() was called, and that is what writes the abort line.
        Ledger::Entry entry = Ledger::Buy("Seats1", 80, 100, 20);
        throw std::runtime_error("the purchase failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(Lines(file),
              (std::vector<std::string>{"buy upgrade=Seats1 cost=80 before=100 after=20 phase=intent",
                                        "buy upgrade=Seats1 cost=80 before=100 after=20 phase=abort"}));
}

// A commit that fails is no done line: the change is written unsaved and done once a later save lands
// it, in the order the changes were made, together with the day stored meanwhile.
TEST_F(LedgerTest, AFailedCommitIsUnsavedUntilALaterSaveLandsIt) {
    // The in-memory store from SetUp has no file that a second connection could lock, so this test
    // opens one on disk.
    const fs::path store = dir / "prefs.db";
    ASSERT_TRUE(PlayerPrefs::Open(store));
    PlayerPrefs::SetInt("Money", 120);
    ASSERT_TRUE(PlayerPrefs::Save());
    OpenLedger();
    World world;
    auto* money = world.CreateGameObject("Money")->AddComponent<MoneyManager>();
    // Another program holds the store's write lock.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(store.c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once. A plain BEGIN would wait for the first write, and
    // the saves below would succeed.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    money->AddMoney(75, Ledger::DayResults(3));
    PlayerPrefs::SetInt("Day", 5);
    PlayerPrefs::Save();
    // A stored day has a single line and no intent. Its phase follows the save: unsaved here,
    // while the tests without a failing store get done.
    Ledger::DayStored(5);
    EXPECT_EQ(Lines(file), (std::vector<std::string>{
                               "pay day=3 source=results amount=75 before=120 after=195 phase=intent",
                               "pay day=3 source=results amount=75 before=120 after=195 phase=unsaved",
                               "day stored=5 phase=unsaved"}));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The payment stayed in the game although its save failed, so the withdrawal starts from 195.
    // Its intent is written before the commit; once the commit succeeds, the waiting payment and
    // day get their done lines first, in the order they were made, and the withdrawal's own comes
    // last.
    EXPECT_TRUE(money->TryRemoveMoney(95));
    EXPECT_EQ(Lines(file), (std::vector<std::string>{
                               "pay day=3 source=results amount=75 before=120 after=195 phase=intent",
                               "pay day=3 source=results amount=75 before=120 after=195 phase=unsaved",
                               "day stored=5 phase=unsaved",
                               "pay source=spend amount=-95 before=195 after=100 phase=intent",
                               "pay day=3 source=results amount=75 before=120 after=195 phase=done",
                               "day stored=5 phase=done",
                               "pay source=spend amount=-95 before=195 after=100 phase=done"}));
}

// OpenLedger is deliberately not called: entries can still be made and finished, so game code need
// not ask first whether a ledger is open.
TEST_F(LedgerTest, WritesNothingWithoutAFile) {
    Ledger::Entry entry = Ledger::Pay(Ledger::DayResults(1), 5, 0, 5);
    entry.Done();
    Ledger::DayStored(2);
    EXPECT_FALSE(Ledger::IsOpen());
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(LedgerTest, ReopeningDropsALineACrashCutShort) {
    {
        std::ofstream out(file, std::ios::binary);
        // The second line has no newline, which is what marks it as torn. If it were kept, the day
        // line appended below would be glued to its end.
        out << "start day=1 money=0 bought=\npay day=1 source=results amo";
    }
    OpenLedger();
    Ledger::DayStored(2);
    EXPECT_EQ(Read(file), "start day=1 money=0 bought=\nday stored=2 phase=done\n");
    // A file that is one torn line is emptied; a whole file is kept as it is.
    for (const char* text : {"pay day=1", "start day=1 money=0 bought=\n"}) {
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << text;
        }
        AppendOnlyFile f;
        std::string error;
        // Opening the file directly, without writing to it, shows that the cut is made by Open
        // itself and not by the first line appended.
        ASSERT_TRUE(f.Open(file, error)) << error;
        const std::string expected = std::string(text).back() == '\n' ? text : "";
        EXPECT_EQ(Read(file), expected);
    }
}

TEST_F(LedgerTest, AFileThatCannotBeOpenedIsNamed) {
    std::string error;
    // The folder exists, so it is the opening that fails. The error must carry the path, and the
    // ledger must stay closed afterwards.
    EXPECT_FALSE(Ledger::Open(dir, error)) << "a folder is not a ledger";
    EXPECT_NE(error.find(dir.string()), std::string::npos) << error;
    EXPECT_FALSE(Ledger::IsOpen());
}

} // namespace
