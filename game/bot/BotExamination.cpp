/*
 * Examines one client at a time as a state machine driven by Examine once a frame: look at the
 * face, then aim at, grab, hold up, read and put down each tool on the table, and finally press
 * the verdict button. What is seen is matched against the symptom guide and kept as signs, and a
 * single dangerous sign turns the verdict from pass to kill. WatchPainter has to run every frame
 * as well, since painted marks are recognised from the list it gathers. A seeded chance can make
 * the bot overlook a symptom, and that is settled once per symptom and client.
 */
#include "game/bot/BotExamination.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/checkpoint/QueueManager.h"
#include "game/clients/Client.h"
#include "game/clients/ClientModel.h"
#include "game/clients/HealthConfig.h"
#include "game/clients/WoundsDrawer.h"
#include "game/interaction/Button3D.h"
#include "game/interaction/InteractManager.h"
#include "game/interaction/InteractObjectsButtons.h"
#include "game/interaction/LungsScanner.h"
#include "game/interaction/ObjectRaycaster.h"
#include "game/interaction/Termometer.h"
#include "game/interaction/Xray.h"

using namespace engine;

namespace {

// Frames the aim must rest on a target before a press: the aim ray may have been cast before the
// view's last turn in the same frame.
constexpr int STEADY_FRAMES = 2;
// A reading that has not come yet still shows dashes ("--°C", "-- bpm").
constexpr const char* NO_READING = "--";
// Tints and colours closer than this count as the same.
constexpr float COLOR_TOLERANCE = 0.01f;

// Alpha counts as well as the three colours. A red of 0.500 matches 0.505, while 0.50 and 0.52 are
// different colours.
bool SameColor(Color a, Color b) {
    return std::fabs(a.r - b.r) < COLOR_TOLERANCE && std::fabs(a.g - b.g) < COLOR_TOLERANCE &&
           std::fabs(a.b - b.b) < COLOR_TOLERANCE && std::fabs(a.a - b.a) < COLOR_TOLERANCE;
}

// Searching backwards from position 0 tests the start of the text only, so "--°C" is no reading
// and "36.6°C" is one.
bool IsReading(const Text* text) {
    return text && !text->text.empty() && text->text.rfind(NO_READING, 0) != 0;
}

// Only the material's name is lowered, so letters in the mark itself must be lower case to be
// found. The cast to unsigned char is needed because tolower is undefined for negative values.
bool NameMarksEye(const std::string& name) {
    std::string lower = name;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find(ClientModel::EYE_MATERIAL_MARK) != std::string::npos;
}

Renderer* RendererOf(const Ref<SkinnedMeshRenderer>& r) {
    return r.Get();
}

} // namespace

// The dice start from the profile's seed, so the same seed and the same order of draws give the
// same overlooked symptoms.
BotExamination::BotExamination(const SceneParts& p, const BotView& v, BotFinger& f, const BotSettings& s)
    : parts(p), view(v), finger(f), settings(s), dice(s.profileSeed) {}

// Only remembers the client. Examine starts on them once it is idle or resting and they are Ready;
// a further call before that replaces the one remembered.
void BotExamination::OnClientReady(Tollvane::Client* readyClient) {
    waiting = readyClient;
}

// Timeouts are measured from stepSince, so entering the same step again also gives it a fresh time
// limit.
void BotExamination::Enter(Step next, double now) {
    step = next;
    stepSince = now;
    onTargetFrames = 0;
    dwell = 0;
    if (next != Step::ReadTool) sweepIndex = 0;
}

// Fills the list with the mark places of the chest (region 0) or the legs that the camera can see.
// The list stays empty unless the lamp is in hand with its purple beam on, and HoldOnClient then
// aims at the region as a whole.
void BotExamination::SweepPoints(int bodyRegion, std::vector<Vector3>& out) const {
    out.clear();
    const Xray* xray = parts.xray.Get();
    const ClientModel* m = model.Get();
    Camera* camera = parts.mainCamera.Get();
    const bool lampOn = xray && xray->InHands() && xray->purpleRays && xray->purpleRays->ActiveInHierarchy();
    if (!lampOn || !m || !camera) return;
    const WoundsDrawer* drawer = (bodyRegion == 0 ? m->chestDrawer : m->legsDrawer).Get();
    if (!drawer) return;
    const Vector3 eye = camera->transform()->Position();
    // Sight is blocked by anything but the client's own body.
    const Tollvane::Client* c = client.Get();
    const LayerMask sight(LayerMask::EVERYTHING & ~LayerMask::Of(c ? c->gameObject()->layer : -1).value);
    for (const auto& point : drawer->points) {
        const GameObject* spot = point.Get();
        if (!spot) continue;
        const Vector3 at = spot->transform()->Position();
        const Vector3 to = at - eye;
        // A zero distance would make the division below fail. The ray ends at the spot, so things
        // behind it do not count as blocking.
        const float distance = to.Magnitude();
        // Places the table hides are left out: nothing there can be seen.
        if (distance > 0 && !Physics::Raycast(eye, to / distance, distance, sight)) out.push_back(at);
    }
}

// Drops everything learnt about the previous client, while the verdicts and the live marks carry
// over. A character without a model is allowed: the look at the face is skipped and a tool held up
// to the client is put down again.
void BotExamination::BeginExamination(Tollvane::Client* c, double now) {
    client = c;
    waiting = nullptr;
    GameObject* character = c->activeCharacter.Get();
    model = character ? character->GetComponent<ClientModel>() : nullptr;
    signs.clear();
    seenKinds.clear();
    missedKinds.clear();
    verdictButton = nullptr;
    // Gives this client one press of T; the flag then holds through both chest and legs.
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

// Does not advance toolIndex itself: callers do so when they are finished with a tool. With three
// tools, an index of 3 leads to the verdict, and an empty table leads there at once.
void BotExamination::NextTool(double now) {
    if (toolIndex < tools.size()) {
        region = 0;
        Enter(Step::ToTool, now);
    } else {
        DecideVerdict(now);
    }
}

// No signs at all means pass. Overlooked symptoms are recorded but have no say in the choice. The
// verdict is stored when it is decided, before the press, and a repeated press goes back to
// ToVerdict rather than here, so it adds no second entry.
void BotExamination::DecideVerdict(double now) {
    bool danger = false;
    for (const Sign& s : signs)
        danger = danger || s.dangerous;
    verdictButton = danger ? static_cast<InteractObject*>(parts.killButton.Get())
                           : static_cast<InteractObject*>(parts.passButton.Get());
    Verdict v;
    v.kill = danger;
    v.seen = seenKinds;
    v.missed = missedKinds;
    verdicts.push_back(std::move(v));
    Enter(Step::ToVerdict, now);
}

// Asks the tools themselves rather than the examination's list, so a tool that was not on the
// table when the client arrived is found too.
InteractObject* BotExamination::InHand() const {
    for (InteractObject* t : {static_cast<InteractObject*>(parts.xray.Get()),
                              static_cast<InteractObject*>(parts.termometer.Get()),
                              static_cast<InteractObject*>(parts.lungsScanner.Get())})
        if (t && t->InHands()) return t;
    return nullptr;
}

// Works in a fixed order: first put right a hand or a client that does not fit the step, then
// start on a waiting client, then carry out the current step.
void BotExamination::Examine(double now) {
    Tollvane::Client* c = client.Get();
    InteractObject* tool = toolIndex < tools.size() ? tools[toolIndex].Get() : nullptr;
    InteractObject* held = InHand();
    const bool examining = step != Step::Idle && step != Step::Rest;
    // The steps in which the tool in turn may rightly be in hand. GrabTool is among them because
    // the tool arrives during it.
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
    // Nothing is in hand at this point, as a held object would have moved the step to DropTool
    // above. The client and tool are fetched again because BeginExamination has just replaced
    // both.
    if ((step == Step::Idle || step == Step::Rest) && waiting && waiting->State() == ClientState::Ready) {
        BeginExamination(waiting.Get(), now);
        c = client.Get();
        tool = toolIndex < tools.size() ? tools[toolIndex].Get() : nullptr;
    }
    // Worked out after the changes of step above, so a step entered in this frame starts with no
    // time used.
    const bool timedOut = now - stepSince > settings.stepTimeout;

    switch (step) {
    case Step::Idle:
        finger.LiftFinger();
        return;
    case Step::Rest:
        if (finger.TurnTowards(RestPoint()) || timedOut) Enter(Step::Idle, now);
        return;
    case Step::LookAtClient:
        LookAtClient(now, timedOut);
        return;
    case Step::ToTool:
        if (!tool) {
            // The tool no longer exists, so go on to the next or, past the end of the list, to the
            // verdict.
            ++toolIndex;
            NextTool(now);
        } else if (PressWhenSteady(tool, &InteractObjectsButtons::pickupButton, now)) {
            Enter(Step::GrabTool, now);
        } else if (timedOut) {
            ++toolIndex; // out of reach: judge without it
            NextTool(now);
        }
        return;
    case Step::GrabTool:
        TakeUp(tool, held, now);
        return;
    case Step::ToClient:
    case Step::ReadTool:
        HoldOnClient(c, tool, now, timedOut);
        return;
    case Step::DropTool:
        PutDown(c, tool, held, now);
        return;
    case Step::ToVerdict: {
        InteractObject* button = verdictButton.Get();
        if (!button)
            Enter(Step::Rest, now);
        else if (PressWhenSteady(button, &InteractObjectsButtons::useButton, now))
            Enter(Step::PressVerdict, now);
        return;
    }
    case Step::PressVerdict:
        // A client who is no longer Ready shows that the verdict was taken. This is why the check
        // for a departed client above leaves this step alone.
        if (!c || c->State() != ClientState::Ready) {
            client = nullptr;
            Enter(Step::Rest, now);
        } else if (now - stepSince > settings.tapInterval * 4) {
            // The client is still here after four tap intervals, so the press counts as lost and
            // the aim starts over. An interval of 0.25 gives a wait of 1.
            Enter(Step::ToVerdict, now);
        }
        return;
    }
}

void BotExamination::LookAtClient(double now, bool timedOut) {
    ClientModel* m = model.Get();
    Renderer* head = m ? RendererOf(m->headMeshRenderer) : nullptr;
    if (!head) {
        NextTool(now);
        return;
    }
    if (finger.TurnTowards(head->GetBounds().center)) {
        // Has to come before NextTool, which decides the verdict straight away when there are no
        // tools.
        NoteHead();
        NextTool(now);
    } else if (timedOut) {
        NextTool(now); // never got a look at the face: the tools may still tell
    }
}

// Turns to the target and presses F once the aim has rested on it and the action bar offers the
// given button. True means the key was pressed, not that the game acted on it; GrabTool and
// PressVerdict check that afterwards.
bool BotExamination::PressWhenSteady(InteractObject* target,
                                     engine::Ref<engine::Button> InteractObjectsButtons::*action,
                                     double now) {
    const bool onIt = finger.TurnTowards(ToolPoint(target));
    const bool selected =
        Aimed() == target && parts.actionBar && view.ActionOffered(parts.actionBar.Get()->*action);
    // Counts frames in a row, and one bad frame sets it back to 0. The first good frame gives 1
    // and no press, the second gives 2 and allows it. If the finger's next action is not due yet,
    // the count goes on and the press follows as soon as it is.
    onTargetFrames = onIt && selected ? onTargetFrames + 1 : 0;
    if (onTargetFrames < STEADY_FRAMES || now < finger.nextAction) return false;
    finger.Press(KeyCode::F);
    finger.nextAction = now + settings.tapInterval;
    return true;
}

void BotExamination::TakeUp(InteractObject* tool, InteractObject* held, double now) {
    // The second test keeps two null pointers from passing as a tool that was taken up.
    if (held == tool && tool) {
        // These colours are what NoteTermometer compares with later, so they must be taken before
        // a reading arrives.
        if (Termometer* t = dynamic_cast<Termometer*>(tool)) {
            // Just picked up, the display shows its dashes in the normal colours.
            if (t->temperatureText) normalTemperature = t->temperatureText->color;
            if (t->pulseText) normalPulse = t->pulseText->color;
        }
        Enter(Step::ToClient, now);
    } else if (now - stepSince > settings.tapInterval * 4) {
        Enter(Step::ToTool, now); // the press went nowhere: aim again
    }
}

// Serves both ToClient, which brings the aim onto the region, and ReadTool, which keeps it there
// while the tool reads. The client needs no null test, since Examine has already left these steps
// when no Ready client is there.
void BotExamination::HoldOnClient(Tollvane::Client* c, InteractObject* tool, double now, bool timedOut) {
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
    if (skin && region == 1)
        target.y = Mathf::Lerp(skin->GetBounds().center.y, skin->GetBounds().Max().y, 0.6f);
    // With the lamp on, faint marks only show close up: the circle sweeps over every place a
    // mark can be on the region, one after the other.
    if (step == Step::ReadTool)
        SweepPoints(region, sweep);
    else
        sweep.clear();
    // The list is rebuilt each frame and may be empty or shorter than before; the aim then stays
    // on the region's own target.
    if (sweepIndex < sweep.size()) target = sweep[sweepIndex];
    const bool onIt = finger.TurnTowards(target);
    if (step == Step::ToClient) {
        if (onIt) {
            Enter(Step::ReadTool, now);
        } else if (timedOut) {
            // Dropping the tool in turn also makes PutDown move past it, so the verdict is reached
            // without this reading.
            dropping = tool;
            Enter(Step::DropTool, now);
        }
        return;
    }
    if (!ReadTool(tool, skin, ultraviolet, onIt, sweep.size(), now)) return;
    // Only the Xray goes on to a second region; the other tools are finished after one reading.
    if (dynamic_cast<Xray*>(tool) && region == 0) {
        region = 1; // then the legs
        sweepIndex = 0;
        Enter(Step::ToClient, now);
    } else {
        dropping = tool;
        Enter(Step::DropTool, now);
    }
}

// Stays in its step, with no time limit, until the hand is empty, because aiming at anything else
// needs a free hand.
void BotExamination::PutDown(Tollvane::Client* c, InteractObject* tool, InteractObject* held, double now) {
    finger.LiftFinger();
    if (!held) {
        // Only putting down the tool in turn uses it up. When some other object was in hand, the
        // index stays and the tool in turn is still to come.
        if (dropping && dropping.Get() == tool) ++toolIndex;
        dropping = nullptr;
        if (c && c->State() == ClientState::Ready && client)
            NextTool(now);
        else
            Enter(Step::Rest, now);
        return;
    }
    // F is the key for grabbing and using too, so it is pressed only while the drop button is
    // offered. It is repeated at each tap interval until the hand is empty.
    if (now >= finger.nextAction && parts.actionBar && view.ActionOffered(parts.actionBar->dropButton)) {
        finger.Press(KeyCode::F);
        finger.nextAction = now + settings.tapInterval;
    }
}

// Returns true when the tool is finished with this region, whether it gave a reading or ran out of
// time.
bool BotExamination::ReadTool(InteractObject* tool, Renderer* skin, Renderer* ultraviolet, bool onTarget,
                              size_t sweepPoints, double now) {
    const bool giveUp = now - stepSince > settings.readingTimeout;
    if (Xray* xray = dynamic_cast<Xray*>(tool)) {
        // The lamp: T while the toggle button shows and the purple beam does not.
        const bool lampOffered = parts.actionBar && view.ActionOffered(parts.actionBar->toggleButton);
        const bool purple = xray->purpleRays && xray->purpleRays->ActiveInHierarchy();
        // Waits for the beam after the single press. Once the time is up the code goes on without
        // it, and a lamp that is not offered causes no wait.
        if (lampOffered && !purple && !giveUp) {
            if (!toggled && now >= finger.nextAction) {
                finger.Press(KeyCode::T);
                toggled = true;
                finger.nextAction = now + settings.tapInterval;
            }
            return false;
        }
        // Marks are noted whenever the circle lies on the region, but time counts only while the
        // aim is on its target too.
        if (CircleOn(skin)) {
            NoteRegion(skin, ultraviolet);
            if (onTarget) dwell += Time::DeltaTime();
        }
        if (giveUp) return true;
        // With three places the index goes to 1 and 2, returning false, and then to 3, which ends
        // the region. Running out of time at one place ends the whole region, as the check above
        // comes first.
        if (sweepIndex < sweepPoints) {
            if (dwell < settings.sweepDwell) return false;
            dwell = 0;
            stepSince = now; // each place of the sweep has its own time
            return ++sweepIndex >= sweepPoints;
        }
        return dwell >= settings.xrayDwell;
    }
    if (auto* t = dynamic_cast<Termometer*>(tool)) {
        // An empty pulse text does not hold up the reading. "36.6°C" beside "-- bpm" still waits,
        // while "36.6°C" beside an empty text is complete.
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
            // Losing sight of the lungs starts the look again, so lungsDwell has to pass without a
            // break.
            dwell = 0;
            return giveUp;
        }
        dwell += Time::DeltaTime();
        return dwell >= settings.lungsDwell || giveUp;
    }
    // No tool, or a kind without a reading of its own, is finished at once.
    return true;
}

// ---- seeing --------------------------------------------------------------------------------

void BotExamination::WatchPainter() {
    // A request can stay pending over several frames, and the id keeps it from being added twice.
    // This relies on ids rising along the list: after 7, a list of 6, 7 and 8 adds only 8.
    for (const DecalRequest& r : DecalPainter::Pending()) {
        if (r.id <= lastMarkSeen) continue;
        lastMarkSeen = r.id;
        marks.push_back(Mark{r.id, r.target, r.texture});
    }
}

// A mark counts for a renderer when that renderer belongs under the mark's target and the painting
// is finished. Until then there is nothing on the body to see.
bool BotExamination::MarkDone(const Mark& mark, const GameObject* on) const {
    const GameObject* target = mark.target.Get();
    if (!target || !on || !on->transform()->IsChildOf(target->transform())) return false;
    return DecalPainter::State(mark.id) == DecalState::Done;
}

void BotExamination::NoteHead() {
    ClientModel* m = model.Get();
    if (!m) return;
    if (Renderer* head = RendererOf(m->headMeshRenderer)) {
        // The eyes: the picture of the first eye material.
        for (const MaterialPtr& material : head->SharedMaterials()) {
            if (!material || !NameMarksEye(material->name)) continue;
            NoteTexture(material->MainTexture().get(), Source::Face);
            break;
        }
        // Marks painted on the face (nose and mouth).
        for (const Mark& mark : marks)
            if (MarkDone(mark, head->gameObject())) NoteTexture(mark.texture.get(), Source::Face);
    }
    // The skin's tint.
    const Renderer* body = RendererOf(m->chestMeshRenderer);
    // The tint is taken from the chest's material, not the head's. Entries without a skin colour
    // are skipped, and the loop does not stop at a match, so several symptoms can share one tint.
    const MaterialPtr skin = body ? body->SharedMaterial() : nullptr;
    if (!skin || !parts.symptomGuide) return;
    const Color tint = skin->GetColor(ClientModel::SKIN_COLOR_PARAMETER);
    for (const SymptomConfig& s : parts.symptomGuide->symptoms)
        if (s.HasSkinColor() && SameColor(s.skinColor, tint)) Note(s, Source::Face);
}

// Follows the view from the camera through the scan circle and tests whether it meets the region's
// bounding box. A radius of zero or less means there is no circle.
bool BotExamination::CircleOn(const Renderer* region) const {
    Camera* camera = parts.mainCamera.Get();
    if (!region || !camera) return false;
    const float radius = Shader::GetGlobalFloat(Xray::SCAN_RADIUS);
    if (radius <= 0) return false;
    const Vector4 c = Shader::GetGlobalVector(Xray::SCAN_CENTER);
    const Vector3 eye = camera->transform()->Position();
    const Vector3 through = (Vector3{c.x, c.y, c.z} - eye).Normalized();
    // The circle shows what lies behind it along the view, within its radius.
    Bounds box = region->GetBounds();
    // The larger box lets a circle count when its centre passes just beside the region.
    box.Expand(radius);
    return box.IntersectRay(Ray{eye, through});
}

// Runs each frame while the circle is on the region and goes through all marks again; Note ignores
// a symptom that is already settled.
void BotExamination::NoteRegion(Renderer* skin, Renderer* ultraviolet) {
    for (const Mark& mark : marks) {
        if (skin && MarkDone(mark, skin->gameObject())) NoteTexture(mark.texture.get(), Source::Xray);
        // The ultraviolet layer shows only while the lamp is on.
        if (ultraviolet && ultraviolet->gameObject()->ActiveInHierarchy() &&
            MarkDone(mark, ultraviolet->gameObject()))
            NoteTexture(mark.texture.get(), Source::Xray);
    }
}

// Compares with the colours TakeUp stored, so it depends on the thermometer having been picked up
// first. The pulse is tested for a reading again because ReadTool also accepts an empty pulse
// text.
void BotExamination::NoteTermometer() {
    Termometer* t = parts.termometer.Get();
    if (!t) return;
    // A reading in another colour than the dashes had is a warning.
    if (t->temperatureText && !SameColor(t->temperatureText->color, normalTemperature))
        NoteKind(Symptom::fever, true, Source::Termometer);
    if (t->pulseText && IsReading(t->pulseText.Get()) && !SameColor(t->pulseText->color, normalPulse))
        NoteKind(Symptom::low_pulse, true, Source::Termometer);
}

// True means the lungs can be seen, not that a symptom was found, so healthy lungs are studied for
// the full time as well. They must belong to this client and the display must not be dark.
bool BotExamination::NoteLungs() {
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
    if (material) NoteTexture(material->MainTexture().get(), Source::Lungs);
    return true;
}

// Compares pointers, so the guide has to hold the very texture object that was drawn; an equal
// picture loaded twice would not match. The null test matters because a missing texture would
// otherwise equal an empty slot in the guide. The first matching entry wins.
void BotExamination::NoteTexture(const Texture* texture, Source source) {
    if (!texture || !parts.symptomGuide) return;
    for (const SymptomConfig& s : parts.symptomGuide->symptoms) {
        if (s.decal.get() == texture || s.eye.get() == texture || s.nose.get() == texture ||
            s.mouth.get() == texture) {
            Note(s, source);
            return;
        }
    }
}

// The guide's entry decides whether the symptom is dangerous, and the fallback applies only when
// it has none. A fever the guide calls safe is noted as safe although the caller passes true.
void BotExamination::NoteKind(Symptom kind, bool fallbackDangerous, Source source) {
    if (parts.symptomGuide)
        for (const SymptomConfig& s : parts.symptomGuide->symptoms)
            if (s.symptom == kind) {
                Note(s, source);
                return;
            }
    if (Judged(kind)) return;
    if (Misses(source)) {
        missedKinds.push_back(kind);
        return;
    }
    signs.push_back({kind, fallbackDangerous});
    seenKinds.push_back(kind);
}

// The order matters: Judged comes before Misses so that the dice are thrown once per symptom.
// Regions are read every frame, and with a chance of 0.5 drawn afresh each time, ten frames would
// leave a symptom overlooked only once in 1024.
void BotExamination::Note(const SymptomConfig& config, Source source) {
    if (Judged(config.symptom)) return;
    if (Misses(source)) {
        missedKinds.push_back(config.symptom);
        return;
    }
    signs.push_back({config.symptom, !config.isSafe});
    seenKinds.push_back(config.symptom);
}

// Overlooked counts as settled too, so a symptom missed with one tool is not found with another on
// the same client.
bool BotExamination::Judged(Symptom kind) const {
    for (const Sign& s : signs)
        if (s.kind == kind) return true;
    return std::find(missedKinds.begin(), missedKinds.end(), kind) != missedKinds.end();
}

bool BotExamination::Misses(Source source) {
    const float chance = settings.Miss(source);
    if (chance <= 0) return false; // the careful player draws nothing
    // splitmix64: a small generator of the bot's own, apart from the game's shared one.
    uint64_t z = (dice += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    // Dropping 11 bits leaves 53, which a double holds exactly, and the scale brings them to 0 or
    // more and below 1. A z of 2^63 gives 0.5, and a chance of 1 misses every time.
    const double unit = static_cast<double>(z >> 11) * 0x1.0p-53;
    return unit < chance;
}

// ---- where things are ----------------------------------------------------------------------

InteractObject* BotExamination::Aimed() const {
    // Any missing link gives null, which never equals the target PressWhenSteady asks about.
    InteractManager* manager = parts.interactManager.Get();
    if (!manager) return nullptr;
    ObjectRaycaster* aim = manager->objectRaycaster.Get();
    return aim ? aim->interactObject.Get() : nullptr;
}

// Aims at the middle of the collider, since an object's own position may lie at its edge. The tool
// must not be null; the callers test it first.
Vector3 BotExamination::ToolPoint(const InteractObject* tool) const {
    if (const Collider* collider = tool->GetComponent<Collider>(); collider && collider->Enabled())
        return collider->WorldBounds().center;
    return tool->transform()->Position();
}

Vector3 BotExamination::RestPoint() const {
    // Over the table at the checkpoint, head high: the aim finds nothing there.
    QueueManager* queue = parts.queue.Get();
    // Without a checkpoint the point is (0, 1.6, 2.4).
    Transform* checkpoint = queue ? queue->checkPoint.Get() : nullptr;
    const Vector3 base = checkpoint ? checkpoint->Position() : Vector3{0, 0, 2.4f};
    return base + Vector3{0, 1.6f, 0};
}
