#pragma once
// The game's own player (--autoplay and every headless run). It plays through the input layer only,
// as a person on a phone would: it drags a finger to turn the view, presses F to grab, drop and use,
// T for the ultraviolet lamp, H, F and U on the screens, and taps interface buttons at their screen
// rectangles. It judges each client by what it has seen, never by the client's health: the eyes,
// the marks at nose and mouth and the skin tint on sight, then what each unlocked tool shows. It
// kills exactly when it has seen a dangerous sign, so it errs where its tools cannot reveal one.
// At the results it takes the rewarded ad that doubles the day's money. Between days it shops in the
// upgrades window, saving up for the next tool before it buys enhancements.
//
// Deterministic: it reads no clock but the game's and never draws from the shared random generator.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/KeyCode.h"
#include "engine/render/DecalPainter.h"
#include "game/clients/Symptom.h"
#include "game/scene/GameScene.h"

namespace Tollvane {
class Client;
}
class ClientModel;
class InteractObject;
class UpgradeSlot;
class RateUsWindow;
namespace engine {
class Button;
class Renderer;
} // namespace engine

class AutoPlayer : public engine::Component {
public:
    // Finger ids the bot touches with: one turns the view, one taps buttons.
    static constexpr int LOOK_FINGER = 41;
    static constexpr int TAP_FINGER = 42;

    SceneParts parts;
    // Designer values.
    float maxTurnSpeed = 300.0f; // degrees per second the view may turn at most
    float aimTolerance = 0.8f;   // degrees off a target that count as on it
    float pressInterval = 0.6f;  // seconds between key presses on a screen
    float tapInterval = 0.12f;   // seconds between taps and key presses in the shop and at the booth
    float xrayDwell = 0.4f;      // seconds the see-through circle stays on each body region
    float lungsDwell = 0.6f;     // seconds the lungs stay on the scanner's display
    float sweepDwell = 0.2f;     // seconds the circle rests on each place of an ultraviolet sweep
    float readingTimeout = 3.0f; // seconds to wait for a tool to show something
    float stepTimeout = 4.0f;    // seconds any other step may take before the bot moves on
    float adPatience = 6.0f;     // seconds to wait for an asked-for rewarded ad to play and pay

    // What the bot made of one client.
    struct Verdict {
        bool kill = false;
        std::vector<Symptom> seen; // the kinds it recognised, in the order it saw them
    };
    const std::vector<Verdict>& Verdicts() const { return verdicts; }
    int32_t Purchases() const { return purchases; }

    void OnClientReady(Tollvane::Client* client);
    void OnResultsFinished(std::nullptr_t);

protected:
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    enum class Step {
        Idle,
        LookAtClient,
        ToTool,
        GrabTool,
        ToClient,
        ReadTool,
        DropTool,
        ToVerdict,
        PressVerdict,
        Rest
    };
    enum class ShopStep { Closed, Opening, ChoosingTab, ReadingPage, Buying, Closing };
    enum class ShopPass { Unlocks, Enhancements };
    enum class FingerState { Up, Placing, Down, Lifting };
    // A mark the painter was asked to paint, as seen while it was being painted.
    struct Mark {
        engine::DecalId id = 0;
        engine::Ref<engine::GameObject> target;
        std::shared_ptr<engine::Texture2D> texture;
    };
    struct Sign {
        Symptom kind = Symptom::none;
        bool dangerous = false;
    };

    // Screens: true while one of them is in the way of playing.
    bool HandleScreens(double now);
    // The shop between days.
    void Shop(double now);
    // The examination of the client at the checkpoint, one step a frame.
    void Examine(double now);
    void Enter(Step next, double now);
    void BeginExamination(Tollvane::Client* client, double now);
    void NextTool(double now);
    void DecideVerdict(double now);
    // One frame of reading the held `tool`; true once it has shown what it will show.
    bool ReadTool(InteractObject* tool, engine::Renderer* skin, engine::Renderer* ultraviolet, bool onTarget,
                  size_t sweepPoints, double now);
    // Where the circle goes, in turn, on a body region (0 chest, 1 legs) while the lamp is on: the
    // places marks can be that the camera sees. Empty without the lamp.
    std::vector<engine::Vector3> SweepPoints(int bodyRegion) const;
    InteractObject* InHand() const;

    // Turning the view with the look finger. True once the view is on `point`.
    bool TurnTowards(engine::Vector3 point);
    void Drag(engine::Vector2 delta);
    void LiftFinger();
    bool FingerOnScreen(int fingerId) const;
    bool IsFreeSpot(engine::Vector2 point) const;
    bool FindFreeSpot(engine::Vector2 away, engine::Vector2& spot) const;

    // Pressing and tapping.
    void Press(engine::KeyCode key);
    // Taps the centre of `button` when nothing covers it there; false when it is hidden or covered.
    bool Tap(const engine::Button* button);

    // Seeing.
    void WatchPainter();
    void NoteHead();
    void NoteRegion(engine::Renderer* skin, engine::Renderer* ultraviolet);
    bool CircleOn(const engine::Renderer* region) const;
    void NoteTermometer();
    bool NoteLungs();
    void NoteTexture(const engine::Texture* texture);
    void NoteKind(Symptom kind, bool fallbackDangerous);
    void Note(const SymptomConfig& config);
    bool MarkDone(const Mark& mark, const engine::GameObject* on) const;

    // Where things are.
    InteractObject* Aimed() const;
    bool ActionShown(const engine::Ref<engine::Button>& button) const;
    engine::Vector3 ToolPoint(const InteractObject* tool) const;
    engine::Vector3 RestPoint() const;

    std::vector<Verdict> verdicts;
    int32_t purchases = 0;
    bool subscribed = false;
    engine::Ref<RateUsWindow> rateWindow;

    // Screens.
    double nextPress = 0;
    bool shopDue = true; // the run starts between days too
    ShopStep shop = ShopStep::Closed;
    size_t shopTab = 0;
    ShopPass shopPass = ShopPass::Unlocks;
    bool saving = false;      // an unlock on offer the money does not reach yet
    bool shopAdAsked = false; // one rewarded ad per visit to the shop
    bool resultsAdAsked = false;
    engine::Ref<UpgradeSlot> buying;
    double shopUntil = 0;

    // The client.
    Step step = Step::Idle;
    double stepSince = 0;
    double nextAction = 0;
    engine::Ref<Tollvane::Client> waiting; // ready, not yet examined
    engine::Ref<Tollvane::Client> client;
    engine::Ref<ClientModel> model;
    std::vector<engine::Ref<InteractObject>> tools; // the unlocked tools, in the order they are used
    size_t toolIndex = 0;
    int region = 0; // X-ray: 0 chest, 1 legs
    size_t sweepIndex = 0; // the place of the ultraviolet sweep the circle goes to
    float dwell = 0;
    bool toggled = false;
    engine::Color normalTemperature, normalPulse;
    int onTargetFrames = 0;
    std::vector<Sign> signs;
    std::vector<Symptom> seenKinds;
    engine::Ref<InteractObject> verdictButton;
    engine::Ref<InteractObject> dropping; // the tool being put down

    // The finger that turns the view.
    FingerState finger = FingerState::Up;
    engine::Vector2 fingerAt;
    int fingerWait = 0;

    // Marks being and having been painted; the painter forgets them once painted.
    std::vector<Mark> marks;
    engine::DecalId lastMarkSeen = 0;
};
