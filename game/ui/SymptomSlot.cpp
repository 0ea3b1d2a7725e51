/*
 * Builds a slot's tool line from localized terms and from the upgrade, if there is one, still to
 * be bought for its symptom. ShowTool and Awake may come in either order, so both call Listen,
 * which subscribes once. Write rebuilds the whole line from the kept manager, which lets a
 * language change simply call it again.
 */
#include "game/ui/SymptomSlot.h"

#include "engine/ui/Text.h"
#include "game/economy/UpgradeConfig.h"
#include "game/economy/UpgradesManager.h"
#include "game/ui/LocalizationManager.h"

namespace UI {

void SymptomSlot::Awake() {
    Listen();
}

void SymptomSlot::Listen() {
    if (listening) return;
    listening = true;
    LocalizationManager::LanguageChanged().AddListener(this, [this] { Write(); });
}

void SymptomSlot::ShowTool(UpgradesManager* upgrades) {
    Listen(); // a list may show it before its first frame
    upgradesManager = upgrades;
    Write();
}

void SymptomSlot::Write() {
    engine::Text* text = toolText.Get();
    if (!text) return;
    std::string line = LocalizationManager::GetLocalization(SignToolKey(tool));
    const UpgradesManager* upgrades = upgradesManager.Get();
    // Without a manager, or with nothing left to buy, the line stays the plain name of the tool.
    if (const auto toBuy = upgrades ? upgrades->UpgradeToSee(tool, symptom) : nullptr) {
        line = LocalizationManager::Fill(LocalizationManager::GetLocalization("toolToBuy"), ShownName(*toBuy));
        const std::string shop = LocalizationManager::GetLocalization("upgrades") + shopKeyHint;
        // The shop's name goes in by hand at the second placeholder, three characters long; a
        // translation without it is left as it is.
        const size_t at = line.find("{1}");
        if (at != std::string::npos) line.replace(at, 3, shop);
    }
    text->text = line;
}

} // namespace UI
