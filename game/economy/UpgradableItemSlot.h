#pragma once
// One tab of the upgrades window: a feature with its icon and name, a marker when something can be
// bought there, a padlock while the feature's day has not come and a dark overlay until it is bought.
// The template carries a button on the same object; a click hands the tab to the window.
#include <functional>
#include <memory>

#include "engine/core/Engine.h"
#include "game/economy/UpgradeFeatureData.h"

namespace engine {
class Image;
class Sprite;
class Text;
} // namespace engine

class UpgradableItemSlot : public engine::Component {
public:
    // Designer-set.
    engine::Ref<engine::Image> bg;
    std::shared_ptr<engine::Sprite> commonBg;
    std::shared_ptr<engine::Sprite> selectedBg;
    engine::Ref<engine::GameObject> arrow;
    engine::Ref<engine::GameObject> locker;
    engine::Ref<engine::GameObject> blackBg;
    engine::Ref<engine::Text> upgradableName;
    engine::Ref<engine::Image> icon;

    // Set by Initialize.
    std::function<void(UpgradableItemSlot*)> onCLick;
    UpgradeFeatureData upgradeFeatureData;

    // Shows `upgrade` and keeps `clickCallback` for the tab's button.
    void Initialize(const UpgradeFeatureData& upgrade,
                    std::function<void(UpgradableItemSlot*)> clickCallback);
    void Select();
    void Deselect();
    void SetArrow(bool isVisible);
    void HideLocker();
    // The feature is bought: no overlay, no padlock.
    void Unlock();
    // The feature's name in the chosen language.
    void WriteTexts();

protected:
    // Connects the tab's own button.
    void Awake() override;
};
