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
    return used == v.size();
}

void LedgerCheck::Violation(const std::string& text) {
    violations.push_back(text);
}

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
    if (finishedDay >= 1 && !finishedInRun.count(finishedDay)) finishedInRun[finishedDay] = counts.runs;
}

void LedgerCheck::OnLine(const LedgerLine& line) {
    const std::string& phase = line.Field("phase");
    if (line.kind == "start") {
        ++counts.runs;
        sawStartThisRun = true;
        if (pending.valid) {
            Violation("a change was still between intent and done when the next run started: \"" +
                      Change(pending.line) + "\"");
            pending.valid = false;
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
        long long stored = 0;
        if (!line.Int("stored", stored)) {
            Violation("day line without stored=: \"" + line.text + "\"");
            return;
        }
        if (stored < day)
            Violation("the day counter went backwards: stored " + std::to_string(stored) + " after " +
                      std::to_string(day));
        else
            Finished(static_cast<int>(stored) - 1);
        day = static_cast<int>(stored);
        ++counts.daysStored;
        return;
    }
    if (line.kind != "pay" && line.kind != "buy" && line.kind != "unlock") {
        Violation("ledger line of an unknown kind: \"" + line.text + "\"");
        return;
    }
    if (phase == "intent") {
        if (pending.valid)
            Violation("\"" + Change(pending.line) + "\" had no done line before \"" + Change(line) + "\"");
        long long before = 0;
        if (line.kind != "unlock" && line.Int("before", before) && before != money) {
            Violation("money changed outside the ledger: the replay has " + std::to_string(money) + ", \"" +
                      Change(line) + "\" starts from " + std::to_string(before));
            money = static_cast<int>(before);
        }
        pending.line = line;
        pending.valid = true;
    } else if (phase == "done") {
        if (!pending.valid || Change(pending.line) != Change(line)) {
            Violation("done line without its intent: \"" + line.text + "\"");
        } else {
            Apply(line);
        }
        pending.valid = false;
    } else if (phase == "abort") {
        pending.valid = false;
    } else {
        Violation("ledger line without a known phase: \"" + line.text + "\"");
    }
}

void LedgerCheck::Apply(const LedgerLine& line) {
    long long after = 0;
    if (line.kind == "pay") {
        if (line.Int("after", after)) money = static_cast<int>(after);
        ++counts.payments;
        long long paidDay = 0;
        if (line.Field("source") == "results" && line.Int("day", paidDay)) {
            if (++resultsPaid[static_cast<int>(paidDay)] > 1)
                Violation("day " + std::to_string(paidDay) + "'s results were paid more than once");
            auto finished = finishedInRun.find(static_cast<int>(paidDay));
            if (finished != finishedInRun.end() && finished->second < counts.runs) ++counts.paidAfterRestart;
        }
    } else if (line.kind == "buy") {
        if (line.Int("after", after)) money = static_cast<int>(after);
        const std::string& name = line.Field("upgrade");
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

bool LedgerCheck::Matches(const StoreState& store) const {
    return store.money == money && store.bought == Owned();
}

std::vector<std::string> LedgerCheck::CheckStore(const StoreState& store) {
    const size_t before = violations.size();
    lastCut = false;
    if (pending.valid) {
        lastCut = true;
        LedgerCheck committed = *this;
        committed.pending.valid = false;
        committed.Apply(pending.line);
        if (committed.Matches(store)) {
            // Same decision the restarted game will live with: the change landed.
            pending.valid = false;
            Apply(pending.line);
            ++counts.cutCommitted;
        } else if (Matches(store)) {
            pending.valid = false;
            ++counts.cutNotCommitted;
        } else {
            std::ostringstream msg;
            msg << "the store (money " << store.money << ", bought " << Join(store.bought)
                << ") is neither before nor after the change cut by the crash, \"" << Change(pending.line)
                << "\" (money " << money << " or " << committed.money << ")";
            Violation(msg.str());
            pending.valid = false;
            // Carry on from what the store holds, so this fault is reported once.
            money = store.money;
            for (auto& [name, n] : bought)
                if (!store.bought.count(name)) n = 0;
            for (auto& [name, n] : unlocked)
                if (!store.bought.count(name)) n = 0;
            for (const std::string& name : store.bought)
                if (bought[name] + unlocked[name] == 0) bought[name] = 1;
        }
    }
    if (started) {
        if (store.money != money) {
            Violation("the store holds money " + std::to_string(store.money) + "; the ledger makes it " +
                      std::to_string(money) + " (" +
                      std::to_string(static_cast<long long>(money) - store.money) + " missing)");
            money = store.money;
        }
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
            if (resultsPaid[finished] > 0 || store.owedDay == finished || lostReported.count(finished))
                continue;
            lostReported.insert(finished);
            Violation("day " + std::to_string(finished) +
                      " finished but its results were never paid, and the store does not hold them as owed");
        }
    }
    if (store.exists && store.day < lastStoreDay)
        Violation("the day counter went backwards from " + std::to_string(lastStoreDay) + " to " +
                  std::to_string(store.day));
    if (store.exists) lastStoreDay = store.day;
    return std::vector<std::string>(violations.begin() + static_cast<long>(before), violations.end());
}

} // namespace crash
