// The balance: loaded on the first frame, stored and flushed before every announcement, a refused
// withdrawal leaves no trace, and the arithmetic holds at the 32-bit limits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/core/Events.h"
#include "game/core/GlobalEventManager.h"
#include "game/economy/MoneyManager.h"

using namespace engine;
using UpgradesSystem::MoneyManager;

namespace {

// What a subscriber saw at each money event: the payload, and the store and the display right then.
struct MoneyListener {
    // Sampled inside the handler, so these values show the order of work within one change; checks
    // made after the call returns would see the final state and miss an early event.
    struct Seen {
        int32_t payload;
        int stored;
        std::string shown;
    };
    std::vector<Seen> seen;
    Text* text = nullptr;
    MoneyListener() {
        // The event holds this object's address, so a listener must stay where it was built and
        // unsubscribe before it dies.
        GlobalEventManager::Get().GetEvent<OnMoneyChangedEvent>().Subscribe<&MoneyListener::On>(this);
    }
    ~MoneyListener() {
        GlobalEventManager::Get().GetEvent<OnMoneyChangedEvent>().Unsubscribe<&MoneyListener::On>(this);
    }
    void On(int32_t money) {
        // The default -999 tells a missing key from a stored 0. Without a display the handler
        // records an empty text.
        seen.push_back({money, PlayerPrefs::GetInt(MoneyManager::MONEY_KEY, -999), text ? text->text : ""});
    }
};

struct MoneyTest : ::testing::Test {
    World world;
    MoneyListener listener;
    MoneyManager* money = nullptr;
    Text* text = nullptr;

    // Runs after the members are built, so the listener subscribes first and reads the store only
    // when an event arrives.
    void SetUp() override { PlayerPrefs::OpenInMemory(); }

    // The money manager with its display, through its first frame.
    MoneyManager* Start() {
        // The display is wired to both the manager and the listener before the step, because the
        // first frame already writes the balance into it.
        GameObject* go = world.CreateGameObject("Money");
        text = go->AddComponent<Text>();
        money = go->AddComponent<MoneyManager>();
        money->moneyText = text;
        listener.text = text;
        world.Step(0.016f);
        return money;
    }
};

TEST_F(MoneyTest, FirstStartShowsZeroAndWritesTheKey) {
    ASSERT_FALSE(PlayerPrefs::HasKey("Money"));
    Start();
    EXPECT_EQ(text->text, "$0");
    EXPECT_TRUE(PlayerPrefs::HasKey("Money"));
    // The default -1 differs from the expected 0, so the 0 must really be stored.
    EXPECT_EQ(PlayerPrefs::GetInt("Money", -1), 0);
    EXPECT_TRUE(listener.seen.empty()) << "loading is not a change";
}

TEST_F(MoneyTest, ShowsTheStoredBalanceInPlainDigits) {
    for (auto [stored, shown] :
         {std::pair{1250, "$1250"}, std::pair{-5, "$-5"}, std::pair{1000000, "$1000000"}}) {
        // The balance is class-wide and would carry over from the round before; it is reset, and
        // the new value stored, before the first frame loads it.
        StaticRegistry::ResetAll();
        PlayerPrefs::OpenInMemory();
        PlayerPrefs::SetInt("Money", stored);
        Start();
        EXPECT_EQ(MoneyManager::MoneyCount(), stored);
        EXPECT_EQ(text->text, shown);
    }
}

TEST_F(MoneyTest, EveryChangeIsStoredAndShownBeforeItIsAnnounced) {
    Start();
    // The running balance is 0 + 120 = 120, + 0 = 120, - 20 = 100, - 30 = 70. Adding 0 still
    // announces, hence four events.
    money->AddMoney(120);
    money->AddMoney(0);
    ASSERT_TRUE(money->TryRemoveMoney(20));
    money->AddMoney(-30);
    ASSERT_EQ(listener.seen.size(), 4u);
    const int32_t expected[] = {120, 120, 100, 70};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(listener.seen[i].payload, expected[i]);
        EXPECT_EQ(listener.seen[i].stored, expected[i]) << "stored before the event";
        EXPECT_EQ(listener.seen[i].shown, "$" + std::to_string(expected[i])) << "shown before the event";
    }
}

TEST_F(MoneyTest, WithdrawalsTakeExactlyWhatIsThereOrNothing) {
    // A withdrawal needs a balance of at least the amount: 100 from 99 is refused, 0 from 0
    // succeeds, and 0 from -5 is refused because -5 is below 0.
    struct Case {
        int32_t balance, amount;
        bool taken;
        int32_t after;
    } cases[] = {
        {100, 100, true, 0}, {99, 100, false, 99}, {100, 1, true, 99}, {0, 0, true, 0}, {-5, 0, false, -5}};
    for (const auto& c : cases) {
        StaticRegistry::ResetAll();
        PlayerPrefs::OpenInMemory();
        PlayerPrefs::SetInt("Money", c.balance);
        // Built anew for each case, so its list holds the events of this case alone.
        MoneyListener seen;
        Start();
        EXPECT_EQ(money->TryRemoveMoney(c.amount), c.taken) << c.balance << " - " << c.amount;
        EXPECT_EQ(MoneyManager::MoneyCount(), c.after);
        EXPECT_EQ(PlayerPrefs::GetInt("Money", -999), c.after);
        EXPECT_EQ(text->text, "$" + std::to_string(c.after));
        ASSERT_EQ(seen.seen.size(), c.taken ? 1u : 0u) << "a refusal publishes nothing";
        if (c.taken) {
            EXPECT_EQ(seen.seen[0].payload, c.after);
        }
    }
}

TEST_F(MoneyTest, ArithmeticHoldsAtThe32BitLimits) {
    // Results are clamped, not wrapped: INT_MAX - 1 + 5 stops at INT_MAX. Taking INT_MIN from 0
    // would give 2147483648, one more than an int32_t holds, so it also stops there, while INT_MIN
    // - INT_MIN is exactly 0.
    struct Case {
        int32_t balance;
        bool add;
        int32_t amount;
        int32_t after;
    } cases[] = {
        {INT_MAX - 1, true, 5, INT_MAX},    {INT_MAX, true, INT_MAX, INT_MAX},
        {INT_MIN + 1, true, -5, INT_MIN},   {-1, true, INT_MIN, INT_MIN},
        {INT_MAX, false, -10, INT_MAX}, // a negative withdrawal adds
        {INT_MAX, false, INT_MIN, INT_MAX}, {0, false, INT_MIN, INT_MAX},
        {INT_MIN, false, INT_MIN, 0},
    };
    for (const auto& c : cases) {
        StaticRegistry::ResetAll();
        PlayerPrefs::OpenInMemory();
        PlayerPrefs::SetInt("Money", c.balance);
        Start();
        if (c.add) {
            money->AddMoney(c.amount);
        } else {
            // In each withdrawal case the balance is at least the amount, so none may be refused.
            EXPECT_TRUE(money->TryRemoveMoney(c.amount));
        }
        EXPECT_EQ(MoneyManager::MoneyCount(), c.after) << c.balance << (c.add ? " + " : " - ") << c.amount;
        EXPECT_EQ(PlayerPrefs::GetInt("Money", 0), c.after);
    }
}

TEST_F(MoneyTest, AChangeBeforeTheFirstFrameAddsToTheStoredBalance) {
    PlayerPrefs::SetInt("Money", 500);
    GameObject* go = world.CreateGameObject("Money");
    auto* early = go->AddComponent<MoneyManager>();
    // No frame has run yet, so the change itself has to bring in the stored 500 before adding 10;
    // starting from 0 would overwrite the player's money with 10.
    early->AddMoney(10);
    EXPECT_EQ(MoneyManager::MoneyCount(), 510);
    EXPECT_EQ(PlayerPrefs::GetInt("Money", 0), 510);
    world.Step(0.016f);
    EXPECT_EQ(MoneyManager::MoneyCount(), 510) << "the first frame does not load over it";
}

TEST_F(MoneyTest, ATextUnderTheKeyIsReportedAndKeptUntilTheBalanceChanges) {
    PlayerPrefs::SetString("Money", "lots");
    // Must exist before the start, since the warning comes during the first frame.
    LogCapture log;
    Start();
    EXPECT_EQ(MoneyManager::MoneyCount(), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"Money\" holds a text"));
    // Unlike a missing key, an unreadable value is not replaced by 0 on loading.
    EXPECT_EQ(PlayerPrefs::GetString("Money", ""), "lots");
    money->AddMoney(3);
    EXPECT_EQ(PlayerPrefs::GetInt("Money", 0), 3);
}

TEST_F(MoneyTest, TheBalanceSurvivesARestartWithoutAnExplicitSave) {
    // The process id keeps test processes running at the same time from sharing one database file.
    const auto file =
        std::filesystem::temp_directory_path() / ("tollvane-money-" + std::to_string(::getpid()) + ".db");
    std::filesystem::remove(file);
    ASSERT_TRUE(PlayerPrefs::Open(file));
    Start();
    money->AddMoney(250);
    ASSERT_TRUE(money->TryRemoveMoney(40));
    // Close drops whatever was not saved: what remains is what a killed process leaves.
    PlayerPrefs::Close();
    // Clears the balance in memory, so the 210 (250 - 40) below can come only from the file.
    StaticRegistry::ResetAll();
    EXPECT_EQ(MoneyManager::MoneyCount(), 0) << "class-wide balance reads 0 until loaded";
    ASSERT_TRUE(PlayerPrefs::Open(file));
    Start();
    EXPECT_EQ(MoneyManager::MoneyCount(), 210);
    EXPECT_EQ(text->text, "$210");
    PlayerPrefs::Close();
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(file.string() + suffix);
}

} // namespace
