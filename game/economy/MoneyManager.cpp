/*
 * Keeps one process-wide balance in step with the preference store, the display and the money
 * event. The balance is loaded once, on first need, and each change is saved before the display
 * and the event's handlers learn of it. AddMoney and TryRemoveMoney run that whole sequence with a
 * ledger entry around the save. Withdraw only changes and saves, so its caller has the ledger
 * entry and Announce to see to.
 */
#include "game/economy/MoneyManager.h"

#include <limits>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/core/Events.h"
#include "game/core/GlobalEventManager.h"
#include "game/core/Ledger.h"
#include "game/economy/MoneyCounter.h"

namespace UpgradesSystem {

namespace {
// Balance arithmetic in 64 bits, held at the 32-bit limits instead of wrapping.
int32_t Saturate(int64_t v) {
    // A balance of 2147483600 plus 100 stays at 2147483647.
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}
} // namespace

engine::StaticReset MoneyManager::reset([] {
    _moneyCount = 0;
    loaded = false;
});

void MoneyManager::Start() {
    if (!loaded) Load();
    RefreshDisplay();
}

void MoneyManager::EnsureLoaded() {
    if (!loaded) Load();
}

void MoneyManager::Load() {
    loaded = true;
    if (!engine::PlayerPrefs::HasKey(MONEY_KEY)) {
        _moneyCount = 0;
        Save();
        return;
    }
    // The store is strictly typed: a text under the key reads as the default, whichever it is.
    const int value = engine::PlayerPrefs::GetInt(MONEY_KEY, 0);
    // A stored 0 reads as 0 with either default, while a text reads as 0 and then 1, which tells
    // the two apart.
    if (value == 0 && engine::PlayerPrefs::GetInt(MONEY_KEY, 1) == 1) {
        engine::Log::Warning(std::string("preference \"") + MONEY_KEY +
                             "\" holds a text, not a whole number; the balance starts at 0 and the value "
                             "stays stored until the balance first changes");
    }
    _moneyCount = value;
}

void MoneyManager::Save() {
    engine::PlayerPrefs::SetInt(MONEY_KEY, _moneyCount);
    engine::PlayerPrefs::Save();
}

void MoneyManager::AddMoney(int32_t money, const std::string& reason) {
    EnsureLoaded();
    const int32_t before = _moneyCount;
    _moneyCount = Saturate(static_cast<int64_t>(_moneyCount) + money);
    // Created before Save and closed after it, so a crash in between leaves the intent on record.
    // The amount is the one asked for, even where the balance was held at a limit.
    Ledger::Entry record = Ledger::Pay(reason, money, before, _moneyCount);
    Save();
    record.Done();
    RefreshDisplay();
    GlobalEventManager::Get().GetEvent<OnMoneyChangedEvent>().Publish(_moneyCount);
}

bool MoneyManager::TryRemoveMoney(int32_t money) {
    EnsureLoaded();
    if (_moneyCount < money) return false;
    // Spending 60 from 195 is recorded as amount=-60 before=195 after=135. Widening comes before
    // the negation because the lowest 32-bit value has no 32-bit opposite.
    Ledger::Entry record = Ledger::Pay(Ledger::Spending(), Saturate(-static_cast<int64_t>(money)),
                                       _moneyCount, Saturate(static_cast<int64_t>(_moneyCount) - money));
    // On a refusal the record is destroyed without Done and writes its abort line.
    if (!Withdraw(money)) return false;
    record.Done();
    Announce();
    return true;
}

bool MoneyManager::Withdraw(int32_t money) {
    EnsureLoaded();
    if (_moneyCount < money) return false;
    _moneyCount = Saturate(static_cast<int64_t>(_moneyCount) - money);
    Save();
    return true;
}

void MoneyManager::Announce() {
    RefreshDisplay();
    GlobalEventManager::Get().GetEvent<OnMoneyChangedEvent>().Publish(_moneyCount);
}

void MoneyManager::RefreshDisplay() {
    if (MoneyCounter* c = counter.Get())
        c->CountTo(_moneyCount);
    else if (moneyText)
        moneyText->text = MoneyCounter::Format(_moneyCount);
}

} // namespace UpgradesSystem
