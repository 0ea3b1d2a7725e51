/*
 * Replays the game's ledger into an expected state of money, day, owned upgrades and paid results,
 * and compares it with what the store holds. Feed parses the lines, and OnLine applies a change or
 * queues it in `pending`, where it waits between its intent and its done line. After a crash
 * CheckStore works out which waiting changes reached the store, applies those and empties the
 * queue, so it has to run before the next start line is fed. A mismatch is recorded as a violation
 * and the replay carries on.
 */
#include "tools/crash/LedgerCheck.h"

#include <sstream>

namespace crash {

namespace {

std::string Join(const std::set<std::string>& names) {
    std::string out;
    for (const std::string& n : names)
        out += (out.empty() ? "" : ",") + n;
    return out.empty() ? "(none)" : out;
}

std::set<std::string> SplitNames(const std::string& text) {
    std::set<std::string> out;
    std::stringstream ss(text);
    std::string name;
    while (std::getline(ss, name, ','))
        if (!name.empty()) out.insert(name);
    return out;
}

// The line without its phase: an intent and its done line describe the same change.
std::string Change(const LedgerLine& line) {
    std::string out = line.kind;
    for (const auto& [k, v] : line.fields)
        if (k != "phase") out += " " + k + "=" + v;
    return out;
}

} // namespace

// Accepts a kind in lower-case letters followed by key=value words, such as "buy phase=intent
// upgrade=x before=50 after=20". A word is split at its first '=', so a value may be empty or hold
// another '=', but an empty key or a key given twice rejects the whole line.
bool LedgerLine::Parse(const std::string& text, LedgerLine& out) {
    out = LedgerLine();
    out.text = text;
    std::istringstream in(text);
    std::string word;
    if (!(in >> out.kind)) return false;
    for (char c : out.kind)
        if (c < 'a' || c > 'z') return false;
    while (in >> word) {
        const size_t eq = word.find('=');
        if (eq == 0 || eq == std::string::npos) return false;
        if (!out.fields.emplace(word.substr(0, eq), word.substr(eq + 1)).second) return false;
    }
    return true;
}

const std::string& LedgerLine::Field(const std::string& key) const {
    // Static because a reference to it is returned. Callers can't tell a missing field from an
    // empty one.
    static const std::string none;
    auto it = fields.find(key);
    return it == fields.end() ? none : it->second;
}

bool LedgerLine::Int(const std::string& key, long long& out) const {
    const std::string& v = Field(key);
    if (v.empty()) return false;
    size_t used = 0;
    try {
        out = std::stoll(v, &used);
    } catch (...) {
        return false;
    }
    // stoll stops at the first character it can't use: "12x" converts to 12 with 2 of 3 characters
    // used, and is refused here. `out` is already overwritten by then, so callers must go by the
    // return value.
    return used == v.size();
}

void LedgerCheck::Violation(const std::string& text) {
    violations.push_back(text);
}

// A name in either map is not yet an owned upgrade: CheckStore sets counts to zero, and operator[]
// in Apply creates entries at zero.
std::set<std::string> LedgerCheck::Owned() const {
    std::set<std::string> out;
    for (const auto& [name, n] : bought)
        if (n > 0) out.insert(name);
    for (const auto& [name, n] : unlocked)
        if (n > 0) out.insert(name);
    return out;
}

void LedgerCheck::Feed(const std::vector<std::string>& lines) {
    for (const std::string& text : lines) {
        LedgerLine line;
        if (!LedgerLine::Parse(text, line)) {
            Violation("ledger line not understood: \"" + text + "\"");
            continue;
        }
        OnLine(line);
    }
}

void LedgerCheck::Finished(int finishedDay) {
    // Keeps the first run in which a day was seen to finish, which Apply compares with the run
    // that pays its results. A counter stored as 1 gives day 0 here, which is ignored.
    if (finishedDay >= 1 && !finishedInRun.count(finishedDay)) finishedInRun[finishedDay] = counts.runs;
}

void LedgerCheck::OnLine(const LedgerLine& line) {
    const std::string& phase = line.Field("phase");
    if (line.kind == "start") {
        ++counts.runs;
        sawStartThisRun = true;
        // CheckStore empties the queue, so a change still waiting here was queued after the last
        // store check.
        if (!pending.empty()) {
            Violation("a change was still between intent and done when the next run started: \"" +
                      Change(pending.front().line) + "\"");
            pending.clear();
        }
        long long d = 0, m = 0;
        if (!line.Int("day", d) || !line.Int("money", m)) {
            Violation("start line without day and money: \"" + line.text + "\"");
            return;
        }
        const std::set<std::string> names = SplitNames(line.Field("bought"));
        if (!started) {
            // The ledger's first run: what the store held then is where the replay begins.
            started = true;
            day = static_cast<int>(d);
            money = static_cast<int>(m);
            for (const std::string& n : names)
                bought[n] = 1;
            return;
        }
        if (d != day || m != money || names != Owned()) {
            std::ostringstream msg;
            msg << "a run read day " << d << ", money " << m << ", bought " << Join(names)
                << " from the store; the ledger says day " << day << ", money " << money << ", bought "
                << Join(Owned());
            Violation(msg.str());
            // Carry on from what the game read, so one fault is reported once.
            day = static_cast<int>(d);
            money = static_cast<int>(m);
        }
        return;
    }
    if (line.kind == "day") {
        OnDay(line);
        return;
    }
    if (line.kind != "pay" && line.kind != "buy" && line.kind != "unlock") {
        Violation("ledger line of an unknown kind: \"" + line.text + "\"");
        return;
    }
    if (phase == "intent") {
        // Only the newest entry may be an open intent; those before it are marked unsaved. An open
        // one that gets no outcome before the next intent is reported and dropped, which keeps
        // that rule.
        if (!pending.empty() && !pending.back().unsaved) {
            Violation("\"" + Change(pending.back().line) + "\" had no done line before \"" + Change(line) + "\"");
            pending.pop_back();
        }
        long long before = 0;
        const int projected = Projected();
        // A new change starts from the money after the waiting ones, not from the replay's own.
        // With money at 100 and an unsaved payment of after=130 waiting, a purchase has to say
        // before=130.
        if (line.kind != "unlock" && line.Int("before", before) && before != projected) {
            Violation("money changed outside the ledger: the replay has " + std::to_string(projected) + ", \"" +
                      Change(line) + "\" starts from " + std::to_string(before));
            if (pending.empty()) money = static_cast<int>(before);
        }
        pending.push_back({line, false});
    } else if (phase == "unsaved") {
        if (pending.empty() || pending.back().unsaved || Change(pending.back().line) != Change(line)) {
            Violation("unsaved line without its intent: \"" + line.text + "\"");
            return;
        }
        // The change stays queued, since a later save may still land it, and new intents can now
        // line up behind it.
        pending.back().unsaved = true;
        ++counts.unsaved;
    } else if (phase == "done") {
        // A save lands everything that waited, so done lines come oldest first.
        if (pending.empty() || Change(pending.front().line) != Change(line)) {
            Violation("done line without its intent: \"" + line.text + "\"");
        } else {
            if (pending.front().unsaved) ++counts.landedLater;
            Apply(pending.front().line);
            pending.erase(pending.begin());
        }
    } else if (phase == "abort") {
        // Withdraws an open intent only; changes marked unsaved keep waiting for their done lines.
        if (!pending.empty() && !pending.back().unsaved) pending.pop_back();
    } else {
        Violation("ledger line without a known phase: \"" + line.text + "\"");
    }
}

void LedgerCheck::OnDay(const LedgerLine& line) {
    long long stored = 0;
    if (!line.Int("stored", stored)) {
        Violation("day line without stored=: \"" + line.text + "\"");
        return;
    }
    const std::string& phase = line.Field("phase");
    if (phase == "unsaved") {
        // Days have no intent line, so an unsaved day enters the queue already marked, once an
        // open intent ahead of it has been reported and dropped.
        if (!pending.empty() && !pending.back().unsaved) {
            Violation("\"" + Change(pending.back().line) + "\" had no done line before \"" + Change(line) + "\"");
            pending.pop_back();
        }
        pending.push_back({line, true});
        ++counts.unsaved;
        return;
    }
    if (phase != "done") {
        Violation("day line without a known phase: \"" + line.text + "\"");
        return;
    }
    // With changes waiting, the stored day must be the oldest of them, as done lines come in queue
    // order. With none waiting, the day was saved at once and is applied directly.
    if (!pending.empty()) {
        if (!pending.front().unsaved || Change(pending.front().line) != Change(line)) {
            Violation("day line while changes before it still waited: \"" + line.text + "\"");
            return;
        }
        ++counts.landedLater;
        pending.erase(pending.begin());
    }
    ApplyDay(stored);
}

void LedgerCheck::ApplyDay(long long stored) {
    // A stored counter of 6 means that day 5 has finished. A step backwards is reported but still
    // adopted, so later lines are measured from it.
    if (stored < day)
        Violation("the day counter went backwards: stored " + std::to_string(stored) + " after " +
                  std::to_string(day));
    else
        Finished(static_cast<int>(stored) - 1);
    day = static_cast<int>(stored);
    ++counts.daysStored;
}

int LedgerCheck::Projected() const {
    long long m = money;
    for (const Pending& p : pending) {
        long long after = 0;
        // `after` is a total, not a difference, so the last waiting payment or purchase decides
        // the result.
        if (p.line.kind != "day" && p.line.kind != "unlock" && p.line.Int("after", after)) m = after;
    }
    return static_cast<int>(m);
}

void LedgerCheck::Apply(const LedgerLine& line) {
    long long after = 0;
    if (line.kind == "day") {
        long long stored = 0;
        if (line.Int("stored", stored)) ApplyDay(stored);
        return;
    }
    if (line.kind == "pay") {
        if (line.Int("after", after)) money = static_cast<int>(after);
        ++counts.payments;
        long long paidDay = 0;
        if (line.Field("source") == "results" && line.Int("day", paidDay)) {
            if (++resultsPaid[static_cast<int>(paidDay)] > 1)
                Violation("day " + std::to_string(paidDay) + "'s results were paid more than once");
            // Counts results paid in a later run than the one that finished the day, for example
            // finished in run 3 and paid in run 4.
            auto finished = finishedInRun.find(static_cast<int>(paidDay));
            if (finished != finishedInRun.end() && finished->second < counts.runs) ++counts.paidAfterRestart;
        }
    } else if (line.kind == "buy") {
        if (line.Int("after", after)) money = static_cast<int>(after);
        const std::string& name = line.Field("upgrade");
        // Purchases and grants are added up, so buying an upgrade that was granted earlier gives 1
        // + 1 and is reported just like buying it twice.
        if (++bought[name] + unlocked[name] > 1)
            Violation("upgrade " + name + " was paid for more than once");
        ++counts.purchases;
    } else if (line.kind == "unlock") {
        const std::string& name = line.Field("upgrade");
        if (bought[name] + ++unlocked[name] > 1)
            Violation("upgrade " + name + " was granted when already owned");
        ++counts.unlocks;
    }
}

std::vector<std::string> LedgerCheck::CheckCleanQuit() {
    const size_t before = violations.size();
    if (!pending.empty())
        Violation("the game quit saying its progress was saved, but \"" + Change(pending.front().line) +
                  "\" has no done line");
    return std::vector<std::string>(violations.begin() + static_cast<long>(before), violations.end());
}

// Leaves the day out, because CheckStore lets it run one ahead in one case.
bool LedgerCheck::Matches(const StoreState& store) const {
    return store.money == money && store.bought == Owned();
}

std::vector<std::string> LedgerCheck::CheckStore(const StoreState& store) {
    const size_t before = violations.size();
    lastCut = false;
    if (!pending.empty()) {
        lastCut = true;
        // The store is the state after the first k waiting changes, for one k: the longest that fits is
        // the one the restarted game lives with (a day the crash stored before its line counts at the end).
        const size_t n = pending.size();
        bool resolved = false;
        // Counts k down from n to 0. With money 100, an unsaved payment of after=130 and an open
        // purchase of after=80, a store holding 80 points to k=2, 130 to k=1 and 100 to k=0,
        // provided the upgrades and the day fit too.
        for (size_t k = n + 1; k-- > 0 && !resolved;) {
            // Each k is tried on a copy, so the counts and violations of a rejected one vanish
            // with it. The k that fits is applied to this object below.
            LedgerCheck landed = *this;
            landed.pending.clear();
            for (size_t i = 0; i < k; ++i)
                landed.Apply(pending[i].line);
            // One extra day is accepted only when all waiting changes landed, since the save that
            // stored it would have landed them as well.
            const bool dayFits = store.day == landed.day || (k == n && store.day == landed.day + 1);
            if (!landed.Matches(store) || !dayFits) continue;
            resolved = true;
            for (size_t i = 0; i < k; ++i)
                Apply(pending[i].line);
            for (size_t i = 0; i < n; ++i) {
                if (pending[i].line.kind == "day") continue;
                if (i < k)
                    ++counts.cutCommitted;
                else
                    ++counts.cutNotCommitted;
            }
        }
        if (!resolved) {
            LedgerCheck all = *this;
            all.pending.clear();
            for (const Pending& p : pending)
                all.Apply(p.line);
            std::ostringstream msg;
            msg << "the store (money " << store.money << ", bought " << Join(store.bought) << ", day " << store.day
                << ") is neither before nor after the change" << (n > 1 ? "s" : "") << " cut by the crash, \""
                << Change(pending.front().line) << "\"" << (n > 1 ? " and " + std::to_string(n - 1) + " more" : "")
                << " (money " << money << " or " << all.money << ")";
            Violation(msg.str());
            // Carry on from what the store holds, so this fault is reported once.
            money = store.money;
            // Makes the owned set equal to the store's. An upgrade the store lacks drops to zero,
            // so buying it again later doesn't count as a second payment.
            for (auto& [name, count] : bought)
                if (!store.bought.count(name)) count = 0;
            for (auto& [name, count] : unlocked)
                if (!store.bought.count(name)) count = 0;
            for (const std::string& name : store.bought)
                if (bought[name] + unlocked[name] == 0) bought[name] = 1;
        }
        pending.clear();
    }
    if (started) {
        // The difference is ledger less store: 120 against 100 prints "20 missing", and a negative
        // figure means the store holds more.
        if (store.money != money) {
            Violation("the store holds money " + std::to_string(store.money) + "; the ledger makes it " +
                      std::to_string(money) + " (" +
                      std::to_string(static_cast<long long>(money) - store.money) + " missing)");
            money = store.money;
        }
        // Taken after the correction above, so upgrades adopted from the store there are not
        // reported a second time.
        const std::set<std::string> owned = Owned();
        for (const std::string& n : store.bought)
            if (!owned.count(n)) Violation("upgrade " + n + " is stored as bought but was never paid for");
        for (const std::string& n : owned)
            if (!store.bought.count(n))
                Violation("upgrade " + n + " was paid for but is not stored as bought");
        if (store.day < day) {
            Violation("the store's day counter " + std::to_string(store.day) + " is behind the ledger's " +
                      std::to_string(day));
        } else if (store.day == day + 1) {
            // Committed, and the crash came before its done line.
            day = store.day;
            // With the ledger at 5 and the store at 6, day 5 has finished. Recording it here,
            // before the loop below, makes that loop expect its results to be paid or owed.
            Finished(day - 1);
        } else if (store.day > day + 1) {
            Violation("the store's day counter " + std::to_string(store.day) + " is past the ledger's " +
                      std::to_string(day));
            day = store.day;
        }
    }
    if (started) {
        // A finished day's results are paid while its screen shows; until then the store owes them.
        for (const auto& [finished, run] : finishedInRun) {
            // The store names a single owed day, so any other finished day must have been paid
            // already. lostReported keeps a lost day from being reported again at every later
            // check.
            if (resultsPaid[finished] > 0 || store.owedDay == finished || lostReported.count(finished))
                continue;
            lostReported.insert(finished);
            Violation("day " + std::to_string(finished) +
                      " finished but its results were never paid, and the store does not hold them as owed");
        }
    }
    // Measured against the last store seen, not the replay. A missing store leaves lastStoreDay
    // alone, so the next one found is still held to it.
    if (store.exists && store.day < lastStoreDay)
        Violation("the day counter went backwards from " + std::to_string(lastStoreDay) + " to " +
                  std::to_string(store.day));
    if (store.exists) lastStoreDay = store.day;
    return std::vector<std::string>(violations.begin() + static_cast<long>(before), violations.end());
}

} // namespace crash
