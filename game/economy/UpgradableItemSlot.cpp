/*
 * Shows one feature as a tab. Initialize resets the tab and derives its overlay, padlock and arrow
 * from the purchase flag and the current day, while Select and Deselect only swap the background
 * sprite. After a purchase, Unlock updates the same tab in place, so no new Initialize is needed.
 */
#include "game/economy/UpgradableItemSlot.h"

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"

namespace {
void Show(const engine::Ref<engine::GameObject>& go, bool visible) {
    if (engine::GameObject* g = go.Get()) g->SetActive(visible);
}
} // namespace

void UpgradableItemSlot::Awake() {
    // Tied to this tab: the button drops the listener once the tab is gone.
    if (engine::Button* button = GetComponent<engine::Button>())
        button->onClick.AddListener(this, [this] {
            // The callback is looked up at click time, so the button can be connected before
            // Initialize supplies one; until then a click does nothing.
            if (onCLick) onCLick(this);
        });
}

void UpgradableItemSlot::Initialize(const UpgradeFeatureData& upgrade,
                                    std::function<void(UpgradableItemSlot*)> clickCallback) {
    if (engine::Image* background = bg.Get()) background->sprite = commonBg;
    onCLick = std::move(clickCallback);
    upgradeFeatureData = upgrade;
    // All markers go off first, so a tab that is filled again keeps none from its earlier feature.
    Show(arrow, false);
    Show(blackBg, false);
    Show(locker, false);
    const UpgradeConfig* feature = upgrade.FeatureConfig.get();
    if (!feature) return;
    if (engine::Image* picture = icon.Get())
        picture->sprite = feature->icon ? engine::Sprite::Create(feature->icon) : nullptr;
    WriteTexts();

    if (!upgrade.IsPurchased) {
        Show(blackBg, true);
        // With availableOnDay 3, day 2 shows the padlock and day 3 already shows the arrow.
        if (GameManager::GameProgress().Day() < feature->availableOnDay)
            Show(locker, true);
        else
            Show(arrow, true);
    }
    if (upgrade.IsPurchased && upgrade.HasUpgrades) Show(arrow, true);
}

void UpgradableItemSlot::WriteTexts() {
    const UpgradeConfig* feature = upgradeFeatureData.FeatureConfig.get();
    if (engine::Text* label = upgradableName.Get(); label && feature) label->text = ShownName(*feature);
}

void UpgradableItemSlot::Select() {
    if (engine::Image* background = bg.Get()) background->sprite = selectedBg;
}

void UpgradableItemSlot::Deselect() {
    if (engine::Image* background = bg.Get()) background->sprite = commonBg;
}

void UpgradableItemSlot::SetArrow(bool isVisible) {
    Show(arrow, isVisible);
}

void UpgradableItemSlot::HideLocker() {
    Show(locker, false);
}

void UpgradableItemSlot::Unlock() {
    Show(blackBg, false);
    Show(locker, false);
    // Keeps the tab's own copy in step with what it now shows.
    upgradeFeatureData.IsPurchased = true;
}
