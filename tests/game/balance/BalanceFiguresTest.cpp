// The balance report's figures: a player's run read back from its day lines and ledger, the spread
// of players, percentiles, and the warnings where the content works against the player.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/balance/BalanceFigures.h"
#include "game/balance/BalanceReport.h"

using namespace Balance;

namespace {

// Makes an upgrade that opens a feature. The name is the key that purchases and ledger lines use,
// the title is what warnings show, and signs lists the symptoms the tool lets the player see.
std::shared_ptr<UpgradeConfig> Unlock(const char* name, const char* title, FeatureType feature, int day, int cost,
                                      std::vector<Symptom> signs = {}) {
    auto u = std::make_shared<UpgradeConfig>();
    u->name = name;
    u->upgradeName = title;
    u->unlocksNewFeature = true;
    u->featureType = feature;
    u->availableOnDay = day;
    u->cost = cost;
    u->unlockedSymptoms = std::move(signs);
    return u;
}

// Starts from Unlock and then turns the flags round, so an upgrade is either a new feature or an
// improvement, never both. The feature it improves goes into targetFeatureType.
std::shared_ptr<UpgradeConfig> Enhancement(const char* name, const char* title, FeatureType feature,
                                           EnhancementType type, int day, int cost, std::vector<Symptom> signs = {}) {
    auto u = Unlock(name, title, feature, day, cost, std::move(signs));
    u->unlocksNewFeature = false;
    u->enhancesExisting = true;
    u->targetFeatureType = feature;
    u->enhancementType = type;
    return u;
}

// A small catalogue: the free X-ray, the thermometer (fever) from day 2, its pulse reading (a low
// pulse) from day 3 and the lungs scanner (infected lungs) from day 3.
UpgradeCatalog Catalog(int thermometerCost, int lungsCost) {
    return {Unlock("XRayUnlock", "X-ray viewer", FeatureType::XRayVision, 1, 0, {Symptom::red_eyes}),
            Unlock("ThermometerUnlock", "Thermometer", FeatureType::TemperatureScanner, 2, thermometerCost,
                   {Symptom::fever}),
            Enhancement("PulseReading", "Pulse reading", FeatureType::TemperatureScanner,
                        EnhancementType::PulseEnhancement, 3, 30, {Symptom::low_pulse}),
            Unlock("LungsScannerUnlock", "Lungs scanner", FeatureType::LungsScanner, 3, lungsCost,
                   {Symptom::infectedLungs})};
}

// Four dangerous signs and a harmless one, smoker's lungs, which the summary has to leave out. Red
// eyes must stay first, since the colour below is set by index and a test reads the summary's
// signs[0].
HealthConfig Health() {
    HealthConfig h;
    for (auto [kind, name, safe] : {std::tuple{Symptom::red_eyes, "Red eyes", false},
                                    std::tuple{Symptom::fever, "Fever", false},
                                    std::tuple{Symptom::low_pulse, "Low pulse", false},
                                    std::tuple{Symptom::infectedLungs, "Infected lungs", false},
                                    std::tuple{Symptom::smokerLungs, "Smoker's lungs", true}}) {
        SymptomConfig s;
        s.symptom = kind;
        s.name = name;
        s.isSafe = safe;
        h.symptoms.push_back(s);
    }
    h.symptoms[0].skinColor = engine::Color{0, 0, 0, 0}; // red eyes: the face shows them (no tool)
    return h;
}

// A player with the given day rewards; `bought` is (upgrade, day) pairs.
PlayerRun PlayerOf(int index, const std::vector<int64_t>& rewards,
              const std::vector<std::pair<std::string, int>>& bought = {}) {
    PlayerRun r;
    r.player.index = index;
    int64_t money = 0;
    for (size_t i = 0; i < rewards.size(); ++i) {
        PlayerDay d;
        d.day = static_cast<int>(i + 1);
        d.moneyAtStart = money;
        money += rewards[i];
        d.reward = d.resultsIncome = rewards[i];
        d.money = money;
        r.days.push_back(d);
    }
    for (const auto& [name, day] : bought)
        r.purchases.push_back({name, day, false});
    return r;
}

// Reduces the warnings to "kind:subject" texts in a set, so they can be compared with the expected
// ones whatever their order.
std::set<std::string> Kinds(const Summary& s) {
    std::set<std::string> out;
    for (const Warning& w : s.warnings)
        out.insert(w.kind + ":" + w.subject);
    return out;
}

// The day lines give the counts and the money; the ledger tells where the money came from and what
// was bought. Day 1's reward of 180 is split by the ledger into 90 from results and 90 from an
// advert. A "day stored=2" line moves what follows to day 2, which is how the thermometer gets its
// day.
TEST(BalanceFiguresTest, ARunIsReadBackFromItsDayLinesAndLedger) {
    const UpgradeCatalog catalog = Catalog(100, 250);
    const std::string out =
        "some log line\n"
        "day 1: healthy passed 3, healthy killed 0, infected passed 0, infected killed 2, reward $180, money $180\n"
        "day 2: healthy passed 2, healthy killed 1, infected passed 1, infected killed 1, reward $0, money $80\n"
        "day 3: healthy passed 4, healthy killed 0, infected passed 0, infected killed 4, reward $140, money $220\n";
    const std::string ledger = "start day=1 money=0 bought=\n"
                               "day stored=2 phase=done\n"
                               "pay day=1 source=results amount=90 before=0 after=90 phase=intent\n"
                               "pay day=1 source=results amount=90 before=0 after=90 phase=done\n"
                               "pay day=1 source=advert amount=90 before=90 after=180 phase=done\n"
                               "buy upgrade=ThermometerUnlock cost=100 before=180 after=80 phase=intent\n"
                               "buy upgrade=ThermometerUnlock cost=100 before=180 after=80 phase=done\n"
                               "day stored=3 phase=done\n"
                               "unlock upgrade=LungsScannerUnlock phase=intent\n"
                               "unlock upgrade=LungsScannerUnlock phase=done\n"
                               "buy upgrade=PulseReading cost=30 before=80 after=50 phase=abort\n"
                               "day stored=4 phase=done\n"
                               "pay day=3 source=results amount=140 before=80 after=220 phase=done\n";
    PlayerRun run;
    std::string error;
    // Asserted with the error text, because the checks below index into the days and purchases.
    ASSERT_TRUE(ReadPlayerRun(out, ledger, catalog, run, error)) << error;
    ASSERT_EQ(run.days.size(), 3u);
    EXPECT_EQ(run.days[0].infectedKilled, 2);
    // The results payment appears twice, as intent and as done. Counting both would give 180.
    EXPECT_EQ(run.days[0].resultsIncome, 90) << "an intent is not a payment";
    EXPECT_EQ(run.days[0].adIncome, 90);
    EXPECT_EQ(run.days[0].rewardedAds, 1);
    EXPECT_EQ(run.days[1].infectedPassed, 1);
    // Day 2 opens with 180 although 100 is spent before it is played: 180 - 100 + 0 gives the 80
    // it closes with.
    EXPECT_EQ(run.days[1].moneyAtStart, 180) << "before the shop: the day before's money";
    // An unlock by advert moves no money, so it is valued at the upgrade's catalogue cost, here
    // 250, and counts as a rewarded advert of the day it comes before.
    EXPECT_EQ(run.days[2].adUnlockValue, 250) << "the ad unlocked the scanner before day 3";
    EXPECT_EQ(run.days[2].rewardedAds, 1);
    ASSERT_EQ(run.purchases.size(), 2u) << "an aborted purchase is none";
    EXPECT_EQ(run.purchases[0].upgrade, "ThermometerUnlock");
    EXPECT_EQ(run.purchases[0].day, 2);
    EXPECT_FALSE(run.purchases[0].byAd);
    EXPECT_EQ(run.purchases[1].day, 3);
    EXPECT_TRUE(run.purchases[1].byAd);
    // The X-ray has no line in the ledger; it costs nothing and counts as owned from day 1. The
    // pulse reading, whose purchase was aborted, has no day at all.
    EXPECT_EQ(run.OwnedFrom(*catalog[0]), 1) << "starting equipment";
    EXPECT_EQ(run.OwnedFrom(*catalog[2]), std::nullopt);

    // Other log lines are skipped, but a line that starts like a day and lacks its fields is an
    // error, not a line to skip. A gap in the days is refused too, since money is carried from one
    // day to the next.
    struct Bad {
        const char* out;
        const char* fragment;
    } bad[] = {
        {"nothing here\n", "no day was finished"},
        {"day 1: healthy passed 3, reward $5\n", "unreadable day line"},
        {"day 1: healthy passed 1, healthy killed 0, infected passed 0, infected killed 0, reward $20, money $20\n"
         "day 3: healthy passed 1, healthy killed 0, infected passed 0, infected killed 0, reward $20, money $40\n",
         "day 3 came after day 1"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.out);
        EXPECT_FALSE(ReadPlayerRun(b.out, "", catalog, run, error));
        EXPECT_NE(error.find(b.fragment), std::string::npos) << error;
    }
}

// A percentile is a value from the list, not one between two. Of ten values p10 is the 1st, p50
// the 5th and p90 the 9th in rising order. Of {2, 3, NEVER} p50 is the 2nd, 3, and p90 the 3rd,
// NEVER. An empty list gives 0.
TEST(BalanceFiguresTest, PercentilesCountNeverAsTheLargest) {
    const Spread s = SpreadOf({10, 9, 8, 7, 6, 5, 4, 3, 2, 1});
    EXPECT_EQ(s.p10, 1);
    EXPECT_EQ(s.p50, 5);
    EXPECT_EQ(s.p90, 9);
    EXPECT_DOUBLE_EQ(s.mean, 5.5);
    const Spread never = SpreadOf({NEVER, 2, 3});
    EXPECT_EQ(never.p50, 3);
    EXPECT_EQ(never.p90, NEVER);
    EXPECT_EQ(SpreadOf({}).p50, 0);
}

// A report can be repeated only if the seed settles the players completely, so two lists from seed
// 7 must match player by player. Seed 8 must give others, though a few may happen to coincide,
// hence more than 30 of 40.
TEST(BalanceFiguresTest, PlayersAreSpreadTheSameWayFromTheSameSeed) {
    const std::vector<Player> a = SpreadPlayers(40, 7, 0.3), b = SpreadPlayers(40, 7, 0.3);
    const std::vector<Player> other = SpreadPlayers(40, 8, 0.3);
    ASSERT_EQ(a.size(), 40u);
    int ads = 0, savers = 0, differ = 0;
    std::set<float> misses;
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].bot.ProfileText(), b[i].bot.ProfileText());
        // The game seeds count up from the given seed, so each player plays a different game: 7,
        // 8, 9 and so on up to 46.
        EXPECT_EQ(a[i].gameSeed, 7 + i);
        differ += a[i].bot.ProfileText() != other[i].bot.ProfileText();
        ads += a[i].bot.watchesAds;
        savers += a[i].bot.savesForTools;
        for (float m : a[i].bot.miss) {
            EXPECT_GE(m, 0);
            // The small allowance covers the limit being given as a double and stored as a float.
            EXPECT_LE(m, 0.3f + 1e-6f);
            misses.insert(m);
        }
    }
    // Exactly half, so these two habits are shared out evenly and not drawn by chance for each
    // player.
    EXPECT_EQ(ads, 20);
    EXPECT_EQ(savers, 20);
    EXPECT_GT(misses.size(), 10u) << "a spread, not one value";
    EXPECT_GT(differ, 30);
    // With a limit of 0 the players miss nothing, which shows that the limit scales the whole
    // spread.
    for (const Player& p : SpreadPlayers(6, 1, 0))
        EXPECT_EQ(p.bot.Miss(BotSettings::Source::Xray), 0);
}

// Each warning from a small fixture that has its fault, and none once the content is fair.
TEST(BalanceFiguresTest, WarnsWhereTheContentWorksAgainstThePlayer) {
    struct Case {
        const char* what;
        UpgradeCatalog catalog;
        std::vector<PlayerRun> runs;
        std::set<std::string> warnings;
    } cases[] = {
        {"fair: every tool bought when it opens, a bad day pays for the next",
         Catalog(100, 250),
         {PlayerOf(1, {300, 300, 300}, {{"ThermometerUnlock", 2}, {"PulseReading", 3}, {"LungsScannerUnlock", 3}}),
          PlayerOf(2, {300, 400, 300}, {{"ThermometerUnlock", 2}, {"PulseReading", 3}, {"LungsScannerUnlock", 3}}),
          PlayerOf(3, {200, 500, 300}, {{"ThermometerUnlock", 2}, {"PulseReading", 3}, {"LungsScannerUnlock", 3}})},
         {}},
        {"a bad first day, the thermometer bought late, the scanner out of everyone's reach",
         Catalog(100, 5000),
         {PlayerOf(1, {0, 300, 300}, {{"ThermometerUnlock", 3}}), PlayerOf(2, {50, 300, 300}),
          PlayerOf(3, {300, 300, 300}, {{"ThermometerUnlock", 2}, {"PulseReading", 3}})},
         {"reward-below-tool:Thermometer", "sign-before-tool:Fever", "sign-before-tool:Low pulse",
          "unaffordable-upgrade:Lungs scanner", "reward-below-tool:Lungs scanner",
          "sign-before-tool:Infected lungs"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Summary s = Summarize(c.runs, 3, c.catalog, Health());
        // Both sets must be equal, so a warning too many fails just as a missing one does.
        EXPECT_EQ(Kinds(s), c.warnings);
        for (const Warning& w : s.warnings)
            EXPECT_FALSE(w.text.empty());
        // Red eyes show on the face: never a warning. Smoker's lungs are harmless: not listed.
        ASSERT_EQ(s.signs.size(), 4u);
        // The catalogue does list red eyes under the X-ray viewer; the sign still needs no tool
        // because the face shows it.
        EXPECT_TRUE(s.signs[0].tools.empty());
    }

    // The unfair case once more, now for the numbers behind its warnings.
    const Summary s = Summarize(cases[1].runs, 3, cases[1].catalog, Health());
    ASSERT_EQ(s.perDay.size(), 3u);
    EXPECT_EQ(s.perDay[0].reward.p10, 0);
    // The three players close day 1 with 0, 50 and 300, and the middle one is 50.
    EXPECT_EQ(s.perDay[0].money.p50, 50);
    EXPECT_EQ(s.upgrades[1].owners, 2);
    EXPECT_EQ(s.upgrades[1].canAfford, 1) << "day 2 opens with $0, $50 and $300 for a $100 tool";
    // The scanner opens on day 3, which the richest player starts with 300 + 300 = 600. The 900
    // that player closes the day with comes too late to count.
    EXPECT_EQ(s.upgrades[3].bestMoney, 600);
    // This loop checks wording only and would pass if the warning were absent; the comparison of
    // sets above is what proves it is there.
    for (const Warning& w : s.warnings) {
        if (w.kind == "sign-before-tool" && w.subject == "Fever") {
            // The thermometer is owned from day 3, never and day 2. In order that is 2, 3, never,
            // so the median is day 3, one day after fever appears.
            EXPECT_EQ(w.text, "Fever (dangerous) appears on day 2, but the median player owns the Thermometer only "
                              "from day 3");
        }
    }
}

// The report holds every player's days, and its page draws the four charts inline with no script.
TEST(BalanceFiguresTest, TheReportHasEveryFigureAndAPageWithoutScripts) {
    const UpgradeCatalog catalog = Catalog(100, 5000);
    const std::vector<PlayerRun> runs = {PlayerOf(1, {0, 300}), PlayerOf(2, {50, 300})};
    const Summary s = Summarize(runs, 2, catalog, Health());
    RunInfo info;
    // The angle brackets are there to show that text from outside is escaped on the page.
    info.content = "content <test>";
    const std::string json = ReportJson(s, runs, info);
    for (const char* key : {"\"perDay\"", "\"upgrades\"", "\"warnings\"", "\"playerRuns\"", "\"dangerousSigns\"",
                            "\"missChance\"", "\"moneyAtStart\""})
        EXPECT_NE(json.find(key), std::string::npos) << key;
    const std::string html = ReportHtml(s, runs, info);
    size_t charts = 0;
    // Each search starts one character past the last find; starting at the find itself would never
    // end.
    for (size_t at = html.find("<svg"); at != std::string::npos; at = html.find("<svg", at + 1))
        ++charts;
    EXPECT_EQ(charts, 4u);
    EXPECT_EQ(html.find("<script"), std::string::npos);
    // Without any src attribute the page loads no picture or script from elsewhere, so the report
    // can be read as a single file.
    EXPECT_EQ(html.find("src="), std::string::npos);
    EXPECT_NE(html.find("content &lt;test&gt;"), std::string::npos) << "text is escaped";
    // Compares just the first 20 characters of each warning, enough to show that it is on the
    // page.
    for (const Warning& w : s.warnings)
        EXPECT_NE(html.find(w.text.substr(0, 20)), std::string::npos);
}

} // namespace
