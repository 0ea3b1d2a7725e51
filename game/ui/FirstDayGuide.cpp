/*
 * Runs the guide as a state machine over Step. Start arms it by moving from Off to Waiting and
 * subscribing to the event bus; bus events then drive the client, pickup, drop and verdict steps,
 * while Update polls the X-ray circle for the two sweeps and runs the timers. Enter makes the
 * moves between visible steps, setting the texts and the answer timer together. What the guide
 * wants shown (visible) is kept apart from what is on screen, which Place settles each frame.
 */
#include "game/ui/FirstDayGuide.h"

#include <cmath>

#include "engine/app/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Shader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/clients/Client.h"
#include "game/core/Events.h"
#include "game/core/GameManager.h"
#include "game/core/GlobalEventManager.h"
#include "game/interaction/Xray.h"
#include "game/ui/LocalizationManager.h"
#include "game/ui/WindowStack.h"

using namespace engine;

void FirstDayGuide::Start() {
    if (skipButton) skipButton->onClick.AddListener(this, [this] { Skip(); });
    // An answer is translated only while one is showing; otherwise a language change would bring
    // back one that has expired.
    LocalizationManager::LanguageChanged().AddListener(this, [this] {
        if (stepText) stepText->text = StepText(step);
        if (answerText && !answerText->text.empty()) answerText->text = LocalizationManager::GetLocalization("guideAnswer");
    });
    Show(false);
    // Returning here leaves step at Off and nothing subscribed, so Skip and OnDestroy do nothing
    // and Update only keeps the content hidden.
    if (!enabled || PlayerPrefs::HasKey(FIRST_DAY_GUIDE_KEY) || GameManager::GameProgress().Day() != 1) return;
    step = Step::Waiting;
    auto& bus = GlobalEventManager::Get();
    bus.GetEvent<OnClientReadyEvent>().Subscribe<&FirstDayGuide::OnClientReady>(this);
    bus.GetEvent<OnClientCheckedEvent>().Subscribe<&FirstDayGuide::OnClientChecked>(this);
    bus.GetEvent<OnItemPickupEvent>().Subscribe<&FirstDayGuide::OnItemPickup>(this);
    bus.GetEvent<OnItemDropEvent>().Subscribe<&FirstDayGuide::OnItemDrop>(this);
    subscribed = true;
}

void FirstDayGuide::OnDestroy() {
    if (!subscribed) return;
    auto& bus = GlobalEventManager::Get();
    bus.GetEvent<OnClientReadyEvent>().Unsubscribe<&FirstDayGuide::OnClientReady>(this);
    bus.GetEvent<OnClientCheckedEvent>().Unsubscribe<&FirstDayGuide::OnClientChecked>(this);
    bus.GetEvent<OnItemPickupEvent>().Unsubscribe<&FirstDayGuide::OnItemPickup>(this);
    bus.GetEvent<OnItemDropEvent>().Unsubscribe<&FirstDayGuide::OnItemDrop>(this);
    subscribed = false;
}

void FirstDayGuide::Show(bool shown) {
    visible = shown;
    Place();
}

// Called each frame because windows and yieldTo screens come and go without notice here. It leaves
// visible alone, so the guide returns by itself once they close.
void FirstDayGuide::Place() {
    // A prompt of the booth: it stands back while a window or screen is up.
    bool shown = visible && !UI::WindowStack::AnyOpen();
    for (const Ref<GameObject>& other : yieldTo)
        if (other && other->ActiveInHierarchy()) shown = false;
    if (content && content->ActiveSelf() != shown) content->SetActive(shown);
}

std::string FirstDayGuide::StepText(Step s) const {
    const bool touch = Application::IsMobilePlatform();
    const char* key = "";
    switch (s) {
    case Step::TakeXray:
        key = touch ? "guideTakeXrayTouch" : "guideTakeXray";
        break;
    case Step::SweepChest:
        key = "guideChest";
        break;
    case Step::SweepLegs:
        key = "guideLegs";
        break;
    case Step::PutDown:
        key = touch ? "guidePutDownTouch" : "guidePutDown";
        break;
    case Step::Verdict:
        key = touch ? "guideVerdictTouch" : "guideVerdict";
        break;
    case Step::Done:
        key = "guideDone";
        break;
    default:
        return "";
    }
    return LocalizationManager::GetLocalization(key);
}

// An answerUntil of 0 means no answer is pending; entering without an answer also cancels the
// previous step's timer.
void FirstDayGuide::Enter(Step next, bool answered) {
    step = next;
    if (stepText) stepText->text = StepText(next);
    if (answerText) answerText->text = answered ? LocalizationManager::GetLocalization("guideAnswer") : "";
    answerUntil = answered ? Time::UnscaledTime() + answerSeconds : 0;
    Show(true);
}

// Only the first ready client is followed: step leaves Waiting here, so later ones are ignored.
void FirstDayGuide::OnClientReady(Tollvane::Client* c) {
    if (step != Step::Waiting) return;
    client = c;
    Enter(Step::TakeXray, false);
}

void FirstDayGuide::OnItemPickup(InteractObject* item) {
    if (step == Step::TakeXray && item && item == xray.Get()) Enter(Step::SweepChest, true);
}

// An early drop during the leg sweep also goes back to TakeXray, so the chest has to be swept
// again.
void FirstDayGuide::OnItemDrop(std::nullptr_t) {
    if (step == Step::PutDown)
        Enter(Step::Verdict, true);
    else if (step == Step::SweepChest || step == Step::SweepLegs)
        Enter(Step::TakeXray, false); // put down too early: take it again
}

// Done is excluded so that a later client's verdict cannot push hideAt further. The answer is
// shown only if the verdict was the step being asked for.
void FirstDayGuide::OnClientChecked(Tollvane::Client*) {
    if (step == Step::Off || step == Step::Waiting || step == Step::Done) return;
    Enter(Step::Done, step == Step::Verdict);
    Finish();
    hideAt = Time::UnscaledTime() + doneSeconds;
}

void FirstDayGuide::Skip() {
    if (step == Step::Off) return;
    Finish();
    Show(false);
    step = Step::Off;
}

void FirstDayGuide::Finish() {
    PlayerPrefs::SetInt(FIRST_DAY_GUIDE_KEY, 1);
    PlayerPrefs::Save();
}

void FirstDayGuide::Update() {
    Place();
    const double now = Time::UnscaledTime();
    if (answerUntil > 0 && now >= answerUntil) {
        answerUntil = 0;
        if (answerText) answerText->text = "";
    }
    if (step == Step::Done) {
        if (now >= hideAt) {
            Show(false);
            step = Step::Off;
        }
        return;
    }
    if (step != Step::SweepChest && step != Step::SweepLegs) return;
    // Where the held X-ray's circle falls (its radius is 0 while it points at nothing).
    Tollvane::Client* c = client.Get();
    if (!c || Shader::GetGlobalFloat(Xray::SCAN_RADIUS) <= 0) return;
    const Vector4 at = Shader::GetGlobalVector(Xray::SCAN_CENTER);
    const Vector3 feet = c->transform()->Position();
    // Distance on the ground plane only: offsets of 0.3 and 0.4 give 0.5, inside the initial reach
    // of 0.6.
    const float dx = at.x - feet.x, dz = at.z - feet.z;
    if (std::sqrt(dx * dx + dz * dz) > reach) return;
    // With the initial bands, 1.2 above the feet counts as chest and 0.5 as legs, while 0.9 falls
    // in the gap and advances neither, so the circle has to move between the two sweeps.
    const float height = at.y - feet.y;
    if (step == Step::SweepChest && height >= chestLow && height <= chestHigh) Enter(Step::SweepLegs, true);
    else if (step == Step::SweepLegs && height >= legsLow && height <= legsHigh) Enter(Step::PutDown, true);
}
