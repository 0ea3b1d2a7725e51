#pragma once
// The bot's third machine: the client at the checkpoint, one step a frame. It looks the client in
// the face (eyes, marks at nose and mouth, skin tint), then takes each unlocked tool from the table
// in turn, holds it on the client until it has shown what it shows (the X-ray's circle on chest and
// legs, swept over every place a mark can be while the ultraviolet lamp is on; the thermometer's
// readings; the lungs on the scanner), puts it down, and presses the verdict button: kill exactly
// when it has seen a dangerous sign. It judges by what it has seen (the pictures, tints and
// warning colours a person sees), never by the client's health.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/DecalPainter.h"
#include "game/bot/BotFinger.h"
#include "game/bot/BotSettings.h"
#include "game/bot/BotView.h"
#include "game/clients/Symptom.h"
#include "game/scene/GameScene.h"

namespace Tollvane {
class Client;
}
namespace engine {
class Button;
class Renderer;
class Texture;
class Texture2D;
} // namespace engine
class ClientModel;
class InteractObject;
class InteractObjectsButtons;
class SymptomConfig;

class BotExamination {
public:
    // What the bot made of one client.
    struct Verdict {
        bool kill = false;
        std::vector<Symptom> seen;   // the kinds it recognised, in the order it saw them
        std::vector<Symptom> missed; // the kinds a tool showed it that it did not notice
    };

    BotExamination(const SceneParts& parts, const BotView& view, BotFinger& finger,
                   const BotSettings& settings);

    const std::vector<Verdict>& Verdicts() const { return verdicts; }
    // No client is being examined (nor a tool being put down, nor the view resting).
    bool Idle() const { return step == Step::Idle; }

    void OnClientReady(Tollvane::Client* client);
    // Every frame, paused or not: marks are seen while they are being painted.
    void WatchPainter();
    // One frame of the examination.
    void Examine(double now);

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

    void Enter(Step next, double now);
    // The steps of Examine.
    void LookAtClient(double now, bool timedOut);
    // Turns onto `target` and presses F once the aim has rested on it for a few frames with the
    // action bar offering `action`; true when it pressed.
    bool PressWhenSteady(InteractObject* target, engine::Ref<engine::Button> InteractObjectsButtons::*action,
                         double now);
    void TakeUp(InteractObject* tool, InteractObject* held, double now);
    void HoldOnClient(Tollvane::Client* client, InteractObject* tool, double now, bool timedOut);
    void PutDown(Tollvane::Client* client, InteractObject* tool, InteractObject* held, double now);
    void BeginExamination(Tollvane::Client* client, double now);
    void NextTool(double now);
    void DecideVerdict(double now);
    // One frame of reading the held `tool`; true once it has shown what it will show.
    bool ReadTool(InteractObject* tool, engine::Renderer* skin, engine::Renderer* ultraviolet, bool onTarget,
                  size_t sweepPoints, double now);
    // Where the circle goes, in turn, on a body region (0 chest, 1 legs) while the lamp is on: the
    // places marks can be that the camera sees. Empty without the lamp.
    // Into `out` (emptied first).
    void SweepPoints(int bodyRegion, std::vector<engine::Vector3>& out) const;
    InteractObject* InHand() const;

    // Seeing.
    void NoteHead();
    void NoteRegion(engine::Renderer* skin, engine::Renderer* ultraviolet);
    bool CircleOn(const engine::Renderer* region) const;
    void NoteTermometer();
    bool NoteLungs();
    using Source = BotSettings::Source;
    void NoteTexture(const engine::Texture* texture, Source source);
    void NoteKind(Symptom kind, bool fallbackDangerous, Source source);
    void Note(const SymptomConfig& config, Source source);
    // The sign was seen or missed already for this client (a sign is judged once).
    bool Judged(Symptom kind) const;
    // Whether a sign `source` shows goes unnoticed this time (the profile's own draw).
    bool Misses(Source source);
    bool MarkDone(const Mark& mark, const engine::GameObject* on) const;

    // Where things are.
    InteractObject* Aimed() const;
    engine::Vector3 ToolPoint(const InteractObject* tool) const;
    engine::Vector3 RestPoint() const;

    const SceneParts& parts;
    const BotView& view;
    BotFinger& finger;
    const BotSettings& settings;

    std::vector<Verdict> verdicts;
    Step step = Step::Idle;
    double stepSince = 0;
    engine::Ref<Tollvane::Client> waiting; // ready, not yet examined
    engine::Ref<Tollvane::Client> client;
    engine::Ref<ClientModel> model;
    std::vector<engine::Ref<InteractObject>> tools; // the unlocked tools, in the order they are used
    size_t toolIndex = 0;
    int region = 0;        // X-ray: 0 chest, 1 legs
    size_t sweepIndex = 0; // the place of the ultraviolet sweep the circle goes to
    std::vector<engine::Vector3> sweep; // this frame's places, kept for their room
    float dwell = 0;
    bool toggled = false;
    engine::Color normalTemperature, normalPulse;
    int onTargetFrames = 0;
    std::vector<Sign> signs;
    std::vector<Symptom> seenKinds;
    std::vector<Symptom> missedKinds; // shown to the bot, not noticed
    uint64_t dice = 0;                // the profile's generator (splitmix64)
    engine::Ref<InteractObject> verdictButton;
    engine::Ref<InteractObject> dropping; // the tool being put down

    // Marks being and having been painted; the painter forgets them once painted.
    std::vector<Mark> marks;
    engine::DecalId lastMarkSeen = 0;
};
