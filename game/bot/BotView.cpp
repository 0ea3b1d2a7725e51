/*
 * Answers the bot's questions about the game by reading the scene's objects afresh at each call,
 * so no answer is kept from one step to the next. Most answers start from a reference in
 * SceneParts. A screen, window or manager that is not there gives false or a null button. The
 * rating window is the one object the view looks up itself, so Find has to run before the rating
 * questions can say yes.
 */
#include "game/bot/BotView.h"

#include "engine/ui/Button.h"
#include "game/checkpoint/FinishScreen.h"
#include "game/economy/MoneyManager.h"
#include "game/economy/UpgradableItemSlot.h"
#include "game/economy/UpgradeSlot.h"
#include "game/economy/UpgradesManager.h"
#include "game/economy/UpgradesWindow.h"
#include "game/monetization/RateUsWindow.h"
#include "game/ui/HelpWindow.h"
#include "game/ui/StartScreen.h"

using namespace engine;

namespace {
// A person presses a results button once it has popped up.
bool PoppedUp(const Button* b) {
    // Callers pass whatever their reference holds, so null is tested before the object is touched.
    if (!b || !b->gameObject()->ActiveInHierarchy()) return false;
    // A button still growing, at scale 0.5 say, does not count yet. The limit sits just under 1 so
    // that a scale ending at 0.999 is accepted.
    return b->transform()->LocalScale().x > 0.99f;
}
} // namespace

// Only a reference to the parts is kept, so they must outlive the view.
BotView::BotView(const SceneParts& p) : parts(p) {}

void BotView::Find(World& world) {
    // Until this has found a window, RatingAsked is false and RatingCloseButton is null.
    rateWindow = world.FindFirstObjectOfType<RateUsWindow>();
}

bool BotView::NewSymptomsShown() const {
    StartScreen* start = parts.startScreen.Get();
    return start && start->newSymptomsWindow && start->newSymptomsWindow->ActiveInHierarchy();
}

bool BotView::ResultsShown() const {
    return FinishScreen::IsActive();
}

bool BotView::RatingAsked() const {
    RateUsWindow* rate = rateWindow.Get();
    return rate && rate->content && rate->content->ActiveSelf();
}

bool BotView::HelpOpen() const {
    UI::HelpWindow* help = parts.helpWindow.Get();
    return help && help->IsVisible();
}

bool BotView::DayTitleShown() const {
    return StartScreen::IsActive();
}

bool BotView::Loading() const {
    return parts.loadingScreen && parts.loadingScreen->ActiveInHierarchy();
}

bool BotView::ContinueOffered() const {
    const FinishScreen* finish = parts.finishScreen.Get();
    // Either button is enough, and each may be missing without hiding the other.
    return finish && (PoppedUp(finish->continueButton.Get()) || PoppedUp(finish->lastContinueButton.Get()));
}

bool BotView::DoubleMoneyOffered() const {
    const FinishScreen* finish = parts.finishScreen.Get();
    return finish && PoppedUp(finish->watchADButton.Get());
}

Button* BotView::RatingCloseButton() const {
    RateUsWindow* rate = rateWindow.Get();
    return rate ? rate->closeButton.Get() : nullptr;
}

Button* BotView::DoubleMoneyButton() const {
    const FinishScreen* finish = parts.finishScreen.Get();
    // Returned whether or not it has popped up. DoubleMoneyOffered is the test to make before
    // pressing it.
    return finish ? finish->watchADButton.Get() : nullptr;
}

bool BotView::ShopOpen() const {
    const UpgradesWindow* shop = parts.upgradesWindow.Get();
    return shop && shop->IsOpen();
}

int32_t BotView::Money() const {
    return UpgradesSystem::MoneyManager::MoneyCount();
}

bool BotView::Owned(const UpgradableItemSlot& tab) const {
    const UpgradesManager* upgrades = parts.upgrades.Get();
    return upgrades && upgrades->IsPurchased(tab.upgradeFeatureData.FeatureConfig);
}

bool BotView::Selected(const UpgradableItemSlot& tab) const {
    const UpgradesWindow* shop = parts.upgradesWindow.Get();
    // Compares addresses: the tab must be the very slot the window has selected, not one with
    // equal contents.
    return shop && shop->selectedItemSlot.Get() == &tab;
}

bool BotView::OnSale(const UpgradeSlot& slot) const {
    // The page made the slot take purchases when its day had come (and its feature was owned);
    // until it is bought.
    return static_cast<bool>(slot.onCLick) && !Bought(slot);
}

int32_t BotView::Price(const UpgradeSlot& slot) const {
    return slot.costAmount;
}

bool BotView::Bought(const UpgradeSlot& slot) const {
    const UpgradesManager* upgrades = parts.upgrades.Get();
    // With no upgrades manager nothing counts as bought, and OnSale then rests on the slot's
    // handler alone.
    return upgrades && upgrades->IsPurchased(slot.upgradeData.UpgradeConfig);
}

bool BotView::ActionOffered(const Ref<Button>& button) const {
    return button && button->gameObject()->ActiveInHierarchy();
}
