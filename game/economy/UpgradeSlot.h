#pragma once
// One upgrade on the upgrades window's current page, in one of three states: locked until its
// feature is unlocked, locked until its day (saying which), or available (buy with money or with a
// rewarded advertisement; once bought it shows the bought label instead of the price and the
// buttons). Every state names the upgrade and shows its icon. Only an available slot calls back.
#include <cstdint>
#include <functional>

#include "engine/core/Engine.h"
#include "game/economy/UpgradeData.h"

namespace engine {
class Button;
class Image;
class Text;
} // namespace engine
class Sound;

class UpgradeSlot : public engine::Component {
public:
    static constexpr const char* PARENT_LOCKED_TEXT = "Unlock scanner first";
    // {0} is replaced by the day the upgrade becomes available.
    static constexpr const char* DAY_LOCKED_TEXT = "Unlocks on Day {0}";
    static constexpr engine::Color AFFORDABLE_COLOR{1, 1, 1, 1};
    static constexpr engine::Color UNAFFORDABLE_COLOR{1, 0.38f, 0.24f, 1};

    // Designer-set.
    engine::Ref<engine::Text> lockedText;
    engine::Ref<engine::GameObject> blackBg;
    engine::Ref<engine::Text> description;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::GameObject> unlockedText;
    engine::Ref<engine::Text> cost;
    engine::Ref<engine::GameObject> price; // the cost with its currency: shown only while on sale
    engine::Ref<engine::Text> upgradeName;
    engine::Ref<Sound> purchaseSound;
    engine::Ref<engine::Button> purchaseBtn;
    engine::Ref<engine::Button> watchAdBtn;

    // Set by Initialize in the available state only: (slot, true for the advertisement button).
    std::function<void(UpgradeSlot*, bool)> onCLick;
    UpgradeData upgradeData;
    int32_t costAmount = 0;

    // Shows `upgrade` in its state for today; keeps `clickCallback` only when it is available.
    void Initialize(const UpgradeData& upgrade, std::function<void(UpgradeSlot*, bool)> clickCallback);
    // Colours the price: white when `moneyAmount` pays it, red otherwise. The buttons stay as they are.
    void UpdatePrice(int32_t moneyAmount);
    // Bought: no buttons, the bought label, the purchase sound.
    void Unlock();
    // The name and the state's words (description, or when it opens) in the chosen language.
    void WriteTexts();

protected:
    // Connects the two buttons.
    void Awake() override;
};
