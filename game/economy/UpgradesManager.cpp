/*
 * Keeps the list of bought upgrades and carries their effects into the game. Awake rebuilds the
 * list from the store and applies it; later additions come through TryPurchaseUpgrade, which takes
 * money, or UnlockUpgrade, which does not. Both store the bought mark before ApplyUpgrade changes
 * a scanner or the seats. The queries combine that list with the catalogue and the current day to
 * tell the upgrades window what to show and other callers which symptoms or tools are in play.
 */
#include "game/economy/UpgradesManager.h"

#include <algorithm>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsBatch.h"
#include "game/checkpoint/EvacuationSlots.h"
#include "game/core/Events.h"
#include "game/core/GameManager.h"
#include "game/core/GlobalEventManager.h"
#include "game/core/Ledger.h"
#include "game/interaction/LungsScanner.h"
#include "game/interaction/Termometer.h"
#include "game/interaction/Xray.h"

using UpgradesSystem::MoneyManager;

int32_t UpgradesManager::Today() {
    return GameManager::GameProgress().Day();
}

// Collects the whole bought list before applying any of it. Starting equipment joins the list
// without a stored mark, so it is recognised again on each start.
void UpgradesManager::Awake() {
    for (const auto& u : allUpgrades) {
        if (!u) continue;
        // Only 1 means bought; anything else (a stray value, a text) counts as not bought.
        if (engine::PlayerPrefs::GetInt(UPGRADE_KEY + u->name, 0) == 1 || IsStartingEquipment(*u))
            _purchasedUpgrades.push_back(u);
    }
    for (const auto& u : _purchasedUpgrades)
        ApplyUpgrade(u);
}

// Compares pointers, not names, so callers must pass the catalogue's own shared entry; a copy with
// the same name counts as not bought.
bool UpgradesManager::IsPurchased(const std::shared_ptr<UpgradeConfig>& upgrade) const {
    return upgrade && std::find(_purchasedUpgrades.begin(), _purchasedUpgrades.end(), upgrade) !=
                          _purchasedUpgrades.end();
}

// Answers which upgrade the player still has to buy before the tool can show the symptom. An empty
// result means that nothing is left to buy, the catalogue has no matching entry, or the tool needs
// no upgrade.
std::shared_ptr<UpgradeConfig> UpgradesManager::UpgradeToSee(SignTool tool, Symptom kind) const {
    // The first catalogue entry that gives it, when it is not bought yet.
    auto missing = [this](FeatureType feature, bool unlock, EnhancementType enhancement) {
        for (const auto& u : allUpgrades) {
            if (!u) continue;
            const bool gives = unlock ? u->unlocksNewFeature && u->featureType == feature
                                      : u->enhancesExisting && u->targetFeatureType == feature &&
                                            u->enhancementType == enhancement;
            // The first match decides, even when it is already bought; later entries with the same
            // effect are not considered.
            if (gives) return IsPurchased(u) ? nullptr : u;
        }
        return std::shared_ptr<UpgradeConfig>();
    };
    auto unlock = [&](FeatureType feature) { return missing(feature, true, {}); };
    auto enhancement = [&](FeatureType feature, EnhancementType e) { return missing(feature, false, e); };
    switch (tool) {
    case SignTool::XRay:
        return unlock(FeatureType::XRayVision);
    case SignTool::Ultraviolet:
        // The viewer is named before its ultraviolet enhancement, so the player is sent to the
        // base tool first.
        if (auto xray = unlock(FeatureType::XRayVision)) return xray;
        return enhancement(FeatureType::XRayVision, EnhancementType::UltravioletEnhancement);
    case SignTool::Thermometer:
        if (auto thermometer = unlock(FeatureType::TemperatureScanner)) return thermometer;
        // Only the pulse symptoms need the enhancement; for other kinds the unlocked thermometer
        // is enough.
        if (kind == Symptom::high_pulse || kind == Symptom::low_pulse)
            return enhancement(FeatureType::TemperatureScanner, EnhancementType::PulseEnhancement);
        return nullptr;
    case SignTool::LungsScanner:
        return unlock(FeatureType::LungsScanner);
    case SignTool::Face:
    case SignTool::Skin:
        break;
    }
    return nullptr;
}

bool UpgradesManager::IsUpgradeAvailable(const std::shared_ptr<UpgradeConfig>& upgrade) const {
    return upgrade && Today() >= upgrade->availableOnDay && !IsPurchased(upgrade);
}

// Entries are tested for null before they join the bought list, so this loop can dereference them
// directly.
bool UpgradesManager::IsFeatureUnlocked(FeatureType featureType) const {
    for (const auto& u : _purchasedUpgrades)
        if (u->unlocksNewFeature && u->featureType == featureType) return true;
    return false;
}

// Goes by the day alone, not by purchases: on day 3, entries for days 1 and 3 contribute and one
// for day 5 does not. A symptom listed by several entries appears several times.
std::vector<Symptom> UpgradesManager::GetAllUnlockedSymptoms() const {
    const int32_t day = Today();
    std::vector<Symptom> out;
    for (const auto& u : allUpgrades)
        if (u && u->availableOnDay <= day)
            out.insert(out.end(), u->unlockedSymptoms.begin(), u->unlockedSymptoms.end());
    return out;
}

std::vector<Symptom> UpgradesManager::GetAllNewSymptomsOnDay(int32_t day) const {
    std::vector<Symptom> out;
    for (const auto& u : allUpgrades)
        if (u && u->availableOnDay == day)
            out.insert(out.end(), u->unlockedSymptoms.begin(), u->unlockedSymptoms.end());
    return out;
}

std::vector<UpgradeFeatureData> UpgradesManager::GetAllFeatureUnlockUpgrades() const {
    std::vector<UpgradeFeatureData> out;
    for (const auto& u : allUpgrades) {
        if (!u || !u->unlocksNewFeature) continue;
        UpgradeFeatureData d;
        d.FeatureConfig = u;
        d.IsPurchased = IsPurchased(u);
        d.HasUpgrades = IsFeatureHasAvailableUpgrades(u->featureType);
        out.push_back(std::move(d));
    }
    return out;
}

std::vector<UpgradeData> UpgradesManager::GetAllUpgradesForFeature(FeatureType featureType) const {
    std::vector<UpgradeData> out;
    // Worked out once, as the answer is the same for every entry of this feature.
    const bool parentUnlocked = IsFeatureUnlocked(featureType);
    for (const auto& u : allUpgrades) {
        if (!u || !u->enhancesExisting || u->targetFeatureType != featureType) continue;
        UpgradeData d;
        d.UpgradeConfig = u;
        d.IsPurchased = IsPurchased(u);
        d.IsParentFeatureUnlocked = parentUnlocked;
        out.push_back(std::move(d));
    }
    return out;
}

// Looks at day and purchase only; neither the balance nor whether the feature itself is unlocked
// plays a part.
bool UpgradesManager::IsFeatureHasAvailableUpgrades(FeatureType featureType) const {
    for (const auto& u : allUpgrades)
        if (u && u->enhancesExisting && u->targetFeatureType == featureType && IsUpgradeAvailable(u))
            return true;
    return false;
}

// Returns false with nothing changed when the entry is null, too expensive, not yet open or
// already bought. On success the order is payment and mark, then the announcement, then the
// effect, so listeners hear of a balance that is already stored.
bool UpgradesManager::TryPurchaseUpgrade(const std::shared_ptr<UpgradeConfig>& upgrade) {
    if (!upgrade) return false;
    // Before the first load the balance reads 0, which would refuse a purchase the stored money
    // could pay.
    MoneyManager::EnsureLoaded();
    if (MoneyManager::MoneyCount() < upgrade->cost) return false;
    if (!IsUpgradeAvailable(upgrade)) return false;
    // The record takes the balance before and after: with 120 dollars and a cost of 50 it gets 120
    // and 70. It has to be made before Withdraw changes the balance.
    Ledger::Entry record = Ledger::Buy(upgrade->name, upgrade->cost, MoneyManager::MoneyCount(),
                                       MoneyManager::MoneyCount() - upgrade->cost);
    {
        // Payment and bought mark land in one commit: a crash in between can never keep the money
        // without the upgrade, nor the upgrade without the money.
        engine::PrefsBatch batch;
        // Read outside the try block so that the handler can restore it.
        const int32_t balanceBefore = MoneyManager::_moneyCount;
        try {
            if (!MoneyManager::Withdraw(upgrade->cost)) return false;
            _purchasedUpgrades.push_back(upgrade);
            SaveUpgrade(upgrade);
        } catch (...) {
            // The batch puts the stored values back; the class-wide and listed state follow it.
            MoneyManager::_moneyCount = balanceBefore;
            // The exception may come before the entry was listed, so the last element is removed
            // only if it is this upgrade.
            if (!_purchasedUpgrades.empty() && _purchasedUpgrades.back() == upgrade)
                _purchasedUpgrades.pop_back();
            throw;
        }
    }
    // Reached only once the batch's scope has closed, so a failed purchase never marks its record
    // as done.
    record.Done();
    // Without a money manager there is no display to refresh, but listeners still need the new
    // balance, so the event is published directly.
    if (moneyManager) {
        moneyManager->Announce();
    } else {
        GlobalEventManager::Get().GetEvent<OnMoneyChangedEvent>().Publish(MoneyManager::MoneyCount());
    }
    ApplyUpgrade(upgrade);
    return true;
}

// Grants the upgrade without looking at its cost or its day; any such condition is up to the
// caller.
void UpgradesManager::UnlockUpgrade(const std::shared_ptr<UpgradeConfig>& upgrade) {
    // Bought is final: a second grant would only stack the effect once more for this run.
    if (!upgrade || IsPurchased(upgrade)) return;
    Ledger::Entry record = Ledger::Unlock(upgrade->name);
    _purchasedUpgrades.push_back(upgrade);
    SaveUpgrade(upgrade);
    record.Done();
    ApplyUpgrade(upgrade);
}

void UpgradesManager::SaveUpgrade(const std::shared_ptr<UpgradeConfig>& upgrade) {
    if (!upgrade) return;
    // Writes the value 1, the only one Awake accepts as bought.
    engine::PlayerPrefs::SetInt(UPGRADE_KEY + upgrade->name, 1);
    engine::PlayerPrefs::Save();
}

// Must run once per upgrade and run, because amounts add to what the tools already have. A tool
// that is not set is skipped, while the upgrade still counts as bought.
void UpgradesManager::ApplyUpgrade(const std::shared_ptr<UpgradeConfig>& upgrade) {
    if (!upgrade) return;
    const UpgradeConfig& u = *upgrade;
    if (u.unlocksNewFeature) {
        // The X-ray and the seats are always there; their unlock entries only count as unlocked.
        if (u.featureType == FeatureType::TemperatureScanner && termometer) termometer->Unlock();
        if (u.featureType == FeatureType::LungsScanner && lungsScanner) lungsScanner->Unlock();
    }
    if (!u.enhancesExisting) return;
    const float amount = u.enhancementAmount;
    switch (u.targetFeatureType) {
    case FeatureType::XRayVision:
        if (!xRayScanner) return;
        if (u.enhancementType == EnhancementType::Range) xRayScanner->UpgradeMaxDistance(amount);
        if (u.enhancementType == EnhancementType::Area) xRayScanner->UpgradeRadius(amount);
        if (u.enhancementType == EnhancementType::UltravioletEnhancement) xRayScanner->UnlockUltraviolet();
        return;
    case FeatureType::TemperatureScanner:
        if (!termometer) return;
        if (u.enhancementType == EnhancementType::PulseEnhancement) termometer->UnlockPulse();
        if (u.enhancementType == EnhancementType::Range) termometer->UpgradeRange(amount);
        return;
    case FeatureType::LungsScanner:
        if (lungsScanner && u.enhancementType == EnhancementType::Range) lungsScanner->UpgradeRange(amount);
        return;
    case FeatureType::EvacuationSlots:
        // Rounds with the same function as the catalogue's seat check, so the seats added here are
        // those counted there: an amount of 2.9 adds 2.
        if (evacuationSlots && u.enhancementType == EnhancementType::EvacSlotsEnhancement)
            evacuationSlots->AddActiveSlots(WholeSeats(amount));
        return;
    }
}
