#pragma once
// The game's own player for headless runs: it closes the screens a player would close (the
// new-symptoms window with H, the results with F, the rating window) and judges each client at the
// checkpoint by what the unlocked tools would show: it kills exactly when a dangerous sign is
// visible, so it errs where its tools cannot reveal one. Between days it buys what it can afford.
#include "engine/core/Engine.h"
#include "engine/input/KeyCode.h"
#include "game/scene/GameScene.h"

namespace Tollvane {
class Client;
}

class AutoPlayer : public engine::Component {
public:
    SceneParts parts;
    float judgeDelay = 1.0f;  // seconds a client stands at the checkpoint before the verdict
    float pressInterval = 0.6f; // seconds between key presses on a screen

    void OnClientReady(Tollvane::Client* client);
    // The verdict for `client` with the tools bought so far: true to kill.
    bool SeesDanger(Tollvane::Client* client) const;

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Coroutine Judge(engine::Ref<Tollvane::Client> client);
    void Press(engine::KeyCode key);
    void BuyFirstAffordable();
    bool subscribed = false;
    float nextPress = 0;
};
