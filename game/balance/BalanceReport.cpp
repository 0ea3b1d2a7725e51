/*
 * Renders a finished balance summary twice, as a JSON document and as a web page with inline SVG
 * charts, and writes both into one folder. WriteReport drives it, handing the same summary, runs
 * and run info to ReportJson and ReportHtml. The JSON goes down to the days and purchases of
 * single players, while the page shows the summary and uses the runs just to count profiles. Daily
 * charts pull a series with Column, fix the scale when a DayChart is built, add layers back to
 * front and then ask for the SVG. NEVER needs its own form on each path: null in JSON, a word in
 * the table, a place past the last day in the upgrade chart.
 */
#include "game/balance/BalanceReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/content/Json.h"

namespace Balance {

namespace {

using Json = nlohmann::ordered_json;

// Indexed like BotSettings::miss, so the order here must follow the order of that array. If
// SOURCE_COUNT grows without a new name, the extra entries are null pointers, which ProfileJson
// would use as keys.
const char* SOURCE_NAMES[BotSettings::SOURCE_COUNT] = {"face", "xray", "thermometer", "lungs"};

// JSON has no infinity, so a percentile or mean equal to NEVER is written as null. Each of the
// four is tested by itself: p10 can be a day while p90 is null.
Json SpreadJson(const Spread& s) {
    auto value = [](double v) { return v == NEVER ? Json(nullptr) : Json(v); };
    return Json{{"p10", value(s.p10)}, {"p50", value(s.p50)}, {"p90", value(s.p90)}, {"mean", value(s.mean)}};
}

// The seeds and traits of one player, enough to tell which game and which profile gave the days
// listed beside them.
Json ProfileJson(const Player& p) {
    Json misses = Json::object();
    // Rounding to three decimals removes the noise of the stored number: 0.0700000003 times 1000
    // rounds to 70 and is written as 0.07.
    for (int i = 0; i < BotSettings::SOURCE_COUNT; ++i)
        misses[SOURCE_NAMES[i]] = std::round(static_cast<double>(p.bot.miss[i]) * 1000) / 1000; // as drawn
    return Json{{"player", p.index},
                {"gameSeed", p.gameSeed},
                {"missChance", misses},
                {"watchesAds", p.bot.watchesAds},
                {"savesForTools", p.bot.savesForTools},
                {"profileSeed", p.bot.profileSeed}};
}

// ---- HTML --------------------------------------------------------------------------------------

std::string Escape(const std::string& text) {
    // One pass over the input, so the ampersands written here are not escaped again: "a<b & c"
    // becomes "a&lt;b &amp; c". Bytes of multi-byte UTF-8 characters match no case and pass
    // through unchanged. The single quote is left as it is, so the result suits element text and
    // double-quoted attributes.
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Rounds to `decimals` places, so 12.6 gives "13" by default. NEVER would print as "inf", which is
// why the signs table tests for it first. The decimal sign follows the C locale and must stay a
// dot, since a comma would split an SVG coordinate in two.
std::string Num(double v, int decimals = 0) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// A step of 1, 2 or 5 times a power of ten that cuts `span` into about `parts`.
double NiceStep(double span, int parts) {
    // Keeps a zero or negative span away from the logarithm below.
    if (span <= 0) return 1;
    // `power` is the power of ten at or below the raw step. A span of 1200 in 5 parts gives raw
    // 240 and power 100; 100 and 200 are too small, so the step is 500.
    const double raw = span / parts;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    // The candidates must rise, because the first one that reaches `raw` is taken. Rounding up
    // means the span is cut into at most about `parts` steps, often fewer.
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (raw <= m * power) return m * power;
    // Reached only if rounding in the logarithm leaves `power` a factor of ten too low.
    return 10 * power;
}

// Charts and their legends share these constants, so a series and its key keep the same colour.
// The style sheet in ReportHtml repeats the INK and GRID values as plain text and has to be
// changed along with them.
constexpr const char* INK = "#2b2b33";
constexpr const char* GRID = "#e3e3ea";
constexpr const char* BLUE = "#2f6fb3";
constexpr const char* BAND = "#9cc0e6";
constexpr const char* ORANGE = "#e08a2c";
constexpr const char* YELLOW = "#f2c94c";
constexpr const char* RED = "#c8413b";

// A chart of days along x: axes with ticks, then series drawn in the order added.
class DayChart {
public:
    // The scale is fixed here, before a series is added, so `yMax` has to cover what will be
    // drawn. It is raised to at least 1, and `top` is rounded up to a whole number of steps: 7
    // gives a step of 2 and a top of 8, while 0 gives a step of 0.2 and a top of 1.
    DayChart(int days, double yMax, std::string yLabel) : days(std::max(days, 1)), label(std::move(yLabel)) {
        step = NiceStep(std::max(yMax, 1.0), 5);
        top = std::max(step, std::ceil(std::max(yMax, 1.0) / step) * step);
    }

    // Day d sits in the middle of its slot, hence the half. With 10 days the 640 units of plot
    // give slots of 64, and day 1 lands at 64 + 32 = 96.
    double X(double day) const { return LEFT + (day - 0.5) / days * (W - LEFT - RIGHT); }
    // SVG counts y downwards, so values are subtracted from the baseline: 0 lies at 260 and `top`
    // at 14.
    double Y(double v) const { return H - BOTTOM - v / top * (H - TOP - BOTTOM); }
    double DayWidth() const { return (W - LEFT - RIGHT) / static_cast<double>(days); }

    // Shades the area between two series as a single polygon. Entry i of each vector stands for
    // day i + 1, as in Line and Bars.
    void Band(const std::vector<double>& lo, const std::vector<double>& hi, const char* color) {
        std::string points;
        for (size_t i = 0; i < hi.size(); ++i)
            points += Num(X(static_cast<double>(i + 1)), 1) + "," + Num(Y(hi[i]), 1) + " ";
        // The lower edge runs back from the last day to the first, so the outline closes without
        // crossing itself. The test and decrement in one step let the unsigned index reach 0
        // without wrapping round.
        for (size_t i = lo.size(); i-- > 0;)
            points += Num(X(static_cast<double>(i + 1)), 1) + "," + Num(Y(lo[i]), 1) + " ";
        body << "<polygon points=\"" << points << "\" fill=\"" << color << "\" opacity=\"0.55\"/>\n";
    }
    void Line(const std::vector<double>& ys, const char* color, bool dashed = false) {
        std::string points;
        for (size_t i = 0; i < ys.size(); ++i)
            points += Num(X(static_cast<double>(i + 1)), 1) + "," + Num(Y(ys[i]), 1) + " ";
        body << "<polyline points=\"" << points << "\" fill=\"none\" stroke=\"" << color
             << "\" stroke-width=\"2\"" << (dashed ? " stroke-dasharray=\"5 4\"" : "") << "/>\n";
    }
    // Bars stacked on `base` (which grows by `ys`), `slot` of `slots` side by side within a day.
    void Bars(const std::vector<double>& ys, std::vector<double>& base, const char* color) {
        // Bars take 70% of a day's slot, which leaves a gap between neighbouring days.
        const double w = DayWidth() * 0.7;
        for (size_t i = 0; i < ys.size(); ++i) {
            // An empty part draws nothing and leaves `base` as it was, so the next part rests on
            // what lies below it.
            if (ys[i] <= 0) continue;
            const double x = X(static_cast<double>(i + 1)) - w / 2;
            // y1 is the upper edge and the smaller number, so the height is y0 - y1. With a base
            // of 100 and a value of 40 the bar spans 100 to 140, and the next call starts at 140.
            // `base` needs an entry for each value.
            const double y0 = Y(base[i]), y1 = Y(base[i] + ys[i]);
            body << "<rect x=\"" << Num(x, 1) << "\" y=\"" << Num(y1, 1) << "\" width=\"" << Num(w, 1)
                 << "\" height=\"" << Num(y0 - y1, 1) << "\" fill=\"" << color << "\"/>\n";
            base[i] += ys[i];
        }
    }

    // Puts the frame together around the series collected so far. Later elements cover earlier
    // ones, so the grid goes first and `body` last. Nothing is changed, so it can be called again.
    std::string Svg(const std::string& title) const {
        std::ostringstream s;
        s << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " << W << " " << H << "\" role=\"img\">"
          << "<title>" << Escape(title) << "</title>\n";
        // The extra half step absorbs the drift of repeated addition, which could otherwise drop
        // the line at `top`. Labels need a decimal only for steps below 1, and the smallest
        // possible step is 0.2.
        for (double v = 0; v <= top + step / 2; v += step) {
            s << "<line x1=\"" << LEFT << "\" x2=\"" << W - RIGHT << "\" y1=\"" << Num(Y(v), 1) << "\" y2=\""
              << Num(Y(v), 1) << "\" stroke=\"" << GRID << "\"/>"
              << "<text x=\"" << LEFT - 6 << "\" y=\"" << Num(Y(v) + 4, 1) << "\" text-anchor=\"end\">"
              << Num(v, step < 1 ? 1 : 0) << "</text>\n";
        }
        // Thins out the day numbers so they don't run together. A run of 30 days shows 1, 5, 10
        // and so on up to 30; day 1 is kept though it is no multiple of 5.
        const int every = days <= 15 ? 1 : days <= 40 ? 5 : 10;
        for (int d = 1; d <= days; ++d) {
            if (d != 1 && d % every != 0) continue;
            s << "<text x=\"" << Num(X(d), 1) << "\" y=\"" << H - BOTTOM + 16 << "\" text-anchor=\"middle\">" << d
              << "</text>";
        }
        s << "\n<line x1=\"" << LEFT << "\" x2=\"" << W - RIGHT << "\" y1=\"" << H - BOTTOM << "\" y2=\""
          << H - BOTTOM << "\" stroke=\"" << INK << "\"/>";
        s << "<text x=\"" << (LEFT + W - RIGHT) / 2 << "\" y=\"" << H - 6 << "\" text-anchor=\"middle\">day</text>";
        s << "<text x=\"14\" y=\"" << (TOP + H - BOTTOM) / 2 << "\" text-anchor=\"middle\" transform=\"rotate(-90 14 "
          << (TOP + H - BOTTOM) / 2 << ")\">" << Escape(label) << "</text>\n";
        s << body.str() << "</svg>\n";
        return s.str();
    }

private:
    // Units of the viewBox, not pixels: the page stretches the drawing to the width of its card.
    // LEFT holds the tick labels and the upright axis label, BOTTOM the day numbers and the word
    // under them.
    static constexpr int W = 720, H = 300, LEFT = 64, RIGHT = 16, TOP = 14, BOTTOM = 40;
    // At least 1, since X and DayWidth divide by it.
    int days;
    std::string label;
    double step = 1, top = 1;
    // Markup of the series in the order they were added, which is also the order they are painted
    // in.
    std::ostringstream body;
};

// Texts are escaped, but colours go into the style attribute as they are, so pass only constants
// such as those above.
std::string Legend(std::initializer_list<std::pair<const char*, std::string>> items) {
    std::string out = "<p class=\"legend\">";
    for (const auto& [color, text] : items)
        out += "<span><i style=\"background:" + std::string(color) + "\"></i>" + Escape(text) + "</span>";
    return out + "</p>\n";
}

// Pulls one figure per day out of the summary, in the order of `perDay`. The charts place entry i
// on day i + 1, so `perDay` must start at day 1 and have no gaps.
template <class F>
std::vector<double> Column(const Summary& s, F f) {
    std::vector<double> out;
    for (const DayFigures& d : s.perDay)
        out.push_back(f(d));
    return out;
}

std::string MoneyChart(const Summary& s) {
    const auto p10 = Column(s, [](const DayFigures& d) { return d.money.p10; });
    const auto p50 = Column(s, [](const DayFigures& d) { return d.money.p50; });
    const auto p90 = Column(s, [](const DayFigures& d) { return d.money.p90; });
    // The upper edge of the band sets the scale. With no days there is no maximum to read, so 1
    // stands in.
    DayChart chart(s.days, p90.empty() ? 1 : *std::max_element(p90.begin(), p90.end()), "money ($)");
    chart.Band(p10, p90, BAND);
    chart.Line(p50, BLUE);
    return chart.Svg("Money per day") +
           Legend({{BAND, "10th to 90th percentile"}, {BLUE, "median"}});
}

std::string InfectedChart(const Summary& s) {
    const auto mean = Column(s, [](const DayFigures& d) { return d.infectedPassed.mean; });
    const auto p90 = Column(s, [](const DayFigures& d) { return d.infectedPassed.p90; });
    DayChart chart(s.days, p90.empty() ? 1 : *std::max_element(p90.begin(), p90.end()), "infected let in");
    std::vector<double> base(mean.size(), 0);
    // `base` is needed by Bars even for a single layer; here it starts at zero and isn't used
    // again.
    chart.Bars(mean, base, RED);
    chart.Line(p90, INK, true);
    return chart.Svg("Infected let in per day") +
           Legend({{RED, "mean per player"}, {INK, "90th percentile (dashed)"}});
}

std::string IncomeChart(const Summary& s) {
    const auto results = Column(s, [](const DayFigures& d) { return d.resultsIncome; });
    const auto ads = Column(s, [](const DayFigures& d) { return d.adIncome; });
    const auto unlocks = Column(s, [](const DayFigures& d) { return d.adUnlockValue; });
    // The scale must fit the whole stack, not its largest part: 300 + 120 + 80 on one day needs
    // 500. Starting from 1 covers a run without income.
    double most = 1;
    for (size_t i = 0; i < results.size(); ++i)
        most = std::max(most, results[i] + ads[i] + unlocks[i]);
    DayChart chart(s.days, most, "$ per player (mean)");
    std::vector<double> base(results.size(), 0);
    // The three calls share `base`, so their order is the order of the stack from the bottom up.
    chart.Bars(results, base, BLUE);
    chart.Bars(ads, base, ORANGE);
    chart.Bars(unlocks, base, YELLOW);
    return chart.Svg("Income from rewards against ads") +
           Legend({{BLUE, "paid by the day's results"},
                   {ORANGE, "paid by the ad that doubles them"},
                   {YELLOW, "tools unlocked by an ad (their price)"}});
}

// One row per upgrade: the day it opens (a diamond), the days the players own it from (10th to
// 90th percentile as a bar, the median as a dot; past the last day means never).
std::string UpgradeChart(const Summary& s) {
    const int days = std::max(s.days, 1);
    constexpr int W = 720, LEFT = 170, RIGHT = 100, ROW = 24, TOP = 10;
    // One row per upgrade, and 36 units below them for the day numbers and the axis title.
    const int H = TOP + ROW * static_cast<int>(s.upgrades.size()) + 36;
    // Days beyond the run, NEVER included, are held at days + 0.6, just right of the last day and
    // still inside the plot. With 10 days, day 10 lies at about 589 and a never at about 616, with
    // the plot ending at 620.
    auto X = [&](double day) { return LEFT + (std::min(day, days + 0.6) - 0.5) / (days + 0.2) * (W - LEFT - RIGHT); };
    std::ostringstream o;
    o << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " << W << " " << H
      << "\" role=\"img\"><title>The day each upgrade is bought</title>\n";
    const int every = days <= 15 ? 1 : days <= 40 ? 5 : 10;
    for (int d = 1; d <= days; ++d) {
        if (d != 1 && d % every != 0) continue;
        o << "<line x1=\"" << Num(X(d), 1) << "\" x2=\"" << Num(X(d), 1) << "\" y1=\"" << TOP << "\" y2=\"" << H - 30
          << "\" stroke=\"" << GRID << "\"/><text x=\"" << Num(X(d), 1) << "\" y=\"" << H - 16
          << "\" text-anchor=\"middle\">" << d << "</text>";
    }
    o << "<text x=\"" << (LEFT + W - RIGHT) / 2 << "\" y=\"" << H - 2 << "\" text-anchor=\"middle\">day</text>\n";
    int row = 0;
    for (const UpgradeFigures& u : s.upgrades) {
        // The centre line of the row: 22 for the first, 46 for the second. Shapes are centred on
        // it, and texts sit 4 lower so that they look centred too.
        const double y = TOP + ROW * row++ + ROW / 2.0;
        o << "<text x=\"" << LEFT - 8 << "\" y=\"" << Num(y + 4, 1) << "\" text-anchor=\"end\">" << Escape(u.title)
          << " ($" << u.cost << ")</text>";
        // The diamond is drawn only when the upgrade opens within the run; otherwise a grey note
        // further down names the day.
        if (u.availableOnDay <= days) {
            const double x = X(u.availableOnDay);
            o << "<path d=\"M" << Num(x, 1) << " " << Num(y - 7, 1) << " l6 7 l-6 7 l-6 -7 z\" fill=\"none\" stroke=\""
              << INK << "\"/>";
        }
        // Without an owner there is no day to show, so the row keeps just its texts and perhaps
        // the diamond.
        if (u.owners > 0) {
            // Either end may be NEVER and then lands on the limit set by X. With 9 owners among
            // 100 players even p10 is NEVER, both ends meet there, and the minimum width of 2
            // keeps a sliver visible. The dot is left out when the median player never owns the
            // upgrade.
            const double x0 = X(u.boughtOn.p10), x1 = X(u.boughtOn.p90 == NEVER ? days + 1 : u.boughtOn.p90);
            o << "<rect x=\"" << Num(x0, 1) << "\" y=\"" << Num(y - 4, 1) << "\" width=\"" << Num(std::max(x1 - x0, 2.0), 1)
              << "\" height=\"8\" fill=\"" << BAND << "\"/>";
            if (u.boughtOn.p50 != NEVER)
                o << "<circle cx=\"" << Num(X(u.boughtOn.p50), 1) << "\" cy=\"" << Num(y, 1) << "\" r=\"5\" fill=\""
                  << BLUE << "\"/>";
        }
        // Rounded to whole percents: 2 owners among 3 players give 67. A summary without players
        // gives 0 instead of a division by zero.
        const int share = s.players > 0 ? static_cast<int>(std::lround(100.0 * u.owners / s.players)) : 0;
        if (u.availableOnDay > days)
            o << "<text x=\"" << Num(X(days + 0.5), 1) << "\" y=\"" << Num(y + 4, 1)
              << "\" text-anchor=\"end\" fill=\"#888\">opens on day " << u.availableOnDay << "</text>";
        o << "<text x=\"" << W - 4 << "\" y=\"" << Num(y + 4, 1) << "\" text-anchor=\"end\">owned by " << share
          << "%</text>\n";
    }
    o << "</svg>\n";
    return o.str() + Legend({{INK, "opens (diamond)"}, {BAND, "owned from: 10th to 90th percentile"},
                             {BLUE, "median player"}});
}

} // namespace

// Keys appear in the order they are set here, because the ordered JSON type keeps insertion order.
// Strings must be valid UTF-8, since dump throws on others.
std::string ReportJson(const Summary& s, const std::vector<PlayerRun>& runs, const RunInfo& info) {
    Json j;
    j["players"] = s.players;
    j["days"] = s.days;
    j["content"] = info.content;
    j["seed"] = info.seed;
    j["jobs"] = info.jobs;
    j["seconds"] = info.seconds;
    j["maxMissChance"] = info.maxMiss;
    j["failures"] = info.failures;
    // Each list starts as an explicit array, so one without entries is written as [] and not as
    // null.
    Json warnings = Json::array();
    for (const Warning& w : s.warnings)
        warnings.push_back({{"kind", w.kind}, {"day", w.day}, {"subject", w.subject}, {"text", w.text}});
    j["warnings"] = warnings;
    Json perDay = Json::array();
    for (const DayFigures& d : s.perDay)
        perDay.push_back({{"day", d.day},
                          {"players", d.players},
                          {"money", SpreadJson(d.money)},
                          {"moneyAtStart", SpreadJson(d.moneyAtStart)},
                          {"reward", SpreadJson(d.reward)},
                          {"infectedPassed", SpreadJson(d.infectedPassed)},
                          {"resultsIncome", d.resultsIncome},
                          {"adIncome", d.adIncome},
                          {"adUnlockValue", d.adUnlockValue},
                          {"rewardedAds", d.rewardedAds}});
    j["perDay"] = perDay;
    // `boughtOn` is written as "ownedFrom", which fits what it holds: starting equipment counts
    // from day 1 without a purchase. A null percentile means never.
    Json upgrades = Json::array();
    for (const UpgradeFigures& u : s.upgrades)
        upgrades.push_back({{"name", u.name},
                            {"title", u.title},
                            {"availableOnDay", u.availableOnDay},
                            {"cost", u.cost},
                            {"startingEquipment", u.startingEquipment},
                            {"ownedFrom", SpreadJson(u.boughtOn)},
                            {"owners", u.owners},
                            {"unlockedByAd", u.byAd},
                            {"affordableWhenOpened", u.canAfford},
                            {"mostMoneyWhenOpened", u.bestMoney}});
    j["upgrades"] = upgrades;
    // An empty "tools" list means the sign is seen without a tool, while a null "medianOwnedDay"
    // means the median player doesn't get to own them all.
    Json signs = Json::array();
    for (const SignFigures& f : s.signs)
        signs.push_back({{"symptom", SymptomName(f.symptom)},
                         {"name", f.name},
                         {"appearsOnDay", f.appearsOnDay},
                         {"tools", f.tools},
                         {"medianOwnedDay", f.medianOwnedDay == NEVER ? Json(nullptr) : Json(f.medianOwnedDay)}});
    j["dangerousSigns"] = signs;
    Json groups = Json::array();
    for (const GroupFigures& g : s.groups)
        groups.push_back({{"players", g.name},
                          {"count", g.players},
                          {"finalMoney", SpreadJson(g.finalMoney)},
                          {"infectedPassedPerDay", g.infectedPerDay},
                          {"upgradesBought", g.upgradesOwned},
                          {"rewardedAdsPerDay", g.rewardedAdsPerDay}});
    j["byKindOfPlayer"] = groups;
    Json players = Json::array();
    // The raw days and purchases go in beside the summary, so its figures can be traced back to
    // single players.
    for (const PlayerRun& r : runs) {
        Json p = ProfileJson(r.player);
        Json days = Json::array();
        for (const PlayerDay& d : r.days)
            days.push_back({{"day", d.day},
                            {"healthyPassed", d.healthyPassed},
                            {"healthyKilled", d.healthyKilled},
                            {"infectedPassed", d.infectedPassed},
                            {"infectedKilled", d.infectedKilled},
                            {"reward", d.reward},
                            {"resultsIncome", d.resultsIncome},
                            {"adIncome", d.adIncome},
                            {"adUnlockValue", d.adUnlockValue},
                            {"rewardedAds", d.rewardedAds},
                            {"moneyAtStart", d.moneyAtStart},
                            {"money", d.money}});
        p["days"] = days;
        Json bought = Json::array();
        for (const Purchase& b : r.purchases)
            bought.push_back({{"upgrade", b.upgrade}, {"day", b.day}, {"byAd", b.byAd}});
        p["purchases"] = bought;
        players.push_back(p);
    }
    j["playerRuns"] = players;
    return j.dump(1) + "\n";
}

// Builds the page as one self-contained string with its styles and charts inside. Text taken from
// the data goes through Escape, while the fixed markup is written as it stands.
std::string ReportHtml(const Summary& s, const std::vector<PlayerRun>& runs, const RunInfo& info) {
    // The two traits are counted independently, so a player who watches ads and also saves is in
    // both numbers.
    int watchers = 0, savers = 0;
    for (const PlayerRun& r : runs) {
        watchers += r.player.bot.watchesAds ? 1 : 0;
        savers += r.player.bot.savesForTools ? 1 : 0;
    }
    std::ostringstream h;
    h << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
         "<title>Tollvane balance report</title><style>\n"
         "body{font:14px/1.45 system-ui,sans-serif;color:#2b2b33;margin:24px auto;max-width:1480px;padding:0 16px}"
         "h1{font-size:22px;margin:0 0 4px}h2{font-size:16px;margin:0 0 6px}.meta{color:#666;margin:0 0 14px}"
         ".grid{display:grid;grid-template-columns:repeat(auto-fit,minmax(560px,1fr));gap:16px}"
         "section{border:1px solid #e3e3ea;border-radius:8px;padding:12px 14px}"
         "svg{width:100%;height:auto;font-size:11px;fill:#2b2b33}"
         ".legend{margin:4px 0 0;color:#555;font-size:12px}.legend span{margin-right:14px}"
         ".legend i{display:inline-block;width:10px;height:10px;margin-right:5px;vertical-align:-1px}"
         ".warnings{background:#fdf1f0;border-color:#e9b4b0;margin-bottom:16px}.warnings li{margin:3px 0}"
         ".ok{background:#eef8ee;border-color:#b8dcb8;margin-bottom:16px}"
         "table{border-collapse:collapse;font-size:12px}td,th{padding:2px 10px;text-align:left}"
         "tr:nth-child(even){background:#f6f6f9}\n"
         "</style></head><body>\n";
    h << "<h1>Balance report</h1>\n<p class=\"meta\">" << s.players << " bot players &times; " << s.days
      << " days over <code>" << Escape(info.content) << "</code> &middot; seeds from " << info.seed << " &middot; "
      << watchers << " watch rewarded ads, " << savers << " save up for tools &middot; each misses up to "
      << Num(info.maxMiss * 100) << "% of the signs a tool shows &middot; " << Num(info.seconds, 1) << " s on "
      << info.jobs << " processes</p>\n";
    // Failed runs are listed apart from the warnings, because they concern the run and not the
    // content.
    if (!info.failures.empty()) {
        h << "<section class=\"warnings\"><h2>Players whose run failed (" << info.failures.size()
          << ", left out)</h2><ul>";
        for (const std::string& f : info.failures)
            h << "<li>" << Escape(f) << "</li>";
        h << "</ul></section>\n";
    }
    // The sentence for a clean result spells out the kinds of warning one by one, so a new kind
    // needs a new clause here.
    if (s.warnings.empty()) {
        h << "<section class=\"ok\"><h2>No warnings</h2>Every dangerous sign meets a player who owns its tool, "
             "every upgrade is within reach when it opens, and every new tool is paid by a bad day before it.</section>\n";
    } else {
        h << "<section class=\"warnings\"><h2>Where the content works against the player (" << s.warnings.size()
          << ")</h2><ul>";
        for (const Warning& w : s.warnings)
            h << "<li>" << Escape(w.text) << "</li>";
        h << "</ul></section>\n";
    }
    h << "<div class=\"grid\">\n";
    h << "<section><h2>Money per day</h2>" << MoneyChart(s) << "</section>\n";
    h << "<section><h2>The day each upgrade is bought</h2>" << UpgradeChart(s) << "</section>\n";
    h << "<section><h2>Infected let in per day</h2>" << InfectedChart(s) << "</section>\n";
    h << "<section><h2>Income from rewards against ads</h2>" << IncomeChart(s) << "</section>\n";
    h << "</div>\n";
    h << "<section style=\"margin-top:16px\"><h2>Dangerous signs and their tools</h2><table><tr><th>sign</th>"
         "<th>appears</th><th>tools that show it</th><th>median player owns them</th></tr>";
    for (const SignFigures& f : s.signs) {
        // Titles are joined with a comma from the second one on, and the joined text is escaped as
        // a whole. An empty result means no tool is needed.
        std::string tools;
        for (const std::string& t : f.tools)
            tools += (tools.empty() ? "" : ", ") + t;
        h << "<tr><td>" << Escape(f.name) << "</td><td>day " << f.appearsOnDay << "</td><td>"
          << Escape(tools.empty() ? "the face shows it" : tools) << "</td><td>"
          << (f.medianOwnedDay == NEVER ? std::string("never") : "day " + Num(f.medianOwnedDay)) << "</td></tr>";
    }
    h << "</table></section>\n";
    h << "<section style=\"margin-top:16px\"><h2>By kind of player</h2><table><tr><th>players</th><th>how many</th>"
         "<th>money on the last day (p10 / median / p90)</th><th>infected let in a day</th><th>upgrades bought</th>"
         "<th>rewarded ads a day</th></tr>";
    for (const GroupFigures& g : s.groups)
        h << "<tr><td>" << Escape(g.name) << "</td><td>" << g.players << "</td><td>$" << Num(g.finalMoney.p10)
          << " / $" << Num(g.finalMoney.p50) << " / $" << Num(g.finalMoney.p90) << "</td><td>"
          << Num(g.infectedPerDay, 2) << "</td><td>" << Num(g.upgradesOwned, 1) << "</td><td>"
          << Num(g.rewardedAdsPerDay, 2) << "</td></tr>";
    h << "</table></section>\n</body></html>\n";
    return h.str();
}

// Returns false and sets `error` at the first failure; on success `error` is left untouched. If
// the second file fails, the first stays on disk.
bool WriteReport(const std::filesystem::path& folder, const Summary& summary, const std::vector<PlayerRun>& runs,
                 const RunInfo& info, std::string& error) {
    std::error_code ec;
    // A folder that already exists is no error, so a report can be written over an earlier one.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = "cannot make the report folder " + folder.string() + ": " + ec.message();
        return false;
    }
    // Both texts are built before the loop opens a file, so an exception while rendering leaves an
    // earlier report as it was.
    for (const auto& [name, text] : {std::pair{"report.json", ReportJson(summary, runs, info)},
                                     std::pair{"report.html", ReportHtml(summary, runs, info)}}) {
        const std::filesystem::path file = folder / name;
        // Binary mode keeps line ends the same on every platform, and truncation drops the rest of
        // a longer earlier report.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
        // Closing flushes what is still buffered, so a full disk may show up only here. The stream
        // remembers a failure to open or write as well, so the one test after it covers all three.
        out.close();
        if (!out) {
            error = "cannot write " + file.string();
            return false;
        }
    }
    return true;
}

} // namespace Balance
