// The verdict buttons: one verdict per ready client, its correctness and number in analytics, the
// click sound, the press animation and the highlight; and the whole path from aim and key to verdict.
#include <string>
#include <vector>

#include "InteractionFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/Outline.h"
#include "engine/services/AnalyticsFileService.h"
#include "engine/services/Services.h"
#include "engine/ui/UI.h"
#include "game/interaction/Button3D.h"
#include "game/interaction/InteractManager.h"
#include "game/interaction/InteractObjectsButtons.h"
#include "game/interaction/ObjectRaycaster.h"
#include "game/ui/ButtonAnimator.h"
#include "game/ui/SoundManager.h"

using namespace engine;
using namespace interaction_test;

namespace {

struct Verdict {
    std::string button;
    std::string correct;
    int64_t client;
};

// Service A's "clientEvent" records, in order.
std::vector<Verdict> Verdicts() {
    // The list is rebuilt from all the records at every call, so its size is the running total for
    // the test and not the count since the last look.
    std::vector<Verdict> out;
    // A cast to a reference throws when service A is of another type, so a wrong setup fails here
    // and does not pass as an empty list.
    auto& a = dynamic_cast<AnalyticsFileService&>(Services::AnalyticsA());
    for (const AnalyticsRecord& r : a.Records()) {
        if (r.event != "clientEvent") continue;
        // Only the client number may be absent, and then reads as -99, which no numbered client
        // here has. The button and the correctness are dereferenced unchecked, so each record must
        // carry both.
        const AnalyticsValue* client = r.Parameter("client");
        out.push_back({r.Parameter("button")->ToString(), r.Parameter("correct")->ToString(),
                       client ? std::get<int64_t>(client->Raw()) : -99});
    }
    return out;
}

struct Button3DTest : InteractionFixture {
    Button3D* pass = nullptr;
    Button3D* kill = nullptr;
    int verdictCallbacks = 0;
    Recorder<OnClientCheckedEvent, Tollvane::Client*> checked;

    void SetUp() override {
        InteractionFixture::SetUp();
        world.CreateGameObject("SoundManager")->AddComponent<SoundManager>();
        pass = MakeButton("PassButton", ClientInteractionType::Pass, {0.4f, 1.0f, 0.8f});
        kill = MakeButton("KillButton", ClientInteractionType::Kill, {-0.4f, 1.0f, 0.8f});
        Frame();
    }

    Button3D* MakeButton(const std::string& name, ClientInteractionType type, Vector3 position) {
        GameObject* go = world.CreateGameObject(name);
        go->layer = INTERACTABLE;
        go->transform()->SetPosition(position);
        go->AddComponent<BoxCollider>(Vector3{0.16f, 0.05f, 0.16f});
        auto* b = go->AddComponent<Button3D>();
        b->interactionType = type;
        auto* outline = go->AddComponent<Outline>();
        // The highlight starts off, so finding it on later shows that a selection switched it on.
        outline->SetEnabled(false);
        b->outlinable = outline;
        auto* sound = go->AddComponent<Sound>();
        sound->sound = AudioClip::Create("button_press", 0.12f);
        b->sound = sound;
        auto* animator = go->AddComponent<ButtonAnimator>();
        animator->pressDepth = 0.02f;
        b->buttonAnimator = animator;
        return b;
    }

    // Temperature and pulse arguments stay the same for every client, so the infected flag is the
    // only difference between cases. The callback counts into the fixture, letting a test with one
    // ready client expect exactly 1 however often the buttons are pressed.
    Tollvane::Client* ReadyClient(bool infected) {
        Tollvane::Client* c = SpawnClient({0, 0, 2.4f}, 36.6f, 80, infected);
        c->SetReady([this](Tollvane::Client*) { ++verdictCallbacks; });
        return c;
    }
};

TEST_F(Button3DTest, PassPressedTwiceJudgesOnce) {
    Tollvane::Client* client = ReadyClient(false);
    pass->Use(client);
    pass->Use(client);
    // The other button is tried as well: a judged client must keep its first verdict, not only
    // ignore a repeat of the same one. State, callback, event and analytics are checked separately
    // because each could be doubled on its own.
    kill->Use(client);
    EXPECT_EQ(client->State(), ClientState::Passed);
    EXPECT_EQ(verdictCallbacks, 1);
    EXPECT_EQ(checked.seen.size(), 1u);
    ASSERT_EQ(Verdicts().size(), 1u);
    EXPECT_EQ(Verdicts()[0].button, "Pass");
}

TEST_F(Button3DTest, EachVerdictIsReportedWithItsCorrectnessAndTheRunningNumber) {
    struct Case {
        ClientInteractionType type;
        bool infected;
        const char* button;
        const char* correct;
        ClientState state;
    };
    // The state follows the button while the correctness compares it with the infection. Passing
    // an infected client still ends in Passed but is reported as "False"; killing one is reported
    // as "True".
    const Case cases[] = {
        {ClientInteractionType::Pass, false, "Pass", "True", ClientState::Passed},
        {ClientInteractionType::Pass, true, "Pass", "False", ClientState::Passed},
        {ClientInteractionType::Kill, true, "Kill", "True", ClientState::Killed},
        {ClientInteractionType::Kill, false, "Kill", "False", ClientState::Killed},
    };
    size_t n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.infected ? " infected" : " healthy"));
        Tollvane::Client* client = ReadyClient(c.infected);
        (c.type == ClientInteractionType::Pass ? pass : kill)->Use(client);
        EXPECT_EQ(client->State(), c.state);
        std::vector<Verdict> v = Verdicts();
        // The count grows by exactly one per round, 1 to 4, so a missing or doubled record stops
        // the test at the case that caused it.
        ASSERT_EQ(v.size(), ++n);
        EXPECT_EQ(v.back().button, c.button);
        EXPECT_EQ(v.back().correct, c.correct);
        // The number is read before the next client is spawned, while it still belongs to the
        // client just judged.
        EXPECT_EQ(v.back().client, Tollvane::Client::Number());
    }
    // This holds only if the numbering starts afresh for the test, whatever ran before it.
    EXPECT_EQ(Tollvane::Client::Number(), 3) << "four clients, numbered from 0";
}

TEST_F(Button3DTest, WithoutAReadyClientNothingHappens) {
    Tollvane::Client* waiting = SpawnClient({0, 0, 4});
    // Selecting first gives the refused presses a highlight that they could wrongly switch off.
    pass->Select();
    pass->Use(nullptr);
    pass->Use(waiting);
    EXPECT_EQ(waiting->State(), ClientState::Spawned);
    EXPECT_TRUE(pass->outlinable->Enabled()) << "the highlight is left on";
    // The audio source is empty until the sound has been played, so an empty one stands for
    // silence.
    EXPECT_FALSE(pass->sound->audioSource);
    EXPECT_FALSE(pass->buttonAnimator->isAnimating);
    EXPECT_TRUE(Verdicts().empty());
}

TEST_F(Button3DTest, AVerdictClicksSinksTheButtonAndSwitchesTheHighlightOff) {
    kill->Select();
    EXPECT_TRUE(kill->outlinable->Enabled());
    kill->Use(ReadyClient(true));
    // No Deselect was called, so it is the verdict itself that switched the highlight off.
    EXPECT_FALSE(kill->outlinable->Enabled());
    EXPECT_TRUE(kill->sound->audioSource) << "the click plays";
    EXPECT_TRUE(kill->buttonAnimator->isAnimating);

    // Without an animator the verdict still goes through.
    pass->buttonAnimator = nullptr;
    // A new client is needed, since the first has been judged and would take no second verdict.
    Tollvane::Client* next = ReadyClient(false);
    pass->Use(next);
    EXPECT_EQ(next->State(), ClientState::Passed);
    pass->Deselect();
    EXPECT_FALSE(pass->outlinable->Enabled());
}

TEST_F(Button3DTest, AimAndKeyPassTheClientAtTheCheckpoint) {
    auto* raycaster = camera->gameObject()->AddComponent<ObjectRaycaster>();
    raycaster->layer = LayerMask::Of(INTERACTABLE);
    auto* manager = world.CreateGameObject("InteractManager")->AddComponent<InteractManager>();
    manager->objectRaycaster = raycaster;
    GameObject* canvas = world.CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    // Only the use button is wired. The bar's other buttons and its labels stay unset, and the
    // path must work without them.
    auto* bar = canvas->AddComponent<InteractObjectsButtons>();
    bar->useButton = world.CreateGameObject("Use", canvas->transform())->AddComponent<Button>();
    // Hidden at the start, so seeing it active later proves that the aim brought it up.
    bar->useButton->gameObject()->SetActive(false);
    Frame();

    // The client becomes ready after the manager's first frame, because the manager subscribes
    // there and has to hear of the client in order to hand it to the button.
    Tollvane::Client* client = ReadyClient(false);
    AimAt(pass->transform()->Position());
    // One frame carries the aim through the ray, the selection event and the bar, so the button is
    // visible before the key is pressed.
    Frame();
    ASSERT_TRUE(bar->useButton->gameObject()->ActiveSelf());
    EXPECT_TRUE(pass->outlinable->Enabled());
    Press(KeyCode::F);
    Frame();
    // F again on the client already judged: the counts below must stay at one.
    Press(KeyCode::F);
    Frame();
    EXPECT_EQ(client->State(), ClientState::Passed);
    EXPECT_EQ(verdictCallbacks, 1);
    EXPECT_EQ(Verdicts().size(), 1u);
}

} // namespace
