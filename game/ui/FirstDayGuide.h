#pragma once
// The first-day guide: the first client of the first day walks the player through the booth, one
// step at a time, each answered on screen before the next: take the X-ray, sweep its circle over the
// chest, then the legs, put it down, press green or red. Shown once (FIRST_DAY_GUIDE_KEY is written
// when it ends or is skipped) and skippable at any step; a verdict given early ends it too.
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {
class Button;
class Text;
} // namespace engine
namespace Tollvane {
class Client;
}
class InteractObject;
class Xray;

class FirstDayGuide : public engine::Component {
public:
    static constexpr const char* FIRST_DAY_GUIDE_KEY = "FirstDayGuide";
    enum class Step { Off, Waiting, TakeXray, SweepChest, SweepLegs, PutDown, Verdict, Done };

    // Designer-set.
    engine::Ref<engine::GameObject> content;
    engine::Ref<engine::Text> stepText;
    engine::Ref<engine::Text> answerText; // the answer to the step just done
    engine::Ref<engine::Button> skipButton;
    engine::Ref<Xray> xray;
    // Screens it makes way for while they show, besides the windows (the advertisement's countdown).
    std::vector<engine::Ref<engine::GameObject>> yieldTo;
    // Off where no one is at the controls (the bot): then nothing shows and nothing is stored.
    bool enabled = true;
    float answerSeconds = 1.5f; // how long an answer stays, unscaled
    float doneSeconds = 5;      // how long the last words stay, unscaled
    // Heights above the client's feet that count as chest and legs (metres).
    float chestLow = 1.0f, chestHigh = 1.6f;
    float legsLow = 0.1f, legsHigh = 0.85f;
    float reach = 0.6f; // how far from the client's axis the circle may be

    Step CurrentStep() const { return step; }
    void Skip();

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnClientReady(Tollvane::Client* client);
    void OnClientChecked(Tollvane::Client* client);
    void OnItemPickup(InteractObject* item);
    void OnItemDrop(std::nullptr_t);
    void Enter(Step next, bool answered);
    void Finish();
    void Show(bool shown);
    void Place();
    std::string StepText(Step s) const;

    Step step = Step::Off;
    engine::Ref<Tollvane::Client> client;
    double answerUntil = 0;
    double hideAt = 0;
    bool subscribed = false;
    bool visible = false;
};
