/*
 * Turns the text output of bot games into balance figures and warnings. ReadPlayerRun parses one
 * player's day lines and ledger into a PlayerRun; Summarize then combines the runs into figures
 * per day, upgrade, dangerous sign and group of players, using SpreadOf for quantiles and
 * ToolsShowing for the equipment a sign needs. The warnings come last because they are worked out
 * from those figures. Days are numbered from 1 and stored at day - 1 throughout, which
 * ReadPlayerRun guarantees by rejecting gaps.
 */
#include "game/balance/BalanceFigures.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>

namespace Balance {

namespace {

// "key=value" words of a ledger line.
std::map<std::string, std::string> Fields(const std::string& line) {
    // Words without "=" are skipped, so "pay day=3 source=advert amount=50" gives three fields.
    // The split is at the first "=", a repeated key keeps its last value, and a value cannot
    // contain spaces.
    std::map<std::string, std::string> out;
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
        const size_t eq = word.find('=');
        if (eq != std::string::npos) out[word.substr(0, eq)] = word.substr(eq + 1);
    }
    return out;
}

// A missing, non-numeric or overflowing value reads as 0, so callers cannot tell it from a real 0.
// As day 0 lies outside the run, a line without a usable day is ignored where a day is looked up.
long long Number(const std::map<std::string, std::string>& fields, const char* key) {
    auto it = fields.find(key);
    if (it == fields.end()) return 0;
    try {
        return std::stoll(it->second);
    } catch (...) {
        return 0;
    }
}

// The pointer refers into the catalogue and is valid only as long as the catalogue's entry is.
const UpgradeConfig* Find(const UpgradeCatalog& catalog, const std::string& name) {
    for (const auto& u : catalog)
        if (u && u->name == name) return u.get();
    return nullptr;
}

// Free on day 1 means owned from the start; OwnedFrom relies on this because such an upgrade need
// not appear among the purchases.
bool IsStartingEquipment(const UpgradeConfig& u) {
    return u.availableOnDay == 1 && u.cost == 0;
}

std::string Money(int64_t amount) {
    return "$" + std::to_string(amount);
}

std::string DayText(double day) {
    return day == NEVER ? std::string("never") : "day " + std::to_string(static_cast<int>(day));
}

} // namespace

// Purchases are kept in ledger order, so the first match is the day the player got the upgrade,
// whether it was paid for or unlocked by an advertisement. No value means it was not owned within
// the run.
std::optional<int> PlayerRun::OwnedFrom(const UpgradeConfig& upgrade) const {
    if (IsStartingEquipment(upgrade)) return 1;
    for (const Purchase& p : purchases)
        if (p.upgrade == upgrade.name) return p.day;
    return std::nullopt;
}

// Reads the day lines first, since they fix how many days exist, and then books the ledger's
// entries onto those days. On false, `error` says why and `run` may be partly filled, so it should
// not be used.
bool ReadPlayerRun(const std::string& dayLines, const std::string& ledger, const UpgradeCatalog& catalog,
                   PlayerRun& run, std::string& error) {
    run.days.clear();
    run.purchases.clear();
    std::istringstream out(dayLines);
    std::string line;
    while (std::getline(out, line)) {
        // Other output of the game is skipped, but a line that starts like a day line must yield
        // all seven numbers, or the whole run is rejected.
        if (line.rfind("day ", 0) != 0) continue;
        PlayerDay d;
        long long reward = 0, money = 0;
        if (std::sscanf(line.c_str(),
                        "day %d: healthy passed %d, healthy killed %d, infected passed %d, infected killed %d, "
                        "reward $%lld, money $%lld",
                        &d.day, &d.healthyPassed, &d.healthyKilled, &d.infectedPassed, &d.infectedKilled, &reward,
                        &money) != 7) {
            error = "unreadable day line '" + line + "'";
            return false;
        }
        // Days must come as 1, 2, 3 without gaps or repeats, because the lookups here and in
        // Summarize find a day by its position.
        if (d.day != static_cast<int>(run.days.size()) + 1) {
            error = "day " + std::to_string(d.day) + " came after day " + std::to_string(run.days.size());
            return false;
        }
        d.reward = reward;
        d.money = money;
        run.days.push_back(d);
    }
    if (run.days.empty()) {
        error = "no day was finished";
        return false;
    }
    // Default opening money: nothing on day 1, then what the day before closed with. A "start"
    // line in the ledger replaces it with the recorded amount.
    for (size_t i = 0; i < run.days.size(); ++i)
        run.days[i].moneyAtStart = i == 0 ? 0 : run.days[i - 1].money;

    // Gives null for a day that was not finished, which happens when the ledger holds entries
    // beyond the last day line.
    auto at = [&](long long day) -> PlayerDay* {
        return day >= 1 && day <= static_cast<long long>(run.days.size()) ? &run.days[static_cast<size_t>(day - 1)]
                                                                           : nullptr;
    };
    // The day that purchases are booked to, since no day is read from their own lines. "start"
    // lines and committed "day" lines move it: after one with stored=4, a purchase counts for day
    // 4.
    long long today = 1;
    std::istringstream lines(ledger);
    while (std::getline(lines, line)) {
        const auto f = Fields(line);
        if (line.rfind("start ", 0) == 0) {
            today = Number(f, "day");
            if (PlayerDay* d = at(today)) d->moneyAtStart = Number(f, "money");
            continue;
        }
        // Only what the store committed.
        auto phase = f.find("phase");
        if (phase == f.end() || phase->second != "done") continue;
        if (line.rfind("day ", 0) == 0) {
            today = Number(f, "stored");
        } else if (line.rfind("pay ", 0) == 0) {
            // Payments name their own day and do not use `today`. Income from results and from
            // advertisements is kept apart so the two can be compared.
            PlayerDay* d = at(Number(f, "day"));
            auto source = f.find("source");
            if (!d || source == f.end()) continue;
            if (source->second == "results") d->resultsIncome += Number(f, "amount");
            if (source->second == "advert") {
                d->adIncome += Number(f, "amount");
                ++d->rewardedAds;
            }
        } else if (line.rfind("buy ", 0) == 0 || line.rfind("unlock ", 0) == 0) {
            const bool byAd = line.rfind("unlock ", 0) == 0;
            auto name = f.find("upgrade");
            if (name == f.end()) continue;
            // Recorded even when `today` has no finished day; only the advertisement figures below
            // need one.
            run.purchases.push_back({name->second, static_cast<int>(today), byAd});
            PlayerDay* d = at(today);
            // An unlock by advertisement pays no money, so the upgrade's price is kept as a value
            // of its own and not added to adIncome. An upgrade the catalogue lacks still counts as
            // a watched advertisement.
            if (byAd && d) {
                ++d->rewardedAds;
                if (const UpgradeConfig* u = Find(catalog, name->second)) d->adUnlockValue += u->cost;
            }
        }
    }
    return true;
}

// Takes the list by value because it sorts it. An empty list gives the default Spread.
Spread SpreadOf(std::vector<double> values) {
    Spread s;
    if (values.empty()) return s;
    std::sort(values.begin(), values.end());
    // Nearest-rank quantile: the result is one of the values and is not interpolated, so a NEVER
    // in the list comes out unchanged and can be compared with ==. Four values give the 1st for
    // p10, the 2nd for p50 and the 4th for p90.
    auto rank = [&](double p) {
        size_t k = static_cast<size_t>(std::ceil(p * static_cast<double>(values.size())));
        return values[std::clamp<size_t>(k, 1, values.size()) - 1];
    };
    s.p10 = rank(0.1);
    s.p50 = rank(0.5);
    s.p90 = rank(0.9);
    double sum = 0;
    for (double v : values)
        sum += v;
    s.mean = sum / static_cast<double>(values.size());
    return s;
}

// Lists the upgrades a player must own together to see the sign. An empty list means that no tool
// is needed or that the catalogue offers none; callers treat both as visible from day 1.
std::vector<const UpgradeConfig*> ToolsShowing(const SymptomConfig& sign, const UpgradeCatalog& catalog) {
    auto unlock = [&](FeatureType f) -> const UpgradeConfig* {
        for (const auto& u : catalog)
            if (u && u->unlocksNewFeature && u->featureType == f) return u.get();
        return nullptr;
    };
    auto enhancement = [&](EnhancementType e) -> const UpgradeConfig* {
        for (const auto& u : catalog)
            if (u && u->enhancesExisting && u->enhancementType == e) return u.get();
        return nullptr;
    };
    std::vector<const UpgradeConfig*> tools;
    switch (sign.symptom) {
    case Symptom::fever:
        tools = {unlock(FeatureType::TemperatureScanner)};
        break;
    // The pulse needs the scanner and its enhancement, so both are listed; the ultraviolet signs
    // below pair up in the same way.
    case Symptom::low_pulse:
        tools = {unlock(FeatureType::TemperatureScanner), enhancement(EnhancementType::PulseEnhancement)};
        break;
    case Symptom::fluorodermis:
    case Symptom::hemotoxinZ:
        tools = {unlock(FeatureType::XRayVision), enhancement(EnhancementType::UltravioletEnhancement)};
        break;
    case Symptom::smokerLungs:
    case Symptom::infectedLungs:
        tools = {unlock(FeatureType::LungsScanner)};
        break;
    default:
        // The face shows eyes, nose, mouth and the skin's tint; other marks are under the clothes.
        if (!sign.eye && !sign.nose && !sign.mouth && !sign.HasSkinColor() && sign.decal)
            tools = {unlock(FeatureType::XRayVision)};
        break;
    }
    // Lookups that found nothing left null pointers; callers dereference the entries, so they must
    // go.
    tools.erase(std::remove(tools.begin(), tools.end(), nullptr), tools.end());
    return tools;
}

// The sections build on one another: the warnings at the end read the per-day, per-upgrade and
// per-sign figures, so those must be filled first.
Summary Summarize(const std::vector<PlayerRun>& runs, int days, const UpgradeCatalog& catalog,
                  const HealthConfig& health) {
    Summary s;
    s.players = static_cast<int>(runs.size());
    s.days = days;

    for (int day = 1; day <= days; ++day) {
        DayFigures f;
        f.day = day;
        std::vector<double> money, atStart, reward, infected;
        for (const PlayerRun& r : runs) {
            // A run that stopped earlier drops out of the later days, and f.players records how
            // many are left for the averages.
            if (static_cast<int>(r.days.size()) < day) continue;
            const PlayerDay& d = r.days[static_cast<size_t>(day - 1)];
            money.push_back(static_cast<double>(d.money));
            atStart.push_back(static_cast<double>(d.moneyAtStart));
            reward.push_back(static_cast<double>(d.reward));
            infected.push_back(d.infectedPassed);
            f.resultsIncome += static_cast<double>(d.resultsIncome);
            f.adIncome += static_cast<double>(d.adIncome);
            f.adUnlockValue += static_cast<double>(d.adUnlockValue);
            f.rewardedAds += d.rewardedAds;
        }
        f.players = static_cast<int>(money.size());
        // Income and advertisement counts were summed above and become means per player here; the
        // check avoids dividing by zero on a day nobody reached.
        if (f.players > 0) {
            const double n = f.players;
            f.resultsIncome /= n;
            f.adIncome /= n;
            f.adUnlockValue /= n;
            f.rewardedAds /= n;
        }
        f.money = SpreadOf(money);
        f.moneyAtStart = SpreadOf(atStart);
        f.reward = SpreadOf(reward);
        f.infectedPassed = SpreadOf(infected);
        s.perDay.push_back(f);
    }

    for (const auto& u : catalog) {
        if (!u) continue;
        UpgradeFigures f;
        f.name = u->name;
        f.title = u->upgradeName;
        f.availableOnDay = u->availableOnDay;
        f.cost = u->cost;
        f.startingEquipment = IsStartingEquipment(*u);
        std::vector<double> owned;
        for (const PlayerRun& r : runs) {
            const std::optional<int> from = r.OwnedFrom(*u);
            // Players without the upgrade stay in the list as NEVER, so the quantiles describe all
            // players and not just the buyers. With 4 owners among 10, the median is NEVER.
            owned.push_back(from ? *from : NEVER);
            if (from) ++f.owners;
            for (const Purchase& p : r.purchases)
                if (p.upgrade == u->name && p.byAd) ++f.byAd;
            if (u->availableOnDay <= static_cast<int>(r.days.size())) {
                // Affordability is judged by the money held at the start of the day the upgrade
                // opens, before that day's income.
                const int64_t money = r.days[static_cast<size_t>(u->availableOnDay - 1)].moneyAtStart;
                f.bestMoney = std::max(f.bestMoney, money);
                if (money >= u->cost) ++f.canAfford;
            }
        }
        f.boughtOn = SpreadOf(owned);
        s.upgrades.push_back(f);
    }

    for (const SymptomConfig& sign : health.symptoms) {
        if (!sign.canUse || sign.isSafe) continue;
        // The earliest day on which an upgrade brings the sign, with 0 for not found yet: upgrades
        // of day 5 and day 3 give 3. A sign that no upgrade unlocks stays at 0 and is left out.
        int appears = 0;
        for (const auto& u : catalog)
            if (u && std::find(u->unlockedSymptoms.begin(), u->unlockedSymptoms.end(), sign.symptom) !=
                         u->unlockedSymptoms.end())
                appears = appears == 0 ? u->availableOnDay : std::min(appears, u->availableOnDay);
        if (appears == 0 || appears > days) continue; // not met in the run
        SignFigures f;
        f.symptom = sign.symptom;
        f.name = sign.name;
        f.appearsOnDay = appears;
        const std::vector<const UpgradeConfig*> tools = ToolsShowing(sign, catalog);
        for (const UpgradeConfig* t : tools)
            f.tools.push_back(t->upgradeName);
        std::vector<double> ownedAll;
        for (const PlayerRun& r : runs) {
            // A sign is visible once the last of its tools is owned: a scanner from day 2 and an
            // enhancement from day 6 give 6. One missing tool makes the whole day NEVER, which
            // relies on NEVER being greater than any real day.
            double day = 1;
            for (const UpgradeConfig* t : tools) {
                const std::optional<int> from = r.OwnedFrom(*t);
                day = std::max(day, from ? static_cast<double>(*from) : NEVER);
            }
            ownedAll.push_back(day);
        }
        f.medianOwnedDay = tools.empty() ? 1 : SpreadOf(ownedAll).p50;
        s.signs.push_back(f);
    }

    // The groups overlap: a player belongs to the first, to one of the two about advertisements
    // and to one of the two about spending.
    const std::pair<const char*, std::function<bool(const Player&)>> kinds[] = {
        {"every player", [](const Player&) { return true; }},
        {"watch rewarded ads", [](const Player& p) { return p.bot.watchesAds; }},
        {"watch no ads", [](const Player& p) { return !p.bot.watchesAds; }},
        {"save up for tools", [](const Player& p) { return p.bot.savesForTools; }},
        {"spend on enhancements", [](const Player& p) { return !p.bot.savesForTools; }},
    };
    for (const auto& [name, belongs] : kinds) {
        GroupFigures g;
        g.name = name;
        std::vector<double> finalMoney;
        double dayCount = 0;
        for (const PlayerRun& r : runs) {
            if (!belongs(r.player) || r.days.empty()) continue;
            ++g.players;
            finalMoney.push_back(static_cast<double>(r.days.back().money));
            // Counts purchases and unlocks, so starting equipment is not included.
            g.upgradesOwned += static_cast<double>(r.purchases.size());
            for (const PlayerDay& d : r.days) {
                g.infectedPerDay += d.infectedPassed;
                g.rewardedAdsPerDay += d.rewardedAds;
                ++dayCount;
            }
        }
        // A group nobody belongs to is left out, which also keeps the divisions below from
        // dividing by zero.
        if (g.players == 0) continue;
        g.finalMoney = SpreadOf(finalMoney);
        g.upgradesOwned /= g.players;
        // Divided by the days played in the whole group, not by its players, so longer runs weigh
        // more.
        g.infectedPerDay /= dayCount;
        g.rewardedAdsPerDay /= dayCount;
        s.groups.push_back(g);
    }

    // ---- where the content works against the player ----
    for (const SignFigures& f : s.signs) {
        // Owning the tools on the very day the sign appears counts as in time.
        if (f.medianOwnedDay <= f.appearsOnDay) continue;
        std::string tools;
        // Joins the names as a phrase: two tools give "the A and the B", three give "the A, the B
        // and the C".
        for (size_t i = 0; i < f.tools.size(); ++i)
            tools += (i == 0 ? "the " : i + 1 == f.tools.size() ? " and the " : ", the ") + f.tools[i];
        s.warnings.push_back(
            {"sign-before-tool", f.appearsOnDay, f.name,
             f.name + " (dangerous) appears on day " + std::to_string(f.appearsOnDay) +
                 ", but the median player owns " + tools +
                 (f.medianOwnedDay == NEVER ? " not within the " + std::to_string(days) + " days"
                                            : " only from " + DayText(f.medianOwnedDay))});
    }
    for (const UpgradeFigures& f : s.upgrades) {
        // One player who could pay is enough to suppress the warning. Without runs canAfford is 0
        // for lack of data, hence the check for empty runs.
        if (f.cost <= 0 || f.availableOnDay > days || f.canAfford > 0 || runs.empty()) continue;
        s.warnings.push_back({"unaffordable-upgrade", f.availableOnDay, f.title,
                              "no player can afford the " + f.title + " (" + Money(f.cost) + ") on day " +
                                  std::to_string(f.availableOnDay) + " when it opens (the most any had: " +
                                  Money(f.bestMoney) + ")"});
    }
    for (const auto& u : catalog) {
        if (!u || !u->unlocksNewFeature || u->cost <= 0 || u->availableOnDay > days || runs.empty()) continue;
        // Compares the price with a single day's reward, not with savings. A tool that opens on
        // day 4 for $300 is set against day 3, stored at index 2: if its 10th percentile pays
        // $250, the warning is given.
        const int opens = u->availableOnDay;
        // What a bad day (the 10th percentile) before it pays; a tool open from the start meets the
        // starting money.
        const double pay = opens == 1 ? 0 : s.perDay[static_cast<size_t>(opens - 2)].reward.p10;
        if (pay >= u->cost) continue;
        const std::string before =
            opens == 1 ? std::string("a new player starts with $0") :
                         "a bad day " + std::to_string(opens - 1) + " (10th percentile) pays " +
                             Money(static_cast<int64_t>(pay));
        // Dated to the day whose pay falls short, but not earlier than day 1.
        s.warnings.push_back({"reward-below-tool", opens - 1 < 1 ? 1 : opens - 1, u->upgradeName,
                              before + ", but the " + u->upgradeName + " that opens on day " +
                                  std::to_string(opens) + " costs " + Money(u->cost)});
    }
    // The stable sort keeps warnings of the same day in the order they were added: signs, then
    // unaffordable upgrades, then rewards.
    std::stable_sort(s.warnings.begin(), s.warnings.end(),
                     [](const Warning& a, const Warning& b) { return a.day < b.day; });
    return s;
}

} // namespace Balance
