#pragma once
// The upgrade catalogue: what can be bought, what has been bought (rebuilt from the store at every
// start and applied to the tools and seats), which symptom kinds exist on a day, and the purchases.
//
// Entries are identified by pointer: pass the shared entries of `allUpgrades` (or of the records
// built from them), not copies. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "game/economy/MoneyManager.h"
#include "game/economy/UpgradeConfig.h"
#include "game/economy/UpgradeData.h"
#include "game/economy/UpgradeFeatureData.h"

class Xray;
class Termometer;
class LungsScanner;
class EvacuationSlots;

class UpgradesManager : public engine::Component {
public:
    static constexpr const char* UPGRADE_KEY = "Upgrade_";

    // The catalogue, designer-set before creation; its order is that of tabs, slots and symptom lists.
    std::vector<std::shared_ptr<UpgradeConfig>> allUpgrades;
    engine::Ref<UpgradesSystem::MoneyManager> moneyManager;
    engine::Ref<Xray> xRayScanner;
    engine::Ref<Termometer> termometer;
    engine::Ref<LungsScanner> lungsScanner;
    engine::Ref<EvacuationSlots> evacuationSlots;

    // ---- catalogue queries ----
    // Every kind of the entries whose day has come, in catalogue order (a kind may repeat).
    std::vector<Symptom> GetAllUnlockedSymptoms() const;
    // Every kind of the entries that become available on exactly `day`.
    std::vector<Symptom> GetAllNewSymptomsOnDay(int32_t day) const;
    // The window's tabs: one per feature-unlock entry, in catalogue order.
    std::vector<UpgradeFeatureData> GetAllFeatureUnlockUpgrades() const;
    // The enhancements of `featureType`, in catalogue order.
    std::vector<UpgradeData> GetAllUpgradesForFeature(FeatureType featureType) const;
    bool IsFeatureHasAvailableUpgrades(FeatureType featureType) const;
    // The day has come and it is not bought yet.
    bool IsUpgradeAvailable(const std::shared_ptr<UpgradeConfig>& upgrade) const;
    bool IsFeatureUnlocked(FeatureType featureType) const;
    bool IsPurchased(const std::shared_ptr<UpgradeConfig>& upgrade) const;
    // The entry still to buy before `tool` shows the sign of `kind` (the thermometer, then its pulse
    // reading for a pulse; the X-ray's ultraviolet lamp; the lungs scanner), or null when nothing is.
    std::shared_ptr<UpgradeConfig> UpgradeToSee(SignTool tool, Symptom kind) const;
    const std::vector<std::shared_ptr<UpgradeConfig>>& PurchasedUpgrades() const {
        return _purchasedUpgrades;
    }

    // ---- purchases ----
    // Buys with money when affordable and available. The payment and the bought mark are committed
    // to the store together, then the money is announced and the effect applied.
    bool TryPurchaseUpgrade(const std::shared_ptr<UpgradeConfig>& upgrade);
    // Marks bought, stores and applies, without checking money or day (a rewarded advertisement pays).
    // An entry already bought is left as it is.
    void UnlockUpgrade(const std::shared_ptr<UpgradeConfig>& upgrade);
    // Writes the entry's bought key and flushes the store.
    void SaveUpgrade(const std::shared_ptr<UpgradeConfig>& upgrade);
    // Applies one entry's effect to the tools or the seats: the unlock first, then the enhancement.
    void ApplyUpgrade(const std::shared_ptr<UpgradeConfig>& upgrade);

protected:
    // Loads the bought entries and applies them, before any component's first frame.
    void Awake() override;

private:
    static int32_t Today();
    bool IsStartingEquipment(const UpgradeConfig& u) const { return u.availableOnDay == 1 && u.cost == 0; }

    std::vector<std::shared_ptr<UpgradeConfig>> _purchasedUpgrades;
};
