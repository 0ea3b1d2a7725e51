/*
 * Fills one upgrade slot and reacts to its two buttons. Initialize picks the slot's state from the
 * parent feature and the day, and WriteTexts repeats the same tests to choose the words, so the
 * texts can be rewritten without a new Initialize. UpdatePrice recolours the cost for a given
 * balance, and Unlock switches a slot on sale to its bought look.
 */
#include "game/economy/UpgradeSlot.h"

#include <string>
#include <type_traits>

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/economy/MoneyManager.h"
#include "game/ui/LocalizationManager.h"
#include "game/ui/SoundManager.h"

namespace {
// A game object is switched directly, a component through the object that carries it. An empty
// reference is skipped, so a template may leave parts out.
template <class T> void Show(const engine::Ref<T>& target, bool visible) {
    if (T* t = target.Get()) {
        if constexpr (std::is_same_v<T, engine::GameObject>)
            t->SetActive(visible);
        else
            t->gameObject()->SetActive(visible);
    }
}

void SetText(const engine::Ref<engine::Text>& field, const std::string& value) {
    if (engine::Text* t = field.Get()) t->text = value;
}

std::string DayLockedText(int32_t day) {
    return LocalizationManager::Fill(LocalizationManager::GetLocalizationOr("unlocksOnDay", UpgradeSlot::DAY_LOCKED_TEXT),
                                     std::to_string(day));
}
} // namespace

void UpgradeSlot::Awake() {
    // Tied to this slot: the buttons drop the listeners once it is gone.
    if (engine::Button* buy = purchaseBtn.Get())
        buy->onClick.AddListener(this, [this] {
            // The callback is read at click time; while none is set, the click does nothing.
            if (onCLick) onCLick(this, false);
        });
    if (engine::Button* ad = watchAdBtn.Get())
        ad->onClick.AddListener(this, [this] {
            if (onCLick) onCLick(this, true);
        });
}

void UpgradeSlot::Initialize(const UpgradeData& upgrade,
                             std::function<void(UpgradeSlot*, bool)> clickCallback) {
    // Kept in every state: the window finds its slots by their entries.
    upgradeData = upgrade;
    const UpgradeConfig* entry = upgrade.UpgradeConfig.get();
    if (!entry) return;
    WriteTexts();
    if (engine::Image* picture = icon.Get())
        picture->sprite = entry->icon ? engine::Sprite::Create(entry->icon) : nullptr;
    // Hidden up front because the locked states return without touching it; only the available
    // state shows it again.
    Show(price, false);

    // The parent test comes before the day test, so an upgrade locked for both reasons asks for
    // the scanner first. WriteTexts must keep the same order, or the words would not fit the
    // state.
    if (!upgrade.IsParentFeatureUnlocked && entry->enhancesExisting) {
        Show(blackBg, true);
        return;
    }
    if (GameManager::GameProgress().Day() >= entry->availableOnDay) {
        onCLick = std::move(clickCallback);
        Show(purchaseBtn, !upgrade.IsPurchased);
        Show(watchAdBtn, !upgrade.IsPurchased);
        Show(unlockedText, upgrade.IsPurchased);
        Show(blackBg, false);
        Show(price, !upgrade.IsPurchased);
        // Must be set before UpdatePrice, which compares it with the balance.
        costAmount = entry->cost;
        SetText(cost, std::to_string(entry->cost));
        UpdatePrice(UpgradesSystem::MoneyManager::MoneyCount());
        return;
    }
    Show(blackBg, true);
}

void UpgradeSlot::WriteTexts() {
    const UpgradeConfig* entry = upgradeData.UpgradeConfig.get();
    if (!entry) return;
    SetText(upgradeName, ShownName(*entry));
    if (!upgradeData.IsParentFeatureUnlocked && entry->enhancesExisting)
        SetText(lockedText, LocalizationManager::GetLocalizationOr("unlockParentFirst", PARENT_LOCKED_TEXT));
    else if (GameManager::GameProgress().Day() >= entry->availableOnDay)
        SetText(description, ShownDescription(*entry));
    else
        SetText(lockedText, DayLockedText(entry->availableOnDay));
}

// A balance equal to the cost still pays: cost 50 with 50 dollars is affordable, with 49 it is
// not.
void UpgradeSlot::UpdatePrice(int32_t moneyAmount) {
    if (engine::Text* price = cost.Get())
        price->color = costAmount <= moneyAmount ? AFFORDABLE_COLOR : UNAFFORDABLE_COLOR;
}

void UpgradeSlot::Unlock() {
    Show(price, false);
    Show(purchaseBtn, false);
    Show(watchAdBtn, false);
    Show(unlockedText, true);
    if (Sound* sound = purchaseSound.Get()) sound->Play();
}
