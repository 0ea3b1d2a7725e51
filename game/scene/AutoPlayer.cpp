#include "game/scene/AutoPlayer.h"

#include "engine/input/InputDriver.h"
#include "engine/ui/Button.h"
#include "game/checkpoint/FinishScreen.h"
#include "game/clients/Client.h"
#include "game/clients/Health.h"
#include "game/core/Events.h"
#include "game/core/GlobalEventManager.h"
#include "game/economy/UpgradesManager.h"
#include "game/monetization/RateUsWindow.h"
#include "game/ui/StartScreen.h"

using namespace engine;

namespace {
bool EnhancementBought(const UpgradesManager& upgrades, EnhancementType type) {
    for (const auto& u : upgrades.PurchasedUpgrades())
        if (u->enhancesExisting && u->enhancementType == type) return true;
    return false;
}
// A person presses continue once its button has popped up.
bool Shown(const Button* b) {
    if (!b || !b->gameObject()->ActiveInHierarchy()) return false;
    return b->transform()->LocalScale().x > 0.99f;
}
bool ContinueShown(const FinishScreen* finish) {
    return finish && (Shown(finish->continueButton.Get()) || Shown(finish->lastContinueButton.Get()));
}
} // namespace

void AutoPlayer::Start() {
    GlobalEventManager::Get().GetEvent<OnClientReadyEvent>().Subscribe<&AutoPlayer::OnClientReady>(this);
    subscribed = true;
}

void AutoPlayer::OnDestroy() {
    if (subscribed) GlobalEventManager::Get().GetEvent<OnClientReadyEvent>().Unsubscribe<&AutoPlayer::OnClientReady>(this);
}

void AutoPlayer::Press(KeyCode key) {
    InputDriver::KeyDown(key);
    InputDriver::KeyUp(key);
}

void AutoPlayer::Update() {
    // Between days, before the queue starts: one purchase a frame while something is affordable.
    if (StartScreen::IsActive()) BuyFirstAffordable();
    if (Time::UnscaledTime() < nextPress) return;
    StartScreen* start = parts.startScreen.Get();
    if (start && start->newSymptomsWindow && start->newSymptomsWindow->ActiveInHierarchy()) {
        Press(KeyCode::H);
        nextPress = static_cast<float>(Time::UnscaledTime()) + pressInterval;
    } else if (FinishScreen::IsActive() && ContinueShown(parts.finishScreen.Get())) {
        Press(KeyCode::F);
        nextPress = static_cast<float>(Time::UnscaledTime()) + pressInterval;
    }
    for (RateUsWindow* rate : world().FindObjectsOfType<RateUsWindow>())
        if (rate->content && rate->content->ActiveSelf()) rate->OnCloseClick();
}

void AutoPlayer::BuyFirstAffordable() {
    UpgradesManager* upgrades = parts.upgrades.Get();
    if (!upgrades) return;
    for (const auto& u : upgrades->allUpgrades) {
        if (!u || !upgrades->IsUpgradeAvailable(u) || u->cost > UpgradesSystem::MoneyManager::MoneyCount())
            continue;
        // The upgrade window offers an enhancement only once its tool is unlocked.
        if (u->enhancesExisting && !upgrades->IsFeatureUnlocked(u->targetFeatureType)) continue;
        if (upgrades->TryPurchaseUpgrade(u)) return;
    }
}

void AutoPlayer::OnClientReady(Tollvane::Client* client) { StartCoroutine(Judge(client)); }

Coroutine AutoPlayer::Judge(Ref<Tollvane::Client> client) {
    co_await WaitForSeconds(judgeDelay);
    Tollvane::Client* c = client.Get();
    if (!c || c->State() != ClientState::Ready) co_return;
    if (SeesDanger(c))
        c->Kill();
    else
        c->Pass();
}

bool AutoPlayer::SeesDanger(Tollvane::Client* client) const {
    const Health* health = client->Health();
    const UpgradesManager* upgrades = parts.upgrades.Get();
    if (!health || !upgrades) return false;
    for (const SymptomConfig* s : *health->Symptomes()) {
        if (!s || s->isSafe) continue;
        bool visible;
        switch (s->symptom) {
        case Symptom::fever: visible = upgrades->IsFeatureUnlocked(FeatureType::TemperatureScanner); break;
        case Symptom::low_pulse: visible = EnhancementBought(*upgrades, EnhancementType::PulseEnhancement); break;
        case Symptom::fluorodermis:
        case Symptom::hemotoxinZ: visible = EnhancementBought(*upgrades, EnhancementType::UltravioletEnhancement); break;
        case Symptom::smokerLungs:
        case Symptom::infectedLungs: visible = upgrades->IsFeatureUnlocked(FeatureType::LungsScanner); break;
        default:
            // Eyes, nose, mouth and skin colour show on their own; wounds hide under the clothes.
            visible = s->eye || s->nose || s->mouth || s->HasSkinColor() || upgrades->IsFeatureUnlocked(FeatureType::XRayVision);
        }
        if (visible) return true;
    }
    return false;
}
