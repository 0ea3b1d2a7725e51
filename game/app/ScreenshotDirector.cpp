#include "game/app/ScreenshotDirector.h"

#include <algorithm>

#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/DecalPainter.h"
#include "engine/render/Shader.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/render/Screenshot.h"
#include "engine/services/Services.h"
#include "game/checkpoint/FinishScreen.h"
#include "game/checkpoint/QueueManager.h"
#include "game/clients/Client.h"
#include "game/clients/ClientModel.h"
#include "game/clients/Health.h"
#include "game/economy/UpgradesWindow.h"
#include "game/interaction/LungsScanner.h"
#include "game/interaction/Xray.h"
#include "game/ui/FirstDayGuide.h"
#include "game/ui/HelpWindow.h"
#include "game/ui/PauseMenu.h"
#include "game/ui/SettingsWindow.h"
#include "game/ui/StartScreen.h"

using namespace engine;

namespace {
enum ShotIndex {
    START,
    CLIENT,
    XRAY,
    ULTRAVIOLET,
    LUNGS,
    RESULTS_1,
    RESULTS_2,
    RESULTS_3,
    UPGRADES,
    ADVERTISEMENT,
    CONSENT,
    NEW_SYMPTOMS,
    HELP,
    GUIDE,
    PAUSE,
    SETTINGS,
    RESET,
    COUNT
};
const char* const NAMES[COUNT] = {"start_screen",    "client_ready",  "xray",          "ultraviolet",
                                  "lungs",           "results_1",     "results_2",     "results_3",
                                  "upgrades_window", "advertisement", "consent_dialog", "new_symptoms",
                                  "help_window",     "first_day_guide", "pause_menu", "settings",
                                  "reset_confirmation"};

bool Active(const Ref<GameObject>& go) { return go && go->ActiveInHierarchy(); }
bool HasUltravioletMarks(Tollvane::Client* client) {
    const Health* health = client ? client->Health() : nullptr;
    if (!health) return false;
    for (const SymptomConfig* s : *health->Symptomes())
        if (s && (s->symptom == Symptom::fluorodermis || s->symptom == Symptom::hemotoxinZ)) return true;
    return false;
}
// Whether the see-through circle is where the camera sees it: on screen, and nothing (such as the
// table in front of a client's legs) between the eye and its centre.
bool ScanInSight() {
    Camera* camera = Camera::Main();
    if (!camera) return false;
    const Vector4 c = Shader::GetGlobalVector(Xray::SCAN_CENTER);
    const Vector3 centre{c.x, c.y, c.z};
    const Vector3 view = camera->WorldToViewportPoint(centre);
    if (view.z <= 0 || view.x < 0.1f || view.x > 0.9f || view.y < 0.1f || view.y > 0.9f) return false;
    const Vector3 eye = camera->transform()->Position();
    const float distance = (centre - eye).Magnitude();
    const float radius = Shader::GetGlobalFloat(Xray::SCAN_RADIUS);
    return distance > radius && !Physics::Raycast(eye, (centre - eye) / distance, distance - radius);
}
bool Popped(const Button* b) {
    return b && b->gameObject()->ActiveInHierarchy() && b->transform()->LocalScale().x > 0.99f;
}
} // namespace

void ScreenshotDirector::Start() {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) Log::Error("screenshots: cannot create " + folder.string() + ": " + ec.message());
    for (const char* n : NAMES) shots.push_back({n});
}

void ScreenshotDirector::Consider(Shot& shot, bool showing, float settleSeconds) {
    if (shot.done) return;
    if (!showing) {
        shot.shownFor = 0;
        return;
    }
    shot.shownFor += Time::UnscaledDeltaTime();
    if (shot.shownFor < settleSeconds) return;
    shot.done = true;
    if (Screenshot::Request(folder / (shot.name + ".png"))) taken.push_back(shot.name);
}

// Remembers where each mark the painter is asked for lies on its target, to find it again after the
// client has walked.
void ScreenshotDirector::WatchPainter() {
    for (const DecalRequest& r : DecalPainter::Pending()) {
        if (r.id <= lastMarkSeen) continue;
        lastMarkSeen = r.id;
        const GameObject* target = r.target.Get();
        if (target) marks.push_back({r.id, r.target, target->transform()->InverseTransformPoint(r.position)});
    }
    marks.erase(std::remove_if(marks.begin(), marks.end(), [](const Mark& m) { return !m.target; }), marks.end());
}

// Whether a painted mark of `client`'s ultraviolet layers lies inside the see-through circle as the
// camera sees it.
bool ScreenshotDirector::UltravioletMarkInCircle(Tollvane::Client* client) const {
    Camera* camera = Camera::Main();
    GameObject* character = client ? client->activeCharacter.Get() : nullptr;
    const ClientModel* model = character ? character->GetComponent<ClientModel>() : nullptr;
    if (!camera || !model) return false;
    const Vector4 c = Shader::GetGlobalVector(Xray::SCAN_CENTER);
    const Vector3 eye = camera->transform()->Position();
    const Vector3 centre{c.x, c.y, c.z};
    const Vector3 view = (centre - eye).Normalized();
    const float radius = Shader::GetGlobalFloat(Xray::SCAN_RADIUS);
    for (const Mark& mark : marks) {
        const GameObject* target = mark.target.Get();
        const bool onLayer = target && ((model->chestUltravioletMeshRenderer &&
                                         target == model->chestUltravioletMeshRenderer->gameObject()) ||
                                        (model->legsUltravioletMeshRenderer &&
                                         target == model->legsUltravioletMeshRenderer->gameObject()));
        if (!onLayer || !target->ActiveInHierarchy() || DecalPainter::State(mark.id) != DecalState::Done) continue;
        // Off the line of sight through the circle's centre by less than most of its radius.
        const Vector3 d = target->transform()->TransformPoint(mark.local) - eye;
        const float along = Vector3::Dot(d, view);
        if ((d - view * along).Magnitude() < radius * 0.8f) return true;
    }
    return false;
}

void ScreenshotDirector::LateUpdate() {
    WatchPainter();
    // The services' own screens cover the game's: a game screen under them waits.
    IAdsService& ads = Services::Ads();
    const bool adShowing = ads.Overlay() != nullptr;
    const bool consentShowing = ads.ConsentDialog() != nullptr;
    const bool uncovered = !adShowing && !consentShowing && !Services::StoreReview().Dialog();
    Consider(shots[ADVERTISEMENT], adShowing, 1.0f);
    Consider(shots[CONSENT], consentShowing && !adShowing, 1.0f);

    StartScreen* start = parts.startScreen.Get();
    Consider(shots[START], uncovered && start && StartScreen::IsActive() && !Active(parts.loadingScreen), settle);
    const bool newSymptoms = start && Active(start->newSymptomsWindow);
    Consider(shots[NEW_SYMPTOMS], uncovered && newSymptoms, 0.3f);
    UI::HelpWindow* help = parts.helpWindow.Get();
    Consider(shots[HELP], uncovered && help && help->IsVisible(), 0.3f);
    // A player who has just read the day's new kinds looks them up: the first time the window
    // closes, the help control is tapped once (the player closes help again as from any window).
    if (newSymptomsSeen && !newSymptoms && !helpAsked && help && uncovered) {
        helpAsked = true;
        if (Button* open = help->helpButton.Get(); open && Popped(open)) open->Press();
    }
    newSymptomsSeen = newSymptoms;

    QueueManager* queue = parts.queue.Get();
    Tollvane::Client* client = queue ? queue->currentClient.Get() : nullptr;
    bool ready = client && client->State() == ClientState::Ready;
    Xray* xray = world().FindFirstObjectOfType<Xray>();
    LungsScanner* lungs = world().FindFirstObjectOfType<LungsScanner>();
    bool toolHeld = (xray && xray->InHands()) || (lungs && lungs->InHands());
    ready = ready && uncovered;
    Consider(shots[CLIENT], ready && !toolHeld && !FinishScreen::IsActive(), 0.5f);

    bool scanning = xray && xray->InHands() && Shader::GetGlobalFloat("_ScanRadius") > 0 && ScanInSight();
    Consider(shots[XRAY], ready && scanning && !(xray->currentMode == XRayMode::Ultraviolet && xray->IsUltravioletUnlocked()), 0.3f);
    // The ultraviolet shot waits for a client that carries marks only the lamp shows.
    bool ultraviolet = xray && xray->currentMode == XRayMode::Ultraviolet && xray->IsUltravioletUnlocked();
    Consider(shots[ULTRAVIOLET], ready && scanning && ultraviolet && HasUltravioletMarks(client) && UltravioletMarkInCircle(client),
             0.15f);

    Consider(shots[LUNGS], ready && lungs && lungs->InHands() && lungs->lungs, 0.5f);

    FinishScreen* finish = parts.finishScreen.Get();
    // The results of a finished day: its cards are in, and nothing covers the screen.
    bool results = uncovered && finish && FinishScreen::IsActive() && queue && !queue->clientCards.empty() &&
                   !Active(parts.loadingScreen);
    // A stage is complete once its continue button has popped up.
    bool firstDone = results && Active(finish->firstScreen) && Popped(finish->continueButton.Get());
    bool secondDone = results && Active(finish->secondScreen) && Popped(finish->continueButton.Get());
    bool rewardDone = results && Active(finish->rewardScreen) && Popped(finish->lastContinueButton.Get());
    Consider(shots[RESULTS_1], firstDone, 0);
    Consider(shots[RESULTS_2], secondDone, 0);
    Consider(shots[RESULTS_3], rewardDone, 0);

    UpgradesWindow* window = world().FindFirstObjectOfType<UpgradesWindow>(true);
    Consider(shots[UPGRADES], uncovered && window && Active(window->window), 0.6f);

    FirstDayGuide* guide = parts.guide.Get();
    Consider(shots[GUIDE], uncovered && guide && Active(guide->content), 0.3f);
    TourPauseMenu(uncovered);
}

// Once the day's title has been taken, pauses on it and walks the menu: the menu with the day's
// summary, the settings, the reset's question; then cancels and resumes.
void ScreenshotDirector::TourPauseMenu(bool uncovered) {
    PauseMenu* pause = parts.pauseMenu.Get();
    SettingsWindow* settings = pause ? pause->settingsWindow.Get() : nullptr;
    if (!settings || pauseTour > 3) return;
    if (pauseTour == 0) {
        if (!shots[START].done || !StartScreen::IsActive() || !uncovered) return;
        // The title's shot is taken as the frame it was asked in is drawn: a menu opened now, after
        // the interface's layout has run for that frame, would be drawn into it half laid out.
        if (!startShotDrawn) {
            startShotDrawn = true;
            return;
        }
        pause->Open();
        pauseTour = 1;
    }
    Shot& shot = shots[PAUSE + pauseTour - 1];
    if (!shot.done) {
        Consider(shot, uncovered && PauseMenu::IsOpen(), 0.3f);
        return; // the shot is taken as this frame is drawn: the next step waits for the next frame
    }
    if (pauseTour == 1) {
        pause->OpenSettings();
    } else if (pauseTour == 2) {
        if (Button* reset = settings->resetButton.Get()) reset->Press();
    } else {
        settings->Back();
        pause->Resume();
    }
    ++pauseTour;
}
