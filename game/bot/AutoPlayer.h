#pragma once
// The game's own player (--autoplay and every headless run). It plays through the input layer only,
// as a person on a phone would: it drags a finger to turn the view, presses F to grab, drop and use,
// T for the ultraviolet lamp, H, F and U on the screens, and taps interface buttons at their screen
// rectangles. Four machines, one a frame in this order: the screens in the way (BotScreens), the
// shop between days (BotShop), the client at the checkpoint (BotExamination), and the finger that
// does the turning and tapping for them (BotFinger). Their decisions read the game through BotView.
//
// Deterministic: it reads no clock but the game's and never draws from the shared random generator.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "game/bot/BotExamination.h"
#include "game/bot/BotFinger.h"
#include "game/bot/BotScreens.h"
#include "game/bot/BotSettings.h"
#include "game/bot/BotShop.h"
#include "game/bot/BotView.h"
#include "game/scene/GameScene.h"

namespace Tollvane {
class Client;
}

// The designer values are BotSettings' (maxTurnSpeed, tapInterval, ...).
class AutoPlayer : public engine::Component, public BotSettings {
public:
    static constexpr int LOOK_FINGER = BotFinger::LOOK_FINGER;
    static constexpr int TAP_FINGER = BotFinger::TAP_FINGER;

    SceneParts parts;

    using Verdict = BotExamination::Verdict;
    // Every client judged so far.
    const std::vector<Verdict>& Verdicts() const;
    int32_t Purchases() const { return shop ? shop->Purchases() : 0; }

    void OnClientReady(Tollvane::Client* client);
    void OnResultsFinished(std::nullptr_t);

protected:
    void Start() override;
    // After every component's updates: the view has turned for this frame and the tools have read.
    void LateUpdate() override;
    void OnDestroy() override;

private:
    // Made in Start, once `parts` is wired.
    std::unique_ptr<BotView> view;
    std::unique_ptr<BotFinger> finger;
    std::unique_ptr<BotScreens> screens;
    std::unique_ptr<BotShop> shop;
    std::unique_ptr<BotExamination> examination;
    bool subscribed = false;
};
