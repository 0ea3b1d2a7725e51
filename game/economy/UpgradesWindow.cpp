/*
 * Builds the shop's tabs once at start and its page of slots anew at each tab selection. Opening
 * the panel and buying a feature go through the same selection step, so the current day reaches
 * the padlocks, markers and slots in one place. A purchase is recorded by the upgrades model
 * first, and only then do the slot and its tab show it. Money answers within the click, while a
 * rewarded advertisement answers later through an event that finds its slot again by upgrade name.
 */
#include "game/economy/UpgradesWindow.h"

#include "engine/app/Application.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/Events.h"
#include "game/core/GameManager.h"
#include "game/core/GlobalEventManager.h"
#include "game/economy/UpgradableItemSlot.h"
#include "game/economy/UpgradeSlot.h"
#include "game/economy/UpgradesManager.h"
#include "game/checkpoint/PopTween.h"
#include "game/economy/MoneyManager.h"
#include "game/ui/LocalizationManager.h"
#include "game/ui/WindowStack.h"

using engine::GameObject;
using engine::Input;

namespace {
// The root is tried before its children, so a template may carry the component on either. Null
// means the template lacks it, and callers then drop the made object and go on with the next
// entry.
template <class T> T* MadeWith(GameObject* root) {
    if (!root) return nullptr;
    if (T* t = root->GetComponent<T>()) return t;
    return root->GetComponentInChildren<T>(true);
}
} // namespace

int32_t UpgradesWindow::Today() {
    return GameManager::GameProgress().Day();
}

// Listeners and the window stack entry are set up before the early returns below, so the panel
// still opens and closes when no model is wired or no tab could be made.
void UpgradesWindow::Start() {
    // The open button asks as U does: the shop opens only while no other window is up.
    if (engine::Button* open = openButton.Get())
        openListener = open->onClick.AddListener(this, [] { UI::WindowStack::Press(engine::KeyCode::U); });
    if (engine::Button* close = closeButton.Get())
        closeListener = close->onClick.AddListener(this, [this] { CloseWindow(); });

    auto& events = GlobalEventManager::Get();
    events.GetEvent<OnNewUpgradesUnlockedEvent>().Subscribe<&UpgradesWindow::OnNewUpgradesUnlocked>(this);
    events.GetEvent<OnMoneyChangedEvent>().Subscribe<&UpgradesWindow::OnMoneyChanged>(this);
    rewardToken = AdsMagager::OnRewardedReceived.AddListener(
        this, [this](const std::string& id) { OnRewardedReceived(id); });
    // Lets OnDestroy tell a window that started from one destroyed before Start, whose listener
    // ids are still 0.
    subscribed = true;

    if (GameObject* arrow = openButtonArrow.Get()) arrow->SetActive(false);
    if (GameObject* panel = window.Get()) panel->SetActive(false);
    if (engine::Text* label = notice.Get()) label->gameObject()->SetActive(false);
    // The names and descriptions follow the language at once, the open page included.
    LocalizationManager::LanguageChanged().AddListener(this, [this] {
        for (const auto& tab : itemSlots)
            if (tab) tab->WriteTexts();
        for (const auto& slot : currentUpgradeSlots)
            if (slot) slot->WriteTexts();
        const UpgradableItemSlot* tab = selectedItemSlot.Get();
        const UpgradeConfig* feature = tab ? tab->upgradeFeatureData.FeatureConfig.get() : nullptr;
        if (engine::Text* title = selectedFeatureName.Get(); title && feature) title->text = ShownName(*feature);
    });
    // The stack asks the panel itself whether it is open, so there is no second flag to keep in
    // step with it.
    UI::WindowStack::Register(this, {.name = "Upgrades",
                                     .isOpen = [this] { return IsOpen(); },
                                     .open = [this] { OpenWindow(); },
                                     .close = [this] { CloseWindow(); },
                                     .keys = {engine::KeyCode::U},
                                     .panel = window ? engine::RectTransform::Of(*window.Get()) : nullptr});

    UpgradesManager* model = upgradesManager.Get();
    if (!model) {
        engine::Log::Error("UpgradesWindow: no upgrades manager is wired; the shop stays empty");
        return;
    }
    for (const UpgradeFeatureData& feature : model->GetAllFeatureUnlockUpgrades()) {
        GameObject* made = world().Instantiate(upgradableSlotPrefab, upgradablesParent.Get());
        UpgradableItemSlot* tab = MadeWith<UpgradableItemSlot>(made);
        if (!tab) {
            engine::Log::Error("UpgradesWindow: the tab template '" + upgradableSlotPrefab.name +
                               "' has no UpgradableItemSlot");
            // Without its component the object would stay among the tabs with nothing to fill it.
            // It is null when nothing was made at all.
            if (made) world().Destroy(made);
            continue;
        }
        tab->Initialize(feature, [this](UpgradableItemSlot* clicked) { OnFeatureClick(clicked); });
        itemSlots.emplace_back(tab);
    }
    if (itemSlots.empty()) {
        engine::Log::Error("UpgradesWindow: the catalogue has no feature to show");
        return;
    }
    selectedItemSlot = itemSlots[0];
    // Fills the first page while the panel is still hidden. OpenWindow selects the tab again, so a
    // later day is not missed.
    OnFeatureClick(itemSlots[0].Get());
}

void UpgradesWindow::OnDestroy() {
    if (!subscribed) return;
    if (engine::Button* open = openButton.Get()) open->onClick.RemoveListener(openListener);
    if (engine::Button* close = closeButton.Get()) close->onClick.RemoveListener(closeListener);
    auto& events = GlobalEventManager::Get();
    events.GetEvent<OnNewUpgradesUnlockedEvent>().Unsubscribe<&UpgradesWindow::OnNewUpgradesUnlocked>(this);
    events.GetEvent<OnMoneyChangedEvent>().Unsubscribe<&UpgradesWindow::OnMoneyChanged>(this);
    AdsMagager::OnRewardedReceived.RemoveListener(rewardToken);
    subscribed = false;
}

// A missing panel counts as closed.
bool UpgradesWindow::IsOpen() const {
    const GameObject* panel = window.Get();
    return panel && panel->ActiveSelf();
}

void UpgradesWindow::OpenWindow() {
    // On desktop the cursor is freed here for clicking and locked again by CloseWindow, so the two
    // must stay paired.
    if (!engine::Application::IsMobilePlatform()) {
        Input::SetCursorLockState(engine::CursorLockMode::None);
        Input::SetCursorVisible(true);
    }
    // Opening the shop counts as having seen the news. The arrow returns with the next unlock
    // event.
    if (GameObject* arrow = openButtonArrow.Get()) arrow->SetActive(false);
    if (GameObject* panel = window.Get()) panel->SetActive(true);
    // The page was built on the day of the last tab click: a day since may have put its slots on
    // sale and taken padlocks off. The tab last selected shows again, as it stands today.
    if (UpgradableItemSlot* tab = selectedItemSlot.Get()) OnFeatureClick(tab);
}

void UpgradesWindow::CloseWindow() {
    if (!engine::Application::IsMobilePlatform()) {
        Input::SetCursorLockState(engine::CursorLockMode::Locked);
        Input::SetCursorVisible(false);
    }
    if (GameObject* panel = window.Get()) panel->SetActive(false);
}

// Selecting the tab that is already selected is a full refresh, and OpenWindow and UnlockUpgrade
// rely on that. An early return for the same tab would leave them with an old page.
void UpgradesWindow::OnFeatureClick(UpgradableItemSlot* tab) {
    if (!tab) return;
    for (const auto& t : itemSlots)
        if (t) t->Deselect();
    selectedItemSlot = tab;
    tab->Select();
    const UpgradeConfig* feature = tab->upgradeFeatureData.FeatureConfig.get();
    if (engine::Text* title = selectedFeatureName.Get()) title->text = feature ? ShownName(*feature) : "";

    // Tabs whose day has come since they were made lose their padlock here.
    int32_t day = Today();
    for (const auto& t : itemSlots) {
        if (!t) continue;
        const UpgradeFeatureData& data = t->upgradeFeatureData;
        // With availableOnDay 3, a tab is left alone on day 2 and gets its arrow and loses its
        // padlock on day 3. A bought feature is skipped, because its arrow depends on the
        // enhancements still to buy.
        if (data.FeatureConfig && day >= data.FeatureConfig->availableOnDay && !data.IsPurchased) {
            t->SetArrow(true);
            t->HideLocker();
        }
    }
    ShowFeatureUpgrades(tab->upgradeFeatureData);
}

// The old slots go before the checks below, so a feature without a config leaves an empty page
// instead of the previous tab's. Callers must not touch a slot of the old page afterwards.
void UpgradesWindow::ShowFeatureUpgrades(const UpgradeFeatureData& feature) {
    for (const auto& slot : currentUpgradeSlots)
        if (slot) world().Destroy(slot->gameObject());
    currentUpgradeSlots.clear();
    UpgradesManager* model = upgradesManager.Get();
    if (!feature.FeatureConfig || !model) return;

    std::vector<UpgradeData> page;
    // The feature's own unlock leads the page. A feature costing 200 with two enhancements gives
    // three slots, and a free one gives only the two.
    if (feature.FeatureConfig->cost > 0) {
        UpgradeData unlock;
        unlock.UpgradeConfig = feature.FeatureConfig;
        unlock.IsPurchased = feature.IsPurchased;
        unlock.IsParentFeatureUnlocked = false;
        page.push_back(unlock);
    }
    for (const UpgradeData& upgrade : model->GetAllUpgradesForFeature(feature.FeatureConfig->featureType))
        page.push_back(upgrade);

    for (const UpgradeData& upgrade : page) {
        GameObject* made = world().Instantiate(upgradeSlotPrefab, upgradeParent.Get());
        UpgradeSlot* slot = MadeWith<UpgradeSlot>(made);
        if (!slot) {
            engine::Log::Error("UpgradesWindow: the slot template '" + upgradeSlotPrefab.name +
                               "' has no UpgradeSlot");
            if (made) world().Destroy(made);
            continue;
        }
        slot->Initialize(
            upgrade, [this](UpgradeSlot* clicked, bool isWatchAd) { OnUpgradeClick(clicked, isWatchAd); });
        currentUpgradeSlots.emplace_back(slot);
    }
}

void UpgradesWindow::OnUpgradeClick(UpgradeSlot* slot, bool isWatchAdClicked) {
    if (!slot || !slot->upgradeData.UpgradeConfig) return;
    const auto& entry = slot->upgradeData.UpgradeConfig;
    if (isWatchAdClicked) {
        // Nothing more until the reward arrives.
        if (AdsMagager* ads = AdsMagager::Instance()) ads->ShowRewardedAd(entry->upgradeName);
        return;
    }
    UpgradesManager* model = upgradesManager.Get();
    if (!model) return;
    // Read before the purchase takes the money.
    const int32_t missing = entry->cost - UpgradesSystem::MoneyManager::MoneyCount();
    if (model->TryPurchaseUpgrade(entry)) {
        Notify(LocalizationManager::GetLocalization("boughtNotice", ShownName(*entry)), BOUGHT_COLOR);
        PopTween::Play(slot->transform(), 1.08f, 0.12f);
        // Kept last, because this may rebuild the page and destroy the slot that `entry` refers
        // into.
        UnlockUpgrade(slot);
    } else if (missing > 0) {
        // A cost of 500 with 350 in hand reports 150. Lack of money is named first, even when the
        // day has not come either. With 0 or less missing, money was not the obstacle, so the
        // other notice is used.
        Notify(LocalizationManager::GetLocalization("notEnoughMoney", std::to_string(missing)), REFUSED_COLOR);
    } else {
        Notify(LocalizationManager::GetLocalization("notOnSale", ShownName(*entry)), REFUSED_COLOR);
    }
}

void UpgradesWindow::Notify(const std::string& text, engine::Color color) {
    engine::Text* label = notice.Get();
    if (!label) return;
    label->text = text;
    label->color = color;
    label->gameObject()->SetActive(true);
    // The count goes up before it is passed, so each coroutine carries the number of its own
    // notice.
    StartCoroutine(HideNotice(++noticesShown));
}

// With notices at 0 and 2 seconds, the first wait ends at 3, finds the count at 2 and leaves the
// label alone. The second ends at 5 and hides it.
engine::Coroutine UpgradesWindow::HideNotice(uint64_t shown) {
    co_await engine::WaitForSeconds(NOTICE_SECONDS);
    // A later notice keeps its own time.
    if (shown == noticesShown)
        if (engine::Text* label = notice.Get()) label->gameObject()->SetActive(false);
}

// Call this only after the model has recorded the purchase, since the page rebuild and the arrow
// both ask the model again.
void UpgradesWindow::UnlockUpgrade(UpgradeSlot* slot) {
    if (!slot) return;
    slot->Unlock();
    UpgradableItemSlot* tab = selectedItemSlot.Get();
    if (!tab) return;
    const UpgradeConfig* entry = slot->upgradeData.UpgradeConfig.get();
    if (!tab->upgradeFeatureData.IsPurchased && entry && entry->unlocksNewFeature) {
        // Comes before the rebuild, which reads this tab's feature data for the padlocks and the
        // page.
        tab->Unlock();
        // The page is rebuilt: the feature's enhancements now offer their buttons where their day has come.
        OnFeatureClick(tab);
    }
    // The bought mark is read afresh here, after the possible unlock above, so the arrow follows
    // the enhancements and not the unlock itself.
    if (tab->upgradeFeatureData.IsPurchased && tab->upgradeFeatureData.FeatureConfig)
        if (UpgradesManager* model = upgradesManager.Get())
            tab->SetArrow(
                model->IsFeatureHasAvailableUpgrades(tab->upgradeFeatureData.FeatureConfig->featureType));
}

void UpgradesWindow::OnRewardedReceived(const std::string& rewardId) {
    GameObject* panel = window.Get();
    UpgradesManager* model = upgradesManager.Get();
    // A panel hidden through a parent also counts as not showing here, unlike in IsOpen.
    if (!panel || !panel->ActiveInHierarchy() || !model) return;
    for (const auto& ref : currentUpgradeSlots) {
        UpgradeSlot* slot = ref.Get();
        if (!slot || !slot->upgradeData.UpgradeConfig) continue;
        if (slot->upgradeData.UpgradeConfig->upgradeName != rewardId) continue;
        model->UnlockUpgrade(slot->upgradeData.UpgradeConfig); // free: no money, day or purchase check
        UnlockUpgrade(slot);
        // The loop must end here, because UnlockUpgrade may have cleared and refilled the list it
        // walks.
        return;
    }
}

// A false event changes nothing, so it never puts out an arrow that is already lit.
void UpgradesWindow::OnNewUpgradesUnlocked(bool isNewUpgradesUnlocked) {
    if (!isNewUpgradesUnlocked) return;
    if (GameObject* arrow = openButtonArrow.Get()) arrow->SetActive(true);
    UpgradesManager* model = upgradesManager.Get();
    if (!model) return;
    for (const auto& t : itemSlots)
        if (t && t->upgradeFeatureData.FeatureConfig)
            t->SetArrow(
                model->IsFeatureHasAvailableUpgrades(t->upgradeFeatureData.FeatureConfig->featureType));
}

// Only the current page has slots to update, since those of other tabs are made when their tab is
// selected.
void UpgradesWindow::OnMoneyChanged(int32_t currentMoneyAmount) {
    for (const auto& slot : currentUpgradeSlots)
        if (slot) slot->UpdatePrice(currentMoneyAmount);
}
