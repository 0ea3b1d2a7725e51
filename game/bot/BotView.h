#pragma once
// What the game's own player may know when it decides, read from the game's state and nothing
// else: which screen is up and what it offers, the shop's tabs and page with the money, the prices,
// the features owned and what is on sale. Read-only; it changes nothing. (What the bot sees of a
// client and of its tools is its own looking, in BotExamination.)
#include <cstdint>

#include "engine/core/Engine.h"
#include "game/scene/GameScene.h"

namespace engine {
class Button;
}
class RateUsWindow;
class UpgradableItemSlot;
class UpgradeSlot;

class BotView {
public:
    explicit BotView(const SceneParts& parts);
    // The rating window, where the scene has one (looked up once the scene has started).
    void Find(engine::World& world);

    // ---- screens ----
    bool NewSymptomsShown() const;
    bool ResultsShown() const;
    bool RatingAsked() const;
    bool HelpOpen() const;
    // The day's title is up (the start screen), or the loading screen.
    bool DayTitleShown() const;
    bool Loading() const;
    // The results screen's continue button (either one) has popped up.
    bool ContinueOffered() const;
    // The results screen offers to double the day's money with a rewarded ad.
    bool DoubleMoneyOffered() const;
    engine::Button* RatingCloseButton() const;
    engine::Button* DoubleMoneyButton() const;

    // ---- the shop ----
    bool ShopOpen() const;
    int32_t Money() const;
    // The feature of `tab` is owned (bought, or the starting equipment).
    bool Owned(const UpgradableItemSlot& tab) const;
    bool Selected(const UpgradableItemSlot& tab) const;
    // The page offers `slot` for sale now (its buttons take a purchase), at Price().
    bool OnSale(const UpgradeSlot& slot) const;
    int32_t Price(const UpgradeSlot& slot) const;
    bool Bought(const UpgradeSlot& slot) const;

    // ---- the booth ----
    // The action bar offers `button`'s action (F does the first one it offers).
    bool ActionOffered(const engine::Ref<engine::Button>& button) const;

private:
    const SceneParts& parts;
    engine::Ref<RateUsWindow> rateWindow;
};
