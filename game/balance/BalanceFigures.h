#pragma once
// The figures of a balance run: what each bot player did day by day (read back from its headless
// run's day lines and ledger), and what they add up to over all players: percentiles per day, the
// day each upgrade is bought, and the places where the content works against the player.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "game/bot/BotSettings.h"
#include "game/clients/HealthConfig.h"
#include "game/economy/UpgradeCatalog.h"

namespace Balance {

// One bot player: the game's seed and the bot's profile.
struct Player {
    int index = 0;
    uint64_t gameSeed = 0;
    BotSettings bot;
};

struct PlayerDay {
    int day = 0;
    int healthyPassed = 0, healthyKilled = 0, infectedPassed = 0, infectedKilled = 0;
    int64_t reward = 0;        // what the day paid in all (the results and their doubling ad)
    int64_t resultsIncome = 0; // paid by the results screen
    int64_t adIncome = 0;      // paid by the rewarded ad that doubles the day's money
    int64_t adUnlockValue = 0; // the price of the tools a rewarded ad unlocked before the day
    int rewardedAds = 0;       // rewarded ads that paid or unlocked, the day's shop visit and results
    int64_t moneyAtStart = 0;  // before the day's visit to the shop
    int64_t money = 0;         // once the results are paid
};

struct Purchase {
    std::string upgrade; // the asset name
    int day = 0;         // the day it was bought on, in the shop before that day's play
    bool byAd = false;   // unlocked by a rewarded ad
};

struct PlayerRun {
    Player player;
    std::vector<PlayerDay> days;
    std::vector<Purchase> purchases;
    // The day the upgrade is owned from (starting equipment: 1); none when never.
    std::optional<int> OwnedFrom(const UpgradeConfig& upgrade) const;
};

// `count` players from `seed`: player k plays the game's seed seed+k-1; half of them watch rewarded
// ads, and across both halves half save up for tools; each misses the signs of each tool with a
// chance of its own from 0 to `maxMiss` (in whole percents). The same on every machine.
std::vector<Player> SpreadPlayers(int count, uint64_t seed, double maxMiss);

// Reads one run back: `dayLines` is its standard output (the "day N: ..." lines), `ledger` its
// ledger file. False with `error` when a day line is malformed or days are missing.
bool ReadPlayerRun(const std::string& dayLines, const std::string& ledger, const UpgradeCatalog& catalog,
                   PlayerRun& run, std::string& error);

// Nearest-rank percentiles; a never (+infinity) counts as the largest value.
struct Spread {
    double p10 = 0, p50 = 0, p90 = 0, mean = 0;
};
constexpr double NEVER = std::numeric_limits<double>::infinity();
Spread SpreadOf(std::vector<double> values);

struct DayFigures {
    int day = 0;
    int players = 0;
    Spread money, moneyAtStart, reward, infectedPassed;
    double resultsIncome = 0, adIncome = 0, adUnlockValue = 0, rewardedAds = 0; // means per player
};

struct UpgradeFigures {
    std::string name, title;
    int availableOnDay = 1;
    int32_t cost = 0;
    bool startingEquipment = false;
    Spread boughtOn;      // the day owned from, never = NEVER
    int owners = 0;       // players who own it by the last day
    int byAd = 0;         // of them, unlocked by a rewarded ad
    int canAfford = 0;    // players whose money reached the price on the day it opens
    int64_t bestMoney = 0; // the most money a player had on that day, before the shop
};

// A dangerous sign and the tool a player needs to see it.
struct SignFigures {
    Symptom symptom = Symptom::none;
    std::string name;
    int appearsOnDay = 0;
    std::vector<std::string> tools; // titles of the upgrades that show it (empty: seen without a tool)
    double medianOwnedDay = 0;      // the day the median player owns all of them; NEVER when not in the run
};

// The players of one kind (watching ads or not, saving or spending), side by side.
struct GroupFigures {
    std::string name;
    int players = 0;
    Spread finalMoney;           // on the last day
    double infectedPerDay = 0;   // infected let in, mean per player and day
    double upgradesOwned = 0;    // bought or unlocked by the last day, mean per player
    double rewardedAdsPerDay = 0;
};

struct Warning {
    std::string kind; // "sign-before-tool", "unaffordable-upgrade", "reward-below-tool"
    int day = 0;
    std::string subject;
    std::string text;
};

struct Summary {
    int players = 0, days = 0;
    std::vector<DayFigures> perDay;
    std::vector<UpgradeFigures> upgrades;
    std::vector<SignFigures> signs;
    std::vector<GroupFigures> groups;
    std::vector<Warning> warnings;
};

// The upgrades a player must own to see `sign` (in catalogue order): the thermometer for a fever,
// its pulse reading for a low pulse, the X-ray for marks on the body and its lamp for the glowing
// ones, the lungs scanner for the lungs. None for what the face shows.
std::vector<const UpgradeConfig*> ToolsShowing(const SymptomConfig& sign, const UpgradeCatalog& catalog);

Summary Summarize(const std::vector<PlayerRun>& runs, int days, const UpgradeCatalog& catalog,
                  const HealthConfig& health);

} // namespace Balance
