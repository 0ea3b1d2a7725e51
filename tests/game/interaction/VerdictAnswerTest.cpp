// The answer to a verdict, at the moment it is given: the button lights up and goes out again, and
// the client reacts (a bubble over the head and a gesture) by the verdict alone, never by whether it
// was right; the reaction ends with the client's pose as it was.
#include <string>

#include "InteractionFixture.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UI.h"
#include "game/interaction/Button3D.h"
#include "game/interaction/PressLight.h"
#include "game/interaction/VerdictReaction.h"
#include "game/ui/LocalizationManager.h"

using namespace engine;
using namespace interaction_test;

namespace {

// Two buttons and one reaction on a canvas, shared by the tests. The pass button's two materials
// are kept aside at the start, so that a test can compare by identity which one the lamp wears.
struct VerdictAnswerTest : InteractionFixture {
    Button3D* pass = nullptr;
    Button3D* kill = nullptr;
    VerdictReaction* reaction = nullptr;
    MaterialPtr passRest, passLit;

    void SetUp() override {
        // The base goes first, because the world and the camera used below belong to it.
        InteractionFixture::SetUp();
        auto* terms = world.CreateGameObject("Localization")->AddComponent<LocalizationManager>();
        // The reaction's words come from these two terms, and the tests compare the bubble's text
        // with them literally.
        terms->terms = {{"reactionPass", "", "Thank you!"}, {"reactionKill", "", "No! Wait!"}};
        pass = MakeButton("PassButton", ClientInteractionType::Pass);
        kill = MakeButton("KillButton", ClientInteractionType::Kill);
        passRest = pass->GetComponent<MeshRenderer>()->SharedMaterial();
        passLit = pass->pressLight->litMaterial;

        GameObject* canvas = world.CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
        {
            // The reaction is added before its bubble, text and camera exist. The scope holds its
            // start back until those fields are set.
            World::BuildScope scope(world);
            GameObject* holder = world.CreateGameObject("VerdictReaction", canvas->transform());
            holder->AddComponent<RectTransform>();
            reaction = holder->AddComponent<VerdictReaction>();
            GameObject* bubble = world.CreateGameObject("Bubble", holder->transform());
            reaction->bubble = bubble->AddComponent<RectTransform>();
            GameObject* words = world.CreateGameObject("Words", bubble->transform());
            words->AddComponent<RectTransform>();
            reaction->text = words->AddComponent<Text>();
            reaction->camera = camera;
            // With frames of 0.125 s the bubble stays for eight frames and the gesture takes four.
            // The frame counts in the tests follow from these two numbers.
            reaction->seconds = 1;
            reaction->gestureSeconds = 0.5f;
        }
        Frame();
    }

    // The material names are built from the button's name, so the two buttons never share a
    // material name and a test can tell which lamp has changed.
    Button3D* MakeButton(const std::string& name, ClientInteractionType type) {
        GameObject* go = world.CreateGameObject(name);
        go->AddComponent<MeshFilter>(Mesh::CreatePrimitive(PrimitiveType::Cylinder));
        go->AddComponent<MeshRenderer>(Material::Create(name + "Rest"));
        auto* b = go->AddComponent<Button3D>();
        b->interactionType = type;
        auto* light = go->AddComponent<PressLight>();
        light->lamp = go->GetComponent<MeshRenderer>();
        light->litMaterial = Material::Create(name + "Lit", "Unlit");
        // Four frames of light: still lit after three (0.375 s), out at the fourth (0.5 s).
        light->seconds = 0.5f;
        b->pressLight = light;
        return b;
    }
    // A verdict is answered only for a client that is ready, so each client is made ready here.
    // The callback has nothing to do, but SetReady() takes one.
    Tollvane::Client* ReadyClient(bool infected) {
        Tollvane::Client* c = SpawnClient({0, 0, 2.4f}, 36.6f, 80, infected);
        c->SetReady([](Tollvane::Client*) {});
        return c;
    }
    bool BubbleShown() const { return reaction->bubble->gameObject()->ActiveSelf(); }
};

TEST_F(VerdictAnswerTest, TheUsedButtonLightsAtOnceAndGoesOutAfterItsTime) {
    pass->Use(ReadyClient(false));
    Renderer* lamp = pass->GetComponent<MeshRenderer>();
    EXPECT_EQ(lamp->SharedMaterial(), passLit) << "lit in the frame of the press";
    // Both buttons exist side by side, so this shows that the light belongs to the button pressed
    // and not to the verdict in general.
    EXPECT_EQ(kill->GetComponent<MeshRenderer>()->SharedMaterial()->name, "KillButtonRest");
    Frames(3); // 0.375 s
    EXPECT_EQ(lamp->SharedMaterial(), passLit);
    Frame();
    EXPECT_EQ(lamp->SharedMaterial(), passRest);

    // A press on no ready client lights nothing.
    pass->Use(nullptr);
    // The light from the first press has already gone out above, so a lit lamp here could only
    // come from this press.
    EXPECT_FALSE(pass->pressLight->IsLit());
}

TEST_F(VerdictAnswerTest, TheClientAnswersByTheVerdictAloneAndStandsAsBeforeOnceDone) {
    struct Case {
        ClientInteractionType verdict;
        bool infected;
        const char* words;
    };
    // Each verdict is given once to a healthy and once to an infected client with the same words
    // expected. A reaction that hinted at the right answer would fail one of each pair.
    const Case cases[] = {
        {ClientInteractionType::Pass, false, "Thank you!"},
        {ClientInteractionType::Pass, true, "Thank you!"},
        {ClientInteractionType::Kill, true, "No! Wait!"},
        {ClientInteractionType::Kill, false, "No! Wait!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.words) + (c.infected ? " infected" : " healthy"));
        Tollvane::Client* client = ReadyClient(c.infected);
        Transform* model = client->activeCharacter->transform();
        // The pose must be taken before the press, since the gesture moves the model itself. It is
        // the reference for the gesture and for the return to rest.
        const Vector3 position = model->LocalPosition();
        const Quaternion rotation = model->LocalRotation();
        (c.verdict == ClientInteractionType::Pass ? pass : kill)->Use(client);
        EXPECT_TRUE(BubbleShown()) << "in the frame of the press";
        EXPECT_EQ(reaction->text->text, c.words);
        EXPECT_EQ(reaction->Answering(), client);
        // Two frames are 0.25 s, the middle of the 0.5 s gesture, when the hop or flinch is well
        // away from the resting pose.
        Frames(2); // mid-gesture
        if (c.verdict == ClientInteractionType::Pass) {
            EXPECT_GT(model->LocalPosition().y, position.y + 0.05f) << "a hop";
        } else {
            EXPECT_GT(Quaternion::Angle(model->LocalRotation(), rotation), 5) << "a flinch";
        }
        // Together with the two frames above this makes eight, exactly the reaction's one second.
        Frames(6); // past the reaction's second
        EXPECT_FALSE(BubbleShown());
        EXPECT_EQ(reaction->Answering(), nullptr);
        // Compared exactly, without a tolerance: the saved pose has to be put back, as adding and
        // subtracting offsets could leave a small drift.
        EXPECT_EQ(model->LocalPosition(), position);
        EXPECT_EQ(model->LocalRotation(), rotation);
        // The next case puts its client on the same spot, so this one has to go first.
        world.DestroyImmediate(client->gameObject());
    }
}

TEST_F(VerdictAnswerTest, TheBubbleFollowsTheClientsHeadAndAClientGoneEndsIt) {
    Tollvane::Client* client = ReadyClient(false);
    kill->Use(client);
    Frame();
    // The bubble is expected over a point 2 above the client's origin, projected to the screen.
    const Vector3 head = camera->WorldToScreenPoint(client->transform()->Position() + Vector3{0, 2, 0});
    const Vector2 at = reaction->bubble->anchoredPosition;
    // The anchored position is in canvas units and the projected head in pixels, hence the factor:
    // at a scale of 2, an anchored x of 100 is pixel 200.
    const float scale = reaction->bubble->GetComponentInParent<Canvas>()->ScaleFactor();
    EXPECT_NEAR(at.x * scale, head.x, 0.5f);
    EXPECT_NEAR(at.y * scale, head.y, 0.5f);
    // Only one frame, 0.125 s, of the reaction's second has passed, so the bubble can't have
    // closed by running out of time.
    world.DestroyImmediate(client->gameObject());
    Frame();
    EXPECT_FALSE(BubbleShown());
}

} // namespace
