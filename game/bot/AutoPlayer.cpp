/*
 * Builds the bot's machines at scene start, passes two game events on to them and each frame lets
 * one of them act. Screens in the way come first, then a shop visit that is due, and the client
 * gets what is left of the frame. They share one finger, so it is lifted when the screens or the
 * shop take over from the examination.
 */
#include "game/bot/AutoPlayer.h"

#include "game/core/Events.h"
#include "game/core/GlobalEventManager.h"

using namespace engine;

void AutoPlayer::Start() {
    const BotSettings& settings = *this;
    // The view and the finger come first because the constructors below are handed both.
    view = std::make_unique<BotView>(parts);
    view->Find(world());
    finger = std::make_unique<BotFinger>(world(), parts, settings);
    screens = std::make_unique<BotScreens>(*view, *finger, settings);
    shop = std::make_unique<BotShop>(parts, *view, *finger, settings);
    examination = std::make_unique<BotExamination>(parts, *view, *finger, settings);
    auto& bus = GlobalEventManager::Get();
    bus.GetEvent<OnClientReadyEvent>().Subscribe<&AutoPlayer::OnClientReady>(this);
    bus.GetEvent<OnResultsFinishedEvent>().Subscribe<&AutoPlayer::OnResultsFinished>(this);
    subscribed = true;
    if (!parts.player) Log::Warning("AutoPlayer: the scene has no player; the view cannot be turned");
    if (!parts.symptomGuide) Log::Warning("AutoPlayer: no symptom guide; no sign can be recognised");
}

void AutoPlayer::OnDestroy() {
    // Without a finished Start there is nothing to unsubscribe.
    if (!subscribed) return;
    auto& bus = GlobalEventManager::Get();
    bus.GetEvent<OnClientReadyEvent>().Unsubscribe<&AutoPlayer::OnClientReady>(this);
    bus.GetEvent<OnResultsFinishedEvent>().Unsubscribe<&AutoPlayer::OnResultsFinished>(this);
    subscribed = false;
}

const std::vector<AutoPlayer::Verdict>& AutoPlayer::Verdicts() const {
    // The function returns a reference, so the empty list has to outlive the call.
    static const std::vector<Verdict> none;
    return examination ? examination->Verdicts() : none;
}

void AutoPlayer::OnClientReady(Tollvane::Client* client) {
    if (examination) examination->OnClientReady(client);
}

void AutoPlayer::OnResultsFinished(std::nullptr_t) {
    if (shop) shop->Plan();
    if (screens) screens->OnResultsFinished();
}

void AutoPlayer::LateUpdate() {
    // Start makes the examination last, so once it exists the other machines do too.
    if (!examination) return;
    // Runs before the pause and screen checks, so marks requested in frames where the examination
    // gets no turn are still recorded.
    examination->WatchPainter();
    if (Time::TimeScale() == 0) return; // paused: the game takes no input but P
    const double now = Time::UnscaledTime();
    if (screens->Handle(now)) {
        finger->LiftFinger();
        return;
    }
    if (shop->Due() && examination->Idle() && parts.upgradesWindow) {
        finger->LiftFinger();
        shop->Visit(now);
        return;
    }
    examination->Examine(now);
}
