// The X-ray: the see-through sphere's two global parameters on a hit, a miss and a drop, the
// ultraviolet event reaching every client's model, the modes and their beams, and the stand-alone
// scanner that a held X-ray overrides.
#include <string>
#include <vector>

#include "InteractionFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/Shader.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/interaction/Scanner.h"
#include "game/interaction/Xray.h"
#include "game/ui/SoundManager.h"

using namespace engine;
using namespace interaction_test;

namespace {

// Two colours that differ clearly, so that the light's material tells which mode was last shown.
const Color BLUE{0, 0.5f, 1, 1};
const Color PURPLE{0.6f, 0, 1, 1};

struct XrayTest : InteractionFixture {
    Xray* xray = nullptr;
    Vector3 restPosition{-0.3f, 0.94f, 0.7f};
    // Keeps the value of each ultraviolet event in order. The tests read both the last value and
    // the count, which shows how often the X-ray publishes.
    Recorder<OnUltravioletEnabledEvent, bool> ultraviolet;

    void SetUp() override {
        InteractionFixture::SetUp();
        world.CreateGameObject("SoundManager")->AddComponent<SoundManager>();
        GameObject* go = world.CreateGameObject("Xray");
        go->layer = INTERACTABLE;
        go->transform()->SetPosition(restPosition);
        go->AddComponent<BoxCollider>(Vector3{0.1f, 0.07f, 0.2f});
        xray = go->AddComponent<Xray>();
        xray->canPickup = true;
        xray->localPosition = {0.16f, -0.14f, 0.38f};
        // The base radius on a hit. A miss or a drop publishes 0 instead, and that is how the
        // tests tell them apart.
        xray->radius = 0.15f;
        xray->layer = LayerMask::Of(CLIENTS);
        xray->xRayColor = BLUE;
        xray->ultravioletColor = PURPLE;
        xray->outlinable = go->AddComponent<Outline>();
        auto* sound = go->AddComponent<Sound>();
        sound->sound = AudioClip::Create("xray_hum", 0.5f);
        xray->sound = sound;
        GameObject* light = world.CreateGameObject("Light", go->transform());
        // The light gets a material of its own, which the tests read back to see the colour of the
        // current mode.
        xray->lightMesh = light->AddComponent<MeshRenderer>(Material::Create("Light"));
        xray->blueRays = world.CreateGameObject("BlueRays", go->transform());
        xray->purpleRays = world.CreateGameObject("PurpleRays", go->transform());
        // Runs the X-ray's first frame here, so each test begins with the light and beams already
        // hidden.
        Frame();
    }

    // The sphere is published as shader globals and not kept on the X-ray, so any other writer can
    // replace it, as the last test shows.
    static Vector4 Center() { return Shader::GetGlobalVector(Xray::SCAN_CENTER); }
    static float Radius() { return Shader::GetGlobalFloat(Xray::SCAN_RADIUS); }
    // Puts both beams into one text such as "blue/-", so a single comparison also catches both
    // beams being on at once.
    std::string Beams() const {
        return std::string(xray->blueRays->ActiveSelf() ? "blue" : "-") + "/" +
               (xray->purpleRays->ActiveSelf() ? "purple" : "-");
    }
    static bool UltravioletShown(Tollvane::Client* c) {
        ClientModel* m = ModelOf(c);
        return m->chestUltravioletMeshRenderer->gameObject()->ActiveSelf() &&
               m->legsUltravioletMeshRenderer->gameObject()->ActiveSelf();
    }
    // Not the mere opposite of UltravioletShown(): both ask for the chest and the legs to agree,
    // so a model with one layer shown fails either check.
    static bool UltravioletHidden(Tollvane::Client* c) {
        ClientModel* m = ModelOf(c);
        return !m->chestUltravioletMeshRenderer->gameObject()->ActiveSelf() &&
               !m->legsUltravioletMeshRenderer->gameObject()->ActiveSelf();
    }
    // Counts sounds by the objects that play them, found by their name prefix: rfind with position
    // 0 matches only at the beginning. Objects already marked for destruction are left out,
    // because they can still be in the list when a sound has just been stopped.
    size_t Playbacks() const {
        size_t n = 0;
        for (const auto& go : world.Objects())
            n += go->name.rfind("SFX_", 0) == 0 && !go->IsDestroying();
        return n;
    }
};

TEST_F(XrayTest, FirstFrameHidesTheLightAndBothBeams) {
    EXPECT_FALSE(xray->lightMesh->gameObject()->ActiveSelf());
    EXPECT_EQ(Beams(), "-/-");
    EXPECT_EQ(xray->currentMode, XRayMode::XRay);
}

TEST_F(XrayTest, AHitPublishesTheSphereAtThePointAndAMissClearsItInTheSameFrame) {
    // The body's front is at 1.5 - 0.3 = 1.2, well within the base range of 2.
    Vector3 at{0, 0, 1.5f};
    SpawnClient(at);
    AimAt(Chest(at));
    xray->Pickup();
    Frame();
    // The ray from the eye meets the front of the body, 0.3 before its axis.
    const Vector4 c = Center();
    EXPECT_NEAR(c.z, 1.2f, 0.02f);
    EXPECT_NEAR(c.x, 0, 1e-4f);
    // The ray runs down from the eye to the chest and is cut short by the body's front, so the
    // point lies below the eye. Bounds are enough here, as the exact height depends on the slope.
    EXPECT_GT(c.y, 1.2f);
    EXPECT_LT(c.y, EYE_HEIGHT);
    EXPECT_EQ(c.w, 0);
    EXPECT_FLOAT_EQ(Radius(), 0.15f);
    // Exactly one event after one frame: neither the start nor Pickup() has published, and blue
    // mode sends false even on a hit.
    EXPECT_EQ(ultraviolet.seen, (std::vector<bool>{false}));
    EXPECT_EQ(xray->lightMesh->Material()->MainColor(), BLUE);
    EXPECT_EQ(Beams(), "blue/-");
    EXPECT_EQ(Playbacks(), 1u);

    // Renewed every frame while held, the sound not stacked.
    Frames(2);
    // One event from the first frame and two from these make three.
    EXPECT_EQ(ultraviolet.seen.size(), 3u);
    EXPECT_EQ(Playbacks(), 1u);

    AimAway();
    Frame();
    const Vector3 own = xray->transform()->Position();
    // A miss still writes a centre, so the point of the last hit does not linger in the globals.
    EXPECT_EQ(Center(), (Vector4{own.x, own.y, own.z, 0})) << "the X-ray's own position";
    EXPECT_EQ(Radius(), 0);
    EXPECT_FALSE(ultraviolet.seen.back());
    EXPECT_EQ(Playbacks(), 0u) << "the sound stops";
}

TEST_F(XrayTest, BeyondItsRangeTheRayMisses) {
    Vector3 at{0, 0, 2.4f};
    SpawnClient(at);
    AimAt(Chest(at));
    xray->Pickup();
    Frame();
    EXPECT_EQ(Radius(), 0) << "the body is 2.1 away, the base range 2";
    // Upgrades add to the current value: 2 + 1 = 3 now covers the 2.1. Likewise 0.15 + 0.05 gives
    // the radius of 0.2 below.
    xray->UpgradeMaxDistance(1);
    Frame();
    EXPECT_FLOAT_EQ(Radius(), 0.15f);
    xray->UpgradeRadius(0.05f);
    Frame();
    EXPECT_FLOAT_EQ(Radius(), 0.2f);
}

TEST_F(XrayTest, DropClearsTheSphereAtItsRestingPlaceAndHidesEverything) {
    Vector3 at{0, 0, 1.5f};
    SpawnClient(at);
    AimAt(Chest(at));
    xray->Pickup();
    EXPECT_FALSE(xray->GetComponent<Collider>()->Enabled());
    Frame();
    // Without a sphere to begin with, the checks after the drop would pass on an X-ray that clears
    // nothing.
    ASSERT_GT(Radius(), 0);
    xray->Drop();
    // No frame is run after Drop(), so it must clear the globals itself. The centre is the resting
    // place and not the hand, which means that the X-ray is moved back before it publishes.
    EXPECT_EQ(Center(), (Vector4{restPosition.x, restPosition.y, restPosition.z, 0}));
    EXPECT_EQ(Radius(), 0);
    EXPECT_FALSE(ultraviolet.seen.back());
    EXPECT_EQ(Beams(), "-/-");
    EXPECT_TRUE(xray->GetComponent<Collider>()->Enabled());
    EXPECT_FALSE(xray->outlinable->Enabled());
    EXPECT_EQ(xray->transform()->Parent(), nullptr);
    // Resting, it publishes nothing.
    const size_t published = ultraviolet.seen.size();
    Frames(3);
    EXPECT_EQ(ultraviolet.seen.size(), published);
}

TEST_F(XrayTest, UltravioletShowsEveryClientsLayerWhileTheRayHitsAnything) {
    Vector3 aimed{0, 0, 1.5f};
    Tollvane::Client* near = SpawnClient(aimed);
    // Far to the side of the aimed ray, so its layer can appear only through the event and not
    // through a hit.
    Tollvane::Client* aside = SpawnClient({4, 0, 6});
    ASSERT_TRUE(UltravioletHidden(near));
    xray->UnlockUltraviolet();
    AimAt(Chest(aimed));
    xray->Pickup();
    // Toggled while held, after the unlock. The frame that follows publishes true and changes the
    // beam and the light.
    xray->Toggle();
    Frame();
    EXPECT_TRUE(ultraviolet.seen.back());
    EXPECT_TRUE(UltravioletShown(near));
    EXPECT_TRUE(UltravioletShown(aside)) << "not only the client under the ray";
    EXPECT_EQ(xray->lightMesh->Material()->MainColor(), PURPLE);
    EXPECT_EQ(Beams(), "-/purple");

    AimAway();
    Frame();
    EXPECT_TRUE(UltravioletHidden(near)) << "a miss hides the layers in the same frame";
    EXPECT_TRUE(UltravioletHidden(aside));
    EXPECT_EQ(Radius(), 0);

    // Dropped in ultraviolet mode and picked up again: the purple beam at once.
    AimAt(Chest(aimed));
    // Shows the layers again, so that the drop below really has something to hide.
    Frame();
    xray->Drop();
    EXPECT_TRUE(UltravioletHidden(near));
    xray->Pickup();
    EXPECT_EQ(Beams(), "-/purple");
    // The mode belongs to the X-ray and outlives a drop. Only Toggle() brings it back to blue, as
    // the next step does.
    EXPECT_EQ(xray->currentMode, XRayMode::Ultraviolet);
    xray->Toggle();
    Frame();
    EXPECT_FALSE(ultraviolet.seen.back());
    EXPECT_EQ(Beams(), "blue/-");
}

TEST_F(XrayTest, ALockedUltravioletModeShowsNothingAndChangesNoVisuals) {
    Vector3 at{0, 0, 1.5f};
    Tollvane::Client* client = SpawnClient(at);
    AimAt(Chest(at));
    xray->Pickup();
    Frame();
    ASSERT_EQ(Beams(), "blue/-");
    // The mode changes, but the event, the beam and the light also depend on the unlock. Code that
    // reads currentMode alone can't conclude that ultraviolet is showing.
    xray->Toggle();
    EXPECT_EQ(xray->currentMode, XRayMode::Ultraviolet) << "the toggle does not check the unlock";
    Frames(2);
    EXPECT_FALSE(ultraviolet.seen.back());
    EXPECT_TRUE(UltravioletHidden(client));
    EXPECT_EQ(Beams(), "blue/-");
    EXPECT_EQ(xray->lightMesh->Material()->MainColor(), BLUE);
    EXPECT_GT(Radius(), 0) << "the sphere still shows";
    // Picked up again in the locked mode: the blue beam.
    xray->Drop();
    xray->Pickup();
    EXPECT_EQ(Beams(), "blue/-");
}

TEST_F(XrayTest, HeldItSitsFurtherLeftWhereAKeyboardIsAtHand) {
    // The keyboard case moves the held X-ray 0.05 to the left, from 0.16 to 0.11. The platform is
    // set before Pickup(), where the place is chosen, and the drop lets the next round choose
    // again.
    for (bool mobile : {true, false}) {
        Application::SetMobilePlatform(mobile);
        xray->Pickup();
        EXPECT_NEAR(xray->transform()->LocalPosition().x, mobile ? 0.16f : 0.11f, 1e-6f);
        EXPECT_EQ(xray->transform()->LocalRotation(), Quaternion::Identity());
        xray->Drop();
    }
}

TEST_F(XrayTest, AHeldXrayOverridesAStandAloneScanner) {
    GameObject* point = world.CreateGameObject("ScannerPoint");
    point->transform()->SetPosition({5, 1, 5});
    auto* scanner = world.CreateGameObject("Scanner")->AddComponent<Scanner>();
    scanner->scannerPoint = point->transform();
    scanner->scanRadius = 0.7f;
    // The resting X-ray publishes nothing, so the scanner's own centre and radius stand.
    Frames(2);
    EXPECT_EQ(Center(), (Vector4{5, 1, 5, 0}));
    EXPECT_FLOAT_EQ(Radius(), 0.7f);

    // Aimed at nothing, the X-ray publishes a radius of 0, which can't be confused with the
    // scanner's 0.7.
    AimAway();
    xray->Pickup();
    Frame();
    // Both write the same globals in this frame and the last one wins. If the X-ray wrote first,
    // the scanner would put 0.7 back.
    EXPECT_EQ(Radius(), 0) << "the X-ray writes after the frame's updates";
}

} // namespace
