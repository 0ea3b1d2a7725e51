#include "game/bot/BotShop.h"

#include "engine/ui/Button.h"
#include "game/economy/UpgradableItemSlot.h"
#include "game/economy/UpgradeSlot.h"
#include "game/economy/UpgradesWindow.h"

using namespace engine;

BotShop::BotShop(const SceneParts& p, const BotView& v, BotFinger& f, const BotSettings& s)
    : parts(p), view(v), finger(f), settings(s) {}

// Like a player who saves up for the next tool: first the tabs whose feature is on offer and not
// yet owned (bought with money, or with a rewarded ad when the money does not reach); only when no
// such unlock is waiting, the first affordable enhancement of an owned feature. After each purchase
// the tabs are read again from the first, so one visit may buy several things.
void BotShop::Visit(double now) {
    UpgradesWindow* window = parts.upgradesWindow.Get();
    GameObject* panel = window ? window->window.Get() : nullptr;
    if (!panel) {
        due = false;
        return;
    }
    if (shop == ShopStep::Closed) {
        shop = ShopStep::Opening;
        shopTab = 0;
        shopPass = ShopPass::Unlocks;
        saving = false;
        shopAdAsked = false;
        shopUntil = now + settings.stepTimeout;
    }
    if (now < finger.nextAction) return;
    const bool timedOut = now > shopUntil;
    const auto closeShop = [&] {
        shop = ShopStep::Closing;
        shopUntil = now + settings.stepTimeout;
    };
    switch (shop) {
    case ShopStep::Closed:
        break;
    case ShopStep::Opening:
        if (view.ShopOpen()) {
            shop = ShopStep::ChoosingTab;
            shopUntil = now + settings.stepTimeout;
            return;
        }
        if (timedOut) {
            shop = ShopStep::Closed;
            due = false;
            return;
        }
        finger.Press(KeyCode::U);
        finger.nextAction = now + settings.tapInterval;
        return;
    case ShopStep::ChoosingTab: {
        if (timedOut) {
            closeShop();
            return;
        }
        if (shopTab >= window->itemSlots.size()) {
            // Enhancements only when no tool is being saved for (a spender buys them anyway).
            if (shopPass == ShopPass::Unlocks && (!saving || !settings.savesForTools)) {
                shopPass = ShopPass::Enhancements;
                shopTab = 0;
            } else {
                closeShop();
            }
            return;
        }
        UpgradableItemSlot* tab = window->itemSlots[shopTab].Get();
        // A feature not owned yet: its page tells whether it is on sale today.
        if (!tab || (shopPass == ShopPass::Unlocks) == view.Owned(*tab)) {
            ++shopTab;
            return;
        }
        if (view.Selected(*tab)) {
            shop = ShopStep::ReadingPage;
            finger.nextAction = now + settings.tapInterval; // the page is built on the click
            return;
        }
        if (finger.Tap(tab->GetComponent<Button>())) finger.nextAction = now + settings.tapInterval;
        return;
    }
    case ShopStep::ReadingPage:
        // A buy button the bot cannot reach (scrolled out of the page's view) is passed over in time,
        // as in every other step, so a long page never holds the day up.
        if (timedOut) {
            ++shopTab;
            shop = ShopStep::ChoosingTab;
            shopUntil = now + settings.stepTimeout;
            return;
        }
        for (const auto& ref : window->currentUpgradeSlots) {
            UpgradeSlot* slot = ref.Get();
            if (!slot || slot->gameObject()->IsDestroying()) continue;
            if (!view.OnSale(*slot)) continue;
            // On sale with money or with a rewarded ad, whether the money reaches or not.
            const bool affordable = view.Price(*slot) <= view.Money();
            const bool byAd =
                !affordable && shopPass == ShopPass::Unlocks && !shopAdAsked && settings.watchesAds;
            if (!affordable) {
                if (shopPass == ShopPass::Unlocks) saving = true;
                if (!byAd) continue;
            }
            if (finger.Tap(affordable ? slot->purchaseBtn.Get() : slot->watchAdBtn.Get())) {
                shopAdAsked = shopAdAsked || byAd;
                buying = slot;
                shop = ShopStep::Buying;
                // An ad plays before it grants; if none was ready nothing happens and the bot moves on.
                shopUntil = now + (byAd ? settings.adPatience : settings.stepTimeout);
                finger.nextAction = now + settings.tapInterval;
            }
            return;
        }
        ++shopTab;
        shop = ShopStep::ChoosingTab;
        shopUntil = now + settings.stepTimeout;
        return;
    case ShopStep::Buying: {
        UpgradeSlot* slot = buying.Get();
        const bool bought = slot && view.Bought(*slot);
        // A bought feature rebuilds its page, taking the slot with it; the money shows it anyway.
        if (bought || !slot || slot->gameObject()->IsDestroying()) {
            ++purchases;
            buying = nullptr;
            shopTab = 0;
            shopPass = ShopPass::Unlocks;
            saving = false;
            shop = ShopStep::ChoosingTab;
            shopUntil = now + settings.stepTimeout;
        } else if (timedOut) {
            buying = nullptr;
            ++shopTab;
            shop = ShopStep::ChoosingTab;
            shopUntil = now + settings.stepTimeout;
        }
        return;
    }
    case ShopStep::Closing:
        if (!view.ShopOpen() || timedOut) {
            if (view.ShopOpen()) finger.Press(KeyCode::U);
            shop = ShopStep::Closed;
            due = false;
            buying = nullptr;
            return;
        }
        if (finger.Tap(window->closeButton.Get())) finger.nextAction = now + settings.tapInterval;
        return;
    }
}
