#pragma once
// The bot's second machine: the upgrades window between days. Like a player who saves up for the
// next tool: first the tabs whose feature is not owned yet (bought with money when it reaches, or
// once a visit with a rewarded ad when it does not), and only when no such unlock is waiting, the
// first affordable enhancement of an owned feature (a spender, !savesForTools, buys those while
// saving too; a player who watches no ads never unlocks by ad); after each purchase the tabs are
// read again from the first. It decides from money, prices, owned features and what the page has on sale (BotView),
// and acts by taps and U, tapInterval apart.
#include <cstddef>
#include <cstdint>

#include "engine/core/Engine.h"
#include "game/bot/BotFinger.h"
#include "game/bot/BotSettings.h"
#include "game/bot/BotView.h"
#include "game/scene/GameScene.h"

class UpgradeSlot;

class BotShop {
public:
    BotShop(const SceneParts& parts, const BotView& view, BotFinger& finger, const BotSettings& settings);

    // A visit is due: the run starts between days, and every day's results end with one.
    bool Due() const { return due; }
    void Plan() { due = true; }
    // One step of the visit; the visit ends (Due() false) once the window is closed again.
    void Visit(double now);
    int32_t Purchases() const { return purchases; }

private:
    enum class ShopStep { Closed, Opening, ChoosingTab, ReadingPage, Buying, Closing };
    enum class ShopPass { Unlocks, Enhancements };

    const SceneParts& parts;
    const BotView& view;
    BotFinger& finger;
    const BotSettings& settings;
    bool due = true;
    ShopStep shop = ShopStep::Closed;
    size_t shopTab = 0;
    ShopPass shopPass = ShopPass::Unlocks;
    bool saving = false;      // an unlock on offer the money does not reach yet
    bool shopAdAsked = false; // one rewarded ad per visit to the shop
    engine::Ref<UpgradeSlot> buying;
    double shopUntil = 0;
    int32_t purchases = 0;
};
