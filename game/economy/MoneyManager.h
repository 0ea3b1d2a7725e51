#pragma once
// The player's one balance of dollars: kept class-wide, stored under "Money" after every change,
// shown on one text field, and announced on the bus (OnMoneyChangedEvent) once stored.
#include <cstdint>
#include <string>

#include "engine/core/Engine.h"

namespace engine {
class Text;
}
class UpgradesManager;

namespace UpgradesSystem {

class MoneyCounter;

class MoneyManager : public engine::Component {
public:
    static constexpr const char* MONEY_KEY = "Money";

    engine::Ref<engine::Text> moneyText;
    // May be empty. When set it shows the balance instead, counting to each new one.
    engine::Ref<MoneyCounter> counter;

    // The balance; 0 until the first money manager has loaded it from the store.
    static int32_t MoneyCount() { return _moneyCount; }

    // Adds `money` (either sign; the balance stays within the 32-bit range), stores it, shows it and
    // publishes the new balance. `reason` names the payment in the ledger (Ledger::DayResults(day)).
    void AddMoney(int32_t money, const std::string& reason = "source=other");
    // Takes `money` when the balance is at least that much, then stores, shows and publishes. Otherwise
    // changes nothing, publishes nothing and returns false.
    bool TryRemoveMoney(int32_t money);

protected:
    void Start() override;

private:
    friend class ::UpgradesManager;

    // A change before the first frame's load would otherwise overwrite the stored balance with 0.
    static void EnsureLoaded();
    static void Load();
    static void Save();
    // The withdrawal itself: balance and store, no display and no event (a purchase announces once its
    // bought mark has been committed with the payment).
    static bool Withdraw(int32_t money);
    void Announce();
    void RefreshDisplay();

    static inline int32_t _moneyCount = 0;
    static inline bool loaded = false;
    static engine::StaticReset reset;
};

} // namespace UpgradesSystem
