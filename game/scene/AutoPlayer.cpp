#include "game/scene/AutoPlayer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/app/Screen.h"
#include "engine/input/Input.h"
#include "engine/input/InputDriver.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/checkpoint/FinishScreen.h"
#include "game/checkpoint/QueueManager.h"
#include "game/clients/Client.h"
#include "game/clients/ClientModel.h"
#include "game/clients/HealthConfig.h"
#include "game/clients/WoundsDrawer.h"
#include "game/core/Events.h"
#include "game/core/GlobalEventManager.h"
#include "game/economy/UpgradableItemSlot.h"
#include "game/economy/UpgradeSlot.h"
#include "game/economy/UpgradesWindow.h"
#include "game/interaction/Button3D.h"
#include "game/interaction/InteractManager.h"
#include "game/interaction/InteractObjectsButtons.h"
#include "game/interaction/LungsScanner.h"
#include "game/interaction/ObjectRaycaster.h"
#include "game/interaction/PlayerMovement.h"
#include "game/interaction/Termometer.h"
#include "game/interaction/Xray.h"
#include "game/monetization/RateUsWindow.h"
#include "game/ui/HelpWindow.h"
#include "game/ui/StartScreen.h"

using namespace engine;

namespace {

// How far from the screen's edge a finger stays, in pixels.
constexpr float EDGE_MARGIN = 24.0f;
// Frames the aim must rest on a target before a press: the aim ray may have been cast before the
// view's last turn in the same frame.
constexpr int STEADY_FRAMES = 2;
// A reading that has not come yet still shows dashes ("--°C", "-- bpm").
constexpr const char* NO_READING = "--";
// Frames a finger put down may take to show before the bot tries again.
constexpr int FINGER_PATIENCE = 3;
// Tints and colours closer than this count as the same.
constexpr float COLOR_TOLERANCE = 0.01f;

// A person presses continue once its button has popped up.
bool Shown(const Button* b) {
    if (!b || !b->gameObject()->ActiveInHierarchy()) return false;
    return b->transform()->LocalScale().x > 0.99f;
}
bool ContinueShown(const FinishScreen* finish) {
    return finish && (Shown(finish->continueButton.Get()) || Shown(finish->lastContinueButton.Get()));
}

bool SameColor(Color a, Color b) {
    return std::fabs(a.r - b.r) < COLOR_TOLERANCE && std::fabs(a.g - b.g) < COLOR_TOLERANCE &&
           std::fabs(a.b - b.b) < COLOR_TOLERANCE && std::fabs(a.a - b.a) < COLOR_TOLERANCE;
}

bool IsReading(const Text* text) {
    return text && !text->text.empty() && text->text.rfind(NO_READING, 0) != 0;
}

bool NameMarksEye(const std::string& name) {
    std::string lower = name;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find(ClientModel::EYE_MATERIAL_MARK) != std::string::npos;
}

// Yaw (about y, 0 along +z) and pitch (positive looking down) of a direction, in degrees.
void Angles(Vector3 d, float& yaw, float& pitch) {
    yaw = std::atan2(d.x, d.z) * Mathf::RAD2DEG;
    pitch = std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z)) * Mathf::RAD2DEG;
}

Vector2 Center(Rect r) {
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

Renderer* RendererOf(const Ref<SkinnedMeshRenderer>& r) {
    return r.Get();
}

} // namespace

// ---- lifecycle -----------------------------------------------------------------------------

void AutoPlayer::Start() {
    auto& bus = GlobalEventManager::Get();
    bus.GetEvent<OnClientReadyEvent>().Subscribe<&AutoPlayer::OnClientReady>(this);
    bus.GetEvent<OnResultsFinishedEvent>().Subscribe<&AutoPlayer::OnResultsFinished>(this);
    subscribed = true;
    rateWindow = world().FindFirstObjectOfType<RateUsWindow>();
    if (!parts.player) Log::Warning("AutoPlayer: the scene has no player; the view cannot be turned");
    if (!parts.symptomGuide) Log::Warning("AutoPlayer: no symptom guide; no sign can be recognised");
}

void AutoPlayer::OnDestroy() {
    if (!subscribed) return;
    auto& bus = GlobalEventManager::Get();
    bus.GetEvent<OnClientReadyEvent>().Unsubscribe<&AutoPlayer::OnClientReady>(this);
    bus.GetEvent<OnResultsFinishedEvent>().Unsubscribe<&AutoPlayer::OnResultsFinished>(this);
    subscribed = false;
}

void AutoPlayer::OnClientReady(Tollvane::Client* readyClient) {
    waiting = readyClient;
}

void AutoPlayer::OnResultsFinished(std::nullptr_t) {
    shopDue = true;
    resultsAdAsked = false;
}

// After every component's updates: the view has turned for this frame and the tools have read.
void AutoPlayer::LateUpdate() {
    WatchPainter();
    if (Time::TimeScale() == 0) return; // paused: the game takes no input but P
    const double now = Time::UnscaledTime();
    if (HandleScreens(now)) {
        LiftFinger();
        return;
    }
    if (shopDue && step == Step::Idle && parts.upgradesWindow) {
        LiftFinger();
        Shop(now);
        return;
    }
    Examine(now);
}

// ---- screens -------------------------------------------------------------------------------

bool AutoPlayer::HandleScreens(double now) {
    StartScreen* start = parts.startScreen.Get();
    const bool newSymptoms =
        start && start->newSymptomsWindow && start->newSymptomsWindow->ActiveInHierarchy();
    const bool results = FinishScreen::IsActive();
    RateUsWindow* rate = rateWindow.Get();
    const bool rating = rate && rate->content && rate->content->ActiveSelf();
    UI::HelpWindow* help = parts.helpWindow.Get();
    const bool helpOpen = help && help->IsVisible();
    const bool blocked = newSymptoms || results || rating || helpOpen || StartScreen::IsActive() ||
                         (parts.loadingScreen && parts.loadingScreen->ActiveInHierarchy());
    if (!blocked || now < nextPress) return blocked;
    if (newSymptoms) {
        Press(KeyCode::H);
    } else if (rating) {
        if (!Tap(rate->closeButton.Get())) return true;
    } else if (results) {
        FinishScreen* finish = parts.finishScreen.Get();
        if (!ContinueShown(finish)) return true;
        // A player doubles the day's money with a rewarded ad when one is offered; the reward
        // closes the screen. Without one in time, continue.
        if (finish && !resultsAdAsked && Shown(finish->watchADButton.Get())) {
            resultsAdAsked = true; // one try: a covered button is passed over
            if (Tap(finish->watchADButton.Get())) {
                nextPress = now + adPatience;
                return true;
            }
        }
        Press(KeyCode::F);
    } else if (helpOpen) {
        // H also opens the help window when it closes the new-symptoms window.
        Press(KeyCode::H);
    } else {
        return true;
    }
    nextPress = now + pressInterval;
    return true;
}

// Like a player who saves up for the next tool: first the tabs whose feature is on offer and not
// yet owned (bought with money, or with a rewarded ad when the money does not reach); only when no
// such unlock is waiting, the first affordable enhancement of an owned feature. After each purchase
// the tabs are read again from the first, so one visit may buy several things.
void AutoPlayer::Shop(double now) {
    UpgradesWindow* window = parts.upgradesWindow.Get();
    GameObject* panel = window ? window->window.Get() : nullptr;
    if (!panel) {
        shopDue = false;
        return;
    }
    if (shop == ShopStep::Closed) {
        shop = ShopStep::Opening;
        shopTab = 0;
        shopPass = ShopPass::Unlocks;
        saving = false;
        shopAdAsked = false;
        shopUntil = now + stepTimeout;
    }
    if (now < nextAction) return;
    const bool timedOut = now > shopUntil;
    const auto closeShop = [&] {
        shop = ShopStep::Closing;
        shopUntil = now + stepTimeout;
    };
    switch (shop) {
    case ShopStep::Closed:
        break;
    case ShopStep::Opening:
        if (panel->ActiveSelf()) {
            shop = ShopStep::ChoosingTab;
            shopUntil = now + stepTimeout;
            return;
        }
        if (timedOut) {
            shop = ShopStep::Closed;
            shopDue = false;
            return;
        }
        Press(KeyCode::U);
        nextAction = now + tapInterval;
        return;
    case ShopStep::ChoosingTab: {
        if (timedOut) {
            closeShop();
            return;
        }
        if (shopTab >= window->itemSlots.size()) {
            // Enhancements only when no tool is being saved for.
            if (shopPass == ShopPass::Unlocks && !saving) {
                shopPass = ShopPass::Enhancements;
                shopTab = 0;
            } else {
                closeShop();
            }
            return;
        }
        UpgradableItemSlot* tab = window->itemSlots[shopTab].Get();
        // A dark cover marks a feature not owned yet; its page tells whether it is on sale today
        // (a padlock only goes once some tab has been clicked).
        const bool owned = tab && !(tab->blackBg && tab->blackBg->ActiveSelf());
        if (!tab || (shopPass == ShopPass::Unlocks) == owned) {
            ++shopTab;
            return;
        }
        // The selected tab shows its selected background.
        if (tab->bg && tab->selectedBg && tab->bg->sprite == tab->selectedBg) {
            shop = ShopStep::ReadingPage;
            nextAction = now + tapInterval; // the page is built on the click
            return;
        }
        if (Tap(tab->GetComponent<Button>())) nextAction = now + tapInterval;
        return;
    }
    case ShopStep::ReadingPage:
        // A buy button the bot cannot reach (scrolled out of the page's view) is passed over in time,
        // as in every other step, so a long page never holds the day up.
        if (timedOut) {
            ++shopTab;
            shop = ShopStep::ChoosingTab;
            shopUntil = now + stepTimeout;
            return;
        }
        for (const auto& ref : window->currentUpgradeSlots) {
            UpgradeSlot* slot = ref.Get();
            if (!slot || slot->gameObject()->IsDestroying()) continue;
            Button* buy = slot->purchaseBtn.Get();
            if (!buy || !buy->gameObject()->ActiveInHierarchy()) continue;
            // A white price is one the money pays; the buy button shows either way.
            const Text* price = slot->cost.Get();
            const bool affordable = price && SameColor(price->color, UpgradeSlot::AFFORDABLE_COLOR);
            Button* ad = slot->watchAdBtn.Get();
            const bool byAd = !affordable && shopPass == ShopPass::Unlocks && !shopAdAsked && ad &&
                              ad->gameObject()->ActiveInHierarchy();
            if (!affordable) {
                if (shopPass == ShopPass::Unlocks) saving = true;
                if (!byAd) continue;
            }
            if (Tap(affordable ? buy : ad)) {
                shopAdAsked = shopAdAsked || byAd;
                buying = slot;
                shop = ShopStep::Buying;
                // An ad plays before it grants; if none was ready nothing happens and the bot moves on.
                shopUntil = now + (byAd ? adPatience : stepTimeout);
                nextAction = now + tapInterval;
            }
            return;
        }
        ++shopTab;
        shop = ShopStep::ChoosingTab;
        shopUntil = now + stepTimeout;
        return;
    case ShopStep::Buying: {
        UpgradeSlot* slot = buying.Get();
        const bool bought = slot && slot->unlockedText && slot->unlockedText->ActiveSelf();
        // A bought feature rebuilds its page, taking the slot with it; the money shows it anyway.
        if (bought || !slot || slot->gameObject()->IsDestroying()) {
            ++purchases;
            buying = nullptr;
            shopTab = 0;
            shopPass = ShopPass::Unlocks;
            saving = false;
            shop = ShopStep::ChoosingTab;
            shopUntil = now + stepTimeout;
        } else if (timedOut) {
            buying = nullptr;
            ++shopTab;
            shop = ShopStep::ChoosingTab;
            shopUntil = now + stepTimeout;
        }
        return;
    }
    case ShopStep::Closing:
        if (!panel->ActiveSelf() || timedOut) {
            if (panel->ActiveSelf()) Press(KeyCode::U);
            shop = ShopStep::Closed;
            shopDue = false;
            buying = nullptr;
            return;
        }
        if (Tap(window->closeButton.Get())) nextAction = now + tapInterval;
        return;
    }
}

// ---- the client ----------------------------------------------------------------------------

void AutoPlayer::Enter(Step next, double now) {
    step = next;
    stepSince = now;
    onTargetFrames = 0;
    dwell = 0;
    if (next != Step::ReadTool) sweepIndex = 0;
}

std::vector<Vector3> AutoPlayer::SweepPoints(int bodyRegion) const {
    std::vector<Vector3> out;
    const Xray* xray = parts.xray.Get();
    const ClientModel* m = model.Get();
    Camera* camera = parts.mainCamera.Get();
    const bool lampOn = xray && xray->InHands() && xray->purpleRays && xray->purpleRays->ActiveInHierarchy();
    if (!lampOn || !m || !camera) return out;
    const WoundsDrawer* drawer = (bodyRegion == 0 ? m->chestDrawer : m->legsDrawer).Get();
    if (!drawer) return out;
    const Vector3 eye = camera->transform()->Position();
    // Sight is blocked by anything but the client's own body.
    const Tollvane::Client* c = client.Get();
    const LayerMask sight(LayerMask::EVERYTHING & ~LayerMask::Of(c ? c->gameObject()->layer : -1).value);
    for (const auto& point : drawer->points) {
        const GameObject* spot = point.Get();
        if (!spot) continue;
        const Vector3 at = spot->transform()->Position();
        const Vector3 to = at - eye;
        const float distance = to.Magnitude();
        // Places the table hides are left out: nothing there can be seen.
        if (distance > 0 && !Physics::Raycast(eye, to / distance, distance, sight)) out.push_back(at);
    }
    return out;
}

void AutoPlayer::BeginExamination(Tollvane::Client* c, double now) {
    client = c;
    waiting = nullptr;
    GameObject* character = c->activeCharacter.Get();
    model = character ? character->GetComponent<ClientModel>() : nullptr;
    signs.clear();
    seenKinds.clear();
    verdictButton = nullptr;
    toggled = false;
    // The tools on the table now, in the order a player reaches for them.
    tools.clear();
    for (InteractObject* t : {static_cast<InteractObject*>(parts.xray.Get()),
                              static_cast<InteractObject*>(parts.termometer.Get()),
                              static_cast<InteractObject*>(parts.lungsScanner.Get())})
        if (t && t->gameObject()->ActiveInHierarchy()) tools.emplace_back(t);
    toolIndex = 0;
    // Marks of clients who have left are of no use any more.
    marks.erase(std::remove_if(marks.begin(), marks.end(), [](const Mark& m) { return !m.target; }),
                marks.end());
    Enter(Step::LookAtClient, now);
}

void AutoPlayer::NextTool(double now) {
    if (toolIndex < tools.size()) {
        region = 0;
        Enter(Step::ToTool, now);
    } else {
        DecideVerdict(now);
    }
}

void AutoPlayer::DecideVerdict(double now) {
    bool danger = false;
    for (const Sign& s : signs)
        danger = danger || s.dangerous;
    verdictButton = danger ? static_cast<InteractObject*>(parts.killButton.Get())
                           : static_cast<InteractObject*>(parts.passButton.Get());
    Verdict v;
    v.kill = danger;
    v.seen = seenKinds;
    verdicts.push_back(std::move(v));
    Enter(Step::ToVerdict, now);
}

InteractObject* AutoPlayer::InHand() const {
    for (InteractObject* t : {static_cast<InteractObject*>(parts.xray.Get()),
                              static_cast<InteractObject*>(parts.termometer.Get()),
                              static_cast<InteractObject*>(parts.lungsScanner.Get())})
        if (t && t->InHands()) return t;
    return nullptr;
}

void AutoPlayer::Examine(double now) {
    Tollvane::Client* c = client.Get();
    InteractObject* tool = toolIndex < tools.size() ? tools[toolIndex].Get() : nullptr;
    InteractObject* held = InHand();
    const bool examining = step != Step::Idle && step != Step::Rest;
    const bool handling = step == Step::GrabTool || step == Step::ToClient || step == Step::ReadTool;

    // Something is in hand that should not be (a press that landed late, a client who left): put it
    // down first, nothing else can be aimed at while it is held.
    if (held && step != Step::DropTool &&
        (!handling || held != tool || !c || c->State() != ClientState::Ready)) {
        dropping = held;
        Enter(Step::DropTool, now);
    } else if (examining && step != Step::DropTool && step != Step::PressVerdict &&
               (!c || c->State() != ClientState::Ready)) {
        Enter(Step::Rest, now); // the client left under the bot's eyes
    }
    if ((step == Step::Idle || step == Step::Rest) && waiting && waiting->State() == ClientState::Ready) {
        BeginExamination(waiting.Get(), now);
        c = client.Get();
        tool = toolIndex < tools.size() ? tools[toolIndex].Get() : nullptr;
    }
    const bool timedOut = now - stepSince > stepTimeout;

    switch (step) {
    case Step::Idle:
        LiftFinger();
        return;
    case Step::Rest:
        if (TurnTowards(RestPoint()) || timedOut) Enter(Step::Idle, now);
        return;
    case Step::LookAtClient: {
        ClientModel* m = model.Get();
        Renderer* head = m ? RendererOf(m->headMeshRenderer) : nullptr;
        if (!head) {
            NextTool(now);
            return;
        }
        if (TurnTowards(head->GetBounds().center)) {
            NoteHead();
            NextTool(now);
        } else if (timedOut) {
            NextTool(now); // never got a look at the face: the tools may still tell
        }
        return;
    }
    case Step::ToTool: {
        if (!tool) {
            ++toolIndex;
            NextTool(now);
            return;
        }
        const bool onIt = TurnTowards(ToolPoint(tool));
        const bool selected =
            Aimed() == tool && parts.actionBar && ActionShown(parts.actionBar->pickupButton);
        onTargetFrames = onIt && selected ? onTargetFrames + 1 : 0;
        if (onTargetFrames >= STEADY_FRAMES && now >= nextAction) {
            Press(KeyCode::F);
            nextAction = now + tapInterval;
            Enter(Step::GrabTool, now);
        } else if (timedOut) {
            ++toolIndex; // out of reach: judge without it
            NextTool(now);
        }
        return;
    }
    case Step::GrabTool:
        if (held == tool && tool) {
            if (Termometer* t = dynamic_cast<Termometer*>(tool)) {
                // Just picked up, the display shows its dashes in the normal colours.
                if (t->temperatureText) normalTemperature = t->temperatureText->color;
                if (t->pulseText) normalPulse = t->pulseText->color;
            }
            Enter(Step::ToClient, now);
        } else if (now - stepSince > tapInterval * 4) {
            Enter(Step::ToTool, now); // the press went nowhere: aim again
        }
        return;
    case Step::ToClient:
    case Step::ReadTool: {
        ClientModel* m = model.Get();
        if (!m) {
            dropping = tool;
            Enter(Step::DropTool, now);
            return;
        }
        Renderer* skin = RendererOf(region == 0 ? m->chestMeshRenderer : m->legsMeshRenderer);
        Renderer* ultraviolet =
            RendererOf(region == 0 ? m->chestUltravioletMeshRenderer : m->legsUltravioletMeshRenderer);
        Vector3 target = skin ? skin->GetBounds().center : c->transform()->Position() + Vector3{0, 1.2f, 0};
        // The table hides the lower legs: the circle goes on the thighs, where it can be seen.
        if (skin && region == 1) target.y = Mathf::Lerp(skin->GetBounds().center.y, skin->GetBounds().Max().y, 0.6f);
        // With the lamp on, faint marks only show close up: the circle sweeps over every place a
        // mark can be on the region, one after the other.
        const std::vector<Vector3> sweep = step == Step::ReadTool ? SweepPoints(region) : std::vector<Vector3>{};
        if (sweepIndex < sweep.size()) target = sweep[sweepIndex];
        const bool onIt = TurnTowards(target);
        if (step == Step::ToClient) {
            if (onIt) {
                Enter(Step::ReadTool, now);
            } else if (timedOut) {
                dropping = tool;
                Enter(Step::DropTool, now);
            }
            return;
        }
        if (ReadTool(tool, skin, ultraviolet, onIt, sweep.size(), now)) {
            if (dynamic_cast<Xray*>(tool) && region == 0) {
                region = 1; // then the legs
                sweepIndex = 0;
                Enter(Step::ToClient, now);
            } else {
                dropping = tool;
                Enter(Step::DropTool, now);
            }
        }
        return;
    }
    case Step::DropTool:
        LiftFinger();
        if (!held) {
            if (dropping && dropping.Get() == tool) ++toolIndex;
            dropping = nullptr;
            if (c && c->State() == ClientState::Ready && client)
                NextTool(now);
            else
                Enter(Step::Rest, now);
            return;
        }
        if (now >= nextAction && parts.actionBar && ActionShown(parts.actionBar->dropButton)) {
            Press(KeyCode::F);
            nextAction = now + tapInterval;
        }
        return;
    case Step::ToVerdict: {
        InteractObject* button = verdictButton.Get();
        if (!button) {
            Enter(Step::Rest, now);
            return;
        }
        const bool onIt = TurnTowards(ToolPoint(button));
        const bool selected = Aimed() == button && parts.actionBar && ActionShown(parts.actionBar->useButton);
        onTargetFrames = onIt && selected ? onTargetFrames + 1 : 0;
        if (onTargetFrames >= STEADY_FRAMES && now >= nextAction) {
            Press(KeyCode::F);
            nextAction = now + tapInterval;
            Enter(Step::PressVerdict, now);
        }
        return;
    }
    case Step::PressVerdict:
        if (!c || c->State() != ClientState::Ready) {
            client = nullptr;
            Enter(Step::Rest, now);
        } else if (now - stepSince > tapInterval * 4) {
            Enter(Step::ToVerdict, now);
        }
        return;
    }
}

bool AutoPlayer::ReadTool(InteractObject* tool, Renderer* skin, Renderer* ultraviolet, bool onTarget,
                          size_t sweepPoints, double now) {
    const bool giveUp = now - stepSince > readingTimeout;
    if (Xray* xray = dynamic_cast<Xray*>(tool)) {
        // The lamp: T while the toggle button shows and the purple beam does not.
        const bool lampOffered = parts.actionBar && ActionShown(parts.actionBar->toggleButton);
        const bool purple = xray->purpleRays && xray->purpleRays->ActiveInHierarchy();
        if (lampOffered && !purple && !giveUp) {
            if (!toggled && now >= nextAction) {
                Press(KeyCode::T);
                toggled = true;
                nextAction = now + tapInterval;
            }
            return false;
        }
        if (CircleOn(skin)) {
            NoteRegion(skin, ultraviolet);
            if (onTarget) dwell += Time::DeltaTime();
        }
        if (giveUp) return true;
        if (sweepIndex < sweepPoints) {
            if (dwell < sweepDwell) return false;
            dwell = 0;
            stepSince = now; // each place of the sweep has its own time
            return ++sweepIndex >= sweepPoints;
        }
        return dwell >= xrayDwell;
    }
    if (auto* t = dynamic_cast<Termometer*>(tool)) {
        const bool pulseShown = t->pulseText && !t->pulseText->text.empty();
        if (IsReading(t->temperatureText.Get()) && (!pulseShown || IsReading(t->pulseText.Get()))) {
            NoteTermometer();
            return true;
        }
        return giveUp;
    }
    if (dynamic_cast<LungsScanner*>(tool)) {
        // A look at the lungs for a moment, as a person studies the display.
        if (!NoteLungs()) {
            dwell = 0;
            return giveUp;
        }
        dwell += Time::DeltaTime();
        return dwell >= lungsDwell || giveUp;
    }
    return true;
}

// ---- turning -------------------------------------------------------------------------------

bool AutoPlayer::TurnTowards(Vector3 point) {
    Camera* camera = parts.mainCamera.Get();
    PlayerMovement* player = parts.player.Get();
    if (!camera || !player) return true; // nothing to turn: take the view as it is
    Transform* eye = camera->transform();
    float wantYaw, wantPitch, yaw, pitch;
    Angles(point - eye->Position(), wantYaw, wantPitch);
    Angles(eye->Forward(), yaw, pitch);
    const float dYaw = Mathf::WrapAngle(wantYaw - yaw);
    const float dPitch = wantPitch - pitch;
    const float error = std::sqrt(dYaw * dYaw + dPitch * dPitch);
    if (error <= aimTolerance) {
        LiftFinger();
        return true;
    }
    const float dt = Time::DeltaTime();
    const float gain = player->mobileControl.rotationSensivity * 2 * dt; // degrees per pixel
    if (dt <= 0 || gain <= 0) return false;
    // A bounded turn a frame, straight at the target; the last step lands on it.
    const float turn = std::min(error, maxTurnSpeed * dt);
    const float k = turn / error;
    // The touch scheme adds the finger's x movement to the yaw and takes its y movement off the pitch.
    Drag({dYaw * k / gain, -dPitch * k / gain});
    return false;
}

void AutoPlayer::Drag(Vector2 delta) {
    switch (finger) {
    case FingerState::Lifting:
        if (FingerOnScreen(LOOK_FINGER)) return;
        finger = FingerState::Up;
        [[fallthrough]];
    case FingerState::Up: {
        Vector2 spot;
        if (!FindFreeSpot(delta, spot)) return;
        InputDriver::TouchBegin(LOOK_FINGER, spot);
        fingerAt = spot;
        finger = FingerState::Placing;
        fingerWait = 0;
        return;
    }
    case FingerState::Placing:
        if (!FingerOnScreen(LOOK_FINGER)) {
            // The platform took the touch away before it showed (the app lost focus): start over.
            if (++fingerWait > FINGER_PATIENCE) finger = FingerState::Up;
            return;
        }
        finger = FingerState::Down;
        [[fallthrough]];
    case FingerState::Down: {
        if (!FingerOnScreen(LOOK_FINGER)) {
            finger = FingerState::Up; // cancelled from outside
            return;
        }
        const Vector2 next = fingerAt + delta;
        if (!IsFreeSpot(next)) {
            // Out of room: lift the finger and put it down again where there is some.
            LiftFinger();
            return;
        }
        InputDriver::TouchMove(LOOK_FINGER, next);
        fingerAt = next;
        return;
    }
    }
}

void AutoPlayer::LiftFinger() {
    if (finger == FingerState::Placing || finger == FingerState::Down) {
        InputDriver::TouchEnd(LOOK_FINGER);
        finger = FingerState::Lifting;
    } else if (finger == FingerState::Lifting && !FingerOnScreen(LOOK_FINGER)) {
        finger = FingerState::Up;
    }
}

bool AutoPlayer::FingerOnScreen(int fingerId) const {
    const int count = Input::TouchCount();
    for (int i = 0; i < count; ++i)
        if (Input::GetTouch(i).fingerId == fingerId) return true;
    return false;
}

bool AutoPlayer::IsFreeSpot(Vector2 p) const {
    const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    if (p.x < EDGE_MARGIN || p.y < EDGE_MARGIN || p.x > w - EDGE_MARGIN || p.y > h - EDGE_MARGIN)
        return false;
    // A finger on an interface element would press it (and the joystick would walk).
    return !EventSystem::IsPointerOverUI(world(), p);
}

bool AutoPlayer::FindFreeSpot(Vector2 away, Vector2& spot) const {
    const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    const Vector2 middle{w * 0.5f, h * 0.5f};
    const float length = std::sqrt(away.x * away.x + away.y * away.y);
    const float reach = std::min(w, h) * 0.3f;
    const Vector2 dir = length > 0 ? Vector2{away.x / length, away.y / length} : Vector2{0, 0};
    // A spot is good when the drag from it has room too: a finger just beside the joystick or a
    // button would be lifted at its first move, and put down at the same place again.
    const auto roomy = [&](Vector2 p) {
        for (float t : {0.0f, 0.1f, 0.5f, 1.0f})
            if (!IsFreeSpot({p.x + dir.x * reach * t, p.y + dir.y * reach * t})) return false;
        return true;
    };
    // Put the finger down on the far side of the middle from where it will go, to have room.
    static constexpr float OFFSETS[][2] = {{0, 0},          {0.15f, 0.1f}, {-0.15f, 0.1f}, {0.15f, -0.1f},
                                           {-0.15f, -0.1f}, {0.3f, 0},     {0, 0.25f},     {0.3f, 0.25f}};
    if (length > 0) {
        const Vector2 back{middle.x - dir.x * reach, middle.y - dir.y * reach};
        if (roomy(back)) {
            spot = back;
            return true;
        }
    }
    for (const auto& o : OFFSETS) {
        const Vector2 p{middle.x + o[0] * w, middle.y + o[1] * h};
        if (roomy(p)) {
            spot = p;
            return true;
        }
    }
    // Crowded: any free spot, for a short drag.
    for (const auto& o : OFFSETS) {
        const Vector2 p{middle.x + o[0] * w, middle.y + o[1] * h};
        if (IsFreeSpot(p) && IsFreeSpot({p.x + dir.x, p.y + dir.y})) {
            spot = p;
            return true;
        }
    }
    return false;
}

// ---- pressing ------------------------------------------------------------------------------

void AutoPlayer::Press(KeyCode key) {
    InputDriver::KeyDown(key);
    InputDriver::KeyUp(key);
}

bool AutoPlayer::Tap(const Button* button) {
    if (!button || !button->gameObject()->ActiveInHierarchy() || !button->IsInteractable()) return false;
    const RectTransform* rect = button->gameObject()->GetComponent<RectTransform>();
    if (!rect) return false;
    const Vector2 point = Center(rect->GetScreenRect());
    // Only what is on top at that point takes the tap.
    const Graphic* top = EventSystem::Raycast(world(), point);
    if (!top || !top->transform()->IsChildOf(button->transform())) return false;
    if (FingerOnScreen(TAP_FINGER)) return false;
    InputDriver::TouchBegin(TAP_FINGER, point);
    InputDriver::TouchEnd(TAP_FINGER);
    return true;
}

// ---- seeing --------------------------------------------------------------------------------

void AutoPlayer::WatchPainter() {
    for (const DecalRequest& r : DecalPainter::Pending()) {
        if (r.id <= lastMarkSeen) continue;
        lastMarkSeen = r.id;
        marks.push_back(Mark{r.id, r.target, r.texture});
    }
}

bool AutoPlayer::MarkDone(const Mark& mark, const GameObject* on) const {
    const GameObject* target = mark.target.Get();
    if (!target || !on || !on->transform()->IsChildOf(target->transform())) return false;
    return DecalPainter::State(mark.id) == DecalState::Done;
}

void AutoPlayer::NoteHead() {
    ClientModel* m = model.Get();
    if (!m) return;
    if (Renderer* head = RendererOf(m->headMeshRenderer)) {
        // The eyes: the picture of the first eye material.
        for (const MaterialPtr& material : head->SharedMaterials()) {
            if (!material || !NameMarksEye(material->name)) continue;
            NoteTexture(material->MainTexture().get());
            break;
        }
        // Marks painted on the face (nose and mouth).
        for (const Mark& mark : marks)
            if (MarkDone(mark, head->gameObject())) NoteTexture(mark.texture.get());
    }
    // The skin's tint.
    const Renderer* body = RendererOf(m->chestMeshRenderer);
    const MaterialPtr skin = body ? body->SharedMaterial() : nullptr;
    if (!skin || !parts.symptomGuide) return;
    const Color tint = skin->GetColor(ClientModel::SKIN_COLOR_PARAMETER);
    for (const SymptomConfig& s : parts.symptomGuide->symptoms)
        if (s.HasSkinColor() && SameColor(s.skinColor, tint)) Note(s);
}

bool AutoPlayer::CircleOn(const Renderer* region) const {
    Camera* camera = parts.mainCamera.Get();
    if (!region || !camera) return false;
    const float radius = Shader::GetGlobalFloat(Xray::SCAN_RADIUS);
    if (radius <= 0) return false;
    const Vector4 c = Shader::GetGlobalVector(Xray::SCAN_CENTER);
    const Vector3 eye = camera->transform()->Position();
    const Vector3 through = (Vector3{c.x, c.y, c.z} - eye).Normalized();
    // The circle shows what lies behind it along the view, within its radius.
    Bounds box = region->GetBounds();
    box.Expand(radius);
    return box.IntersectRay(Ray{eye, through});
}

void AutoPlayer::NoteRegion(Renderer* skin, Renderer* ultraviolet) {
    for (const Mark& mark : marks) {
        if (skin && MarkDone(mark, skin->gameObject())) NoteTexture(mark.texture.get());
        // The ultraviolet layer shows only while the lamp is on.
        if (ultraviolet && ultraviolet->gameObject()->ActiveInHierarchy() &&
            MarkDone(mark, ultraviolet->gameObject()))
            NoteTexture(mark.texture.get());
    }
}

void AutoPlayer::NoteTermometer() {
    Termometer* t = parts.termometer.Get();
    if (!t) return;
    // A reading in another colour than the dashes had is a warning.
    if (t->temperatureText && !SameColor(t->temperatureText->color, normalTemperature))
        NoteKind(Symptom::fever, true);
    if (t->pulseText && IsReading(t->pulseText.Get()) && !SameColor(t->pulseText->color, normalPulse))
        NoteKind(Symptom::low_pulse, true);
}

bool AutoPlayer::NoteLungs() {
    LungsScanner* scanner = parts.lungsScanner.Get();
    Tollvane::Client* c = client.Get();
    if (!scanner || !c) return false;
    GameObject* lungs = scanner->lungs.Get();
    if (!lungs || !lungs->ActiveInHierarchy() || !lungs->transform()->IsChildOf(c->transform())) return false;
    const MeshRenderer* screen = scanner->display.Get();
    const MaterialPtr lit = screen ? screen->SharedMaterial() : nullptr;
    if (lit && lit->GetFloat(LungsScanner::OPACITY) <= 0) return false;
    const Renderer* r = lungs->GetComponent<Renderer>();
    const MaterialPtr material = r ? r->SharedMaterial() : nullptr;
    if (material) NoteTexture(material->MainTexture().get());
    return true;
}

void AutoPlayer::NoteTexture(const Texture* texture) {
    if (!texture || !parts.symptomGuide) return;
    for (const SymptomConfig& s : parts.symptomGuide->symptoms) {
        if (s.decal.get() == texture || s.eye.get() == texture || s.nose.get() == texture ||
            s.mouth.get() == texture) {
            Note(s);
            return;
        }
    }
}

void AutoPlayer::NoteKind(Symptom kind, bool fallbackDangerous) {
    if (parts.symptomGuide)
        for (const SymptomConfig& s : parts.symptomGuide->symptoms)
            if (s.symptom == kind) {
                Note(s);
                return;
            }
    signs.push_back({kind, fallbackDangerous});
    seenKinds.push_back(kind);
}

void AutoPlayer::Note(const SymptomConfig& config) {
    for (const Sign& s : signs)
        if (s.kind == config.symptom) return;
    signs.push_back({config.symptom, !config.isSafe});
    seenKinds.push_back(config.symptom);
}

// ---- where things are ----------------------------------------------------------------------

InteractObject* AutoPlayer::Aimed() const {
    InteractManager* manager = parts.interactManager.Get();
    if (!manager) return nullptr;
    ObjectRaycaster* aim = manager->objectRaycaster.Get();
    return aim ? aim->interactObject.Get() : nullptr;
}

bool AutoPlayer::ActionShown(const Ref<Button>& button) const {
    return button && button->gameObject()->ActiveInHierarchy();
}

Vector3 AutoPlayer::ToolPoint(const InteractObject* tool) const {
    if (const Collider* collider = tool->GetComponent<Collider>(); collider && collider->Enabled())
        return collider->WorldBounds().center;
    return tool->transform()->Position();
}

Vector3 AutoPlayer::RestPoint() const {
    // Over the table at the checkpoint, head high: the aim finds nothing there.
    QueueManager* queue = parts.queue.Get();
    Transform* checkpoint = queue ? queue->checkPoint.Get() : nullptr;
    const Vector3 base = checkpoint ? checkpoint->Position() : Vector3{0, 0, 2.4f};
    return base + Vector3{0, 1.6f, 0};
}
