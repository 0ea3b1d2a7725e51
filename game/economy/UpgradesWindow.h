#pragma once
// The shop: an open button, and a panel with one tab per feature and, for the selected tab, a page of
// upgrade slots (the feature's own unlock when it costs something, then its enhancements). Slots are
// bought with money or with a rewarded advertisement. Markers on the open button and on the tabs
// point at what can be bought; U and the open button open the panel while no other window is up
// (UI::WindowStack), U, Escape and the close button close it.
//
// Expects the upgrades model, the money and the day counter to exist when it starts, and the
// catalogue to hold at least one feature-unlock entry.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/ListenerList.h"
#include "engine/core/Coroutine.h"
#include "game/economy/UpgradeData.h"
#include "game/economy/UpgradeFeatureData.h"
#include "game/monetization/AdsMagager.h"

namespace engine {
class Button;
class Text;
} // namespace engine
class UpgradesManager;
class UpgradableItemSlot;
class UpgradeSlot;

class UpgradesWindow : public engine::Component {
public:
    // Designer-set.
    engine::Ref<engine::Button> openButton;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::GameObject> openButtonArrow; // new upgrades since the panel was last opened
    engine::Ref<engine::GameObject> window;          // the panel
    engine::Ref<UpgradesManager> upgradesManager;
    engine::Prefab upgradableSlotPrefab; // a tab: UpgradableItemSlot and Button on its root
    engine::Ref<engine::Transform> upgradablesParent;
    engine::Prefab upgradeSlotPrefab; // an upgrade: UpgradeSlot on its root
    engine::Ref<engine::Transform> upgradeParent;
    engine::Ref<engine::Text> selectedFeatureName;
    // Answers a press of a buy button for a few seconds: what was bought, or why nothing was.
    engine::Ref<engine::Text> notice;
    static constexpr float NOTICE_SECONDS = 3;
    static constexpr engine::Color BOUGHT_COLOR{0.55f, 0.95f, 0.6f, 1};
    static constexpr engine::Color REFUSED_COLOR{1, 0.55f, 0.5f, 1};

    // The tabs in catalogue order, made once when the window starts.
    std::vector<engine::Ref<UpgradableItemSlot>> itemSlots;
    // The slots of the current page, in page order.
    std::vector<engine::Ref<UpgradeSlot>> currentUpgradeSlots;
    engine::Ref<UpgradableItemSlot> selectedItemSlot;

    // Selects `tab`, refreshes the tabs' padlocks and markers and builds its page.
    void OnFeatureClick(UpgradableItemSlot* tab);
    // Replaces the current page with the slots of `feature`.
    void ShowFeatureUpgrades(const UpgradeFeatureData& feature);
    // A slot's button: the advertisement button asks for a rewarded ad, the purchase button buys.
    void OnUpgradeClick(UpgradeSlot* slot, bool isWatchAdClicked);
    // After the model has recorded the purchase of `slot`'s entry: the slot shows it, and a bought
    // feature unlock unlocks its tab and rebuilds the page.
    void UnlockUpgrade(UpgradeSlot* slot);
    // Grants the shown upgrade named `rewardId` for free while the panel is open.
    void OnRewardedReceived(const std::string& rewardId);

    void OpenWindow();
    void CloseWindow();
    // The panel is showing.
    bool IsOpen() const;
    void OnNewUpgradesUnlocked(bool isNewUpgradesUnlocked);
    void OnMoneyChanged(int32_t currentMoneyAmount);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    static int32_t Today();
    void Notify(const std::string& text, engine::Color color);
    engine::Coroutine HideNotice(uint64_t shown);
    uint64_t noticesShown = 0;
    engine::ListenerId openListener = 0;
    engine::ListenerId closeListener = 0;
    engine::ListenerId rewardToken = 0;
    bool subscribed = false;
};
