// The lungs scanner: the lungs shown on the first frame the ray touches a client and hidden at the
// next once-a-second check after it leaves, the lungs it keeps showing, pickup and drop, the lock.
#include "game/interaction/LungsScanner.h"
#include "InteractionFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "game/ui/SoundManager.h"

using namespace engine;
using namespace interaction_test;

namespace {

// Runs one hand-built scanner against clients placed in front of the camera, reading the outcome
// from the active flag of a client's lungs and from the display's opacity. While no lungs show,
// the scanner looks for a client every frame; once some show, it checks again only once a second.
// A frame is an eighth of a second, so that check falls on the eighth frame, and the frame counts
// in the tests rest on this.
struct LungsScannerTest : InteractionFixture {
    LungsScanner* scanner = nullptr;
    // SetUp puts the scanner here and Drop has to bring it back here.
    Vector3 restPosition{0.35f, 0.94f, 0.7f};

    void SetUp() override {
        // The base comes first: it makes the camera, layers and client prefab used from here on.
        InteractionFixture::SetUp();
        world.CreateGameObject("SoundManager")->AddComponent<SoundManager>();
        GameObject* go = world.CreateGameObject("LungsScanner");
        go->layer = INTERACTABLE;
        go->transform()->SetPosition(restPosition);
        go->AddComponent<BoxCollider>(Vector3{0.16f, 0.11f, 0.03f});
        scanner = go->AddComponent<LungsScanner>();
        scanner->canPickup = true;
        // Set before the first frame, on which a locked scanner would hide itself.
        scanner->isUnlocked = true;
        scanner->localPosition = {0.14f, -0.13f, 0.36f};
        scanner->localRotation = {-8, 0, 0};
        // The scanner's own collider is on the interactable layer, so its ray cannot hit itself.
        scanner->layer = LayerMask::Of(CLIENTS);
        scanner->outlinable = go->AddComponent<Outline>();
        auto* sound = go->AddComponent<Sound>();
        sound->sound = AudioClip::Create("lungs_beep", 0.25f);
        // The Sound has to outlast its playing, since the tests look at its audioSource after it
        // stops.
        sound->deleteAfterPlay = false;
        scanner->sound = sound;
        GameObject* display = world.CreateGameObject("Display", go->transform());
        scanner->display = display->AddComponent<MeshRenderer>(Material::Create("Display"));
        Frame();
    }

    float Opacity() const { return scanner->display->Material()->GetFloat(LungsScanner::OPACITY); }
    // Needs a client whose character exists, because ModelOf returns null without one; the frame
    // run inside SpawnClient provides it.
    static bool LungsShown(Tollvane::Client* c) { return ModelOf(c)->lungs->ActiveSelf(); }
};

TEST_F(LungsScannerTest, ASweepShowsTheLungsAtOnceAndTheyGoAtTheNextCheck) {
    Vector3 at{0, 0, 1.5f};
    Tollvane::Client* client = SpawnClient(at);
    ASSERT_FALSE(LungsShown(client));
    AimAway();
    scanner->Pickup();
    // Three frames are 0.375 seconds, so a once-a-second check would not be due on the next frame;
    // only a check on every frame can show the lungs there.
    Frames(3);
    AimAt(Chest(at));
    Frame();
    EXPECT_TRUE(LungsShown(client)) << "while nothing shows the check runs every frame";
    EXPECT_EQ(Opacity(), 1);
    EXPECT_TRUE(scanner->sound->audioSource);

    // Aim leaves: the lungs stay until the once-a-second check comes round.
    AimAway();
    // Seven frames make 0.875 seconds since the lungs appeared, just short of the check; the
    // eighth completes the second and finds no client.
    Frames(7);
    EXPECT_TRUE(LungsShown(client));
    Frame();
    EXPECT_FALSE(LungsShown(client));
    EXPECT_EQ(Opacity(), 0);
    EXPECT_FALSE(scanner->sound->audioSource) << "the sound stops";
}

TEST_F(LungsScannerTest, TheLungsShownStayTheOnesShownWhenTheRayMovesToAnotherClient) {
    // The bodies are 1.2 apart with a radius of 0.3, so a ray at one chest clears the other
    // client.
    Vector3 a{-0.6f, 0, 1.5f}, b{0.6f, 0, 1.5f};
    Tollvane::Client* first = SpawnClient(a);
    Tollvane::Client* second = SpawnClient(b);
    AimAt(Chest(a));
    scanner->Pickup();
    Frame();
    ASSERT_TRUE(LungsShown(first));
    AimAt(Chest(b));
    // Three seconds, so several checks strike the second client. Any client under the ray keeps
    // the current lungs up; it does not swap them.
    Frames(24);
    EXPECT_TRUE(LungsShown(first));
    EXPECT_FALSE(LungsShown(second));

    // Picking up again never brings back the previous client's lungs.
    scanner->Drop();
    // Drop hides them at once, with no frame in between.
    EXPECT_FALSE(LungsShown(first));
    EXPECT_EQ(Opacity(), 0);
    AimAway();
    scanner->Pickup();
    EXPECT_FALSE(scanner->lungs);
    // Ten frames are 1.25 seconds, long enough for a leftover once-a-second check to show itself.
    Frames(10);
    EXPECT_FALSE(LungsShown(first));
    EXPECT_EQ(Opacity(), 0);
    AimAt(Chest(b));
    Frame();
    EXPECT_TRUE(LungsShown(second));
}

TEST_F(LungsScannerTest, AHitWithoutAClientLeavesEverythingAsItIs) {
    GameObject* post = world.CreateGameObject("Post");
    // On the client layer, so the ray does hit it, but there is no client to find on it.
    post->layer = CLIENTS;
    post->transform()->SetPosition({0, 1.2f, 1.5f});
    post->AddComponent<BoxCollider>(Vector3{0.3f, 0.3f, 0.3f});
    AimAt(post->transform()->Position());
    scanner->Pickup();
    // Half is neither the 1 of shown nor the 0 of hidden, so a write of either would be noticed.
    // It is set after Pickup so that only the scanning frames are tested.
    scanner->display->Material()->SetFloat(LungsScanner::OPACITY, 0.5f);
    Frames(10);
    EXPECT_EQ(Opacity(), 0.5f);
    EXPECT_FALSE(scanner->lungs);
}

TEST_F(LungsScannerTest, HealthyLungsShowToo) {
    Vector3 at{0, 0, 1.5f};
    Tollvane::Client* healthy = SpawnClient(at, 36.6f, 80, false);
    AimAt(Chest(at));
    scanner->Pickup();
    Frame();
    EXPECT_TRUE(LungsShown(healthy));
}

TEST_F(LungsScannerTest, TheRangeDecidesWhoIsScanned) {
    // With a radius of 0.3 the body's front is at z 2.1; along the slanted ray from the eye to the
    // chest that is about 2.13, just out of reach.
    Vector3 at{0, 0, 2.4f};
    Tollvane::Client* client = SpawnClient(at);
    AimAt(Chest(at));
    scanner->Pickup();
    Frames(2);
    EXPECT_FALSE(LungsShown(client)) << "the body is 2.1 away, the base range 2";
    // The longer range has to work on the next frame, without picking the scanner up again.
    scanner->UpgradeRange(1);
    Frame();
    EXPECT_TRUE(LungsShown(client));
}

TEST_F(LungsScannerTest, PickupAndDropPlaceItAndSwitchItsColliderAndHighlight) {
    // The second pass starts from what the first Drop left behind, so it also covers picking up
    // again.
    for (bool mobile : {true, false}) {
        SCOPED_TRACE(mobile ? "phone" : "desktop");
        Application::SetMobilePlatform(mobile);
        scanner->Select();
        scanner->Pickup();
        EXPECT_EQ(scanner->transform()->Parent(), camera->transform());
        // On a phone the configured x of 0.14 is used as it is; on a desktop the scanner sits 0.05
        // further left.
        EXPECT_NEAR(scanner->transform()->LocalPosition().x, mobile ? 0.14f : 0.09f, 1e-6f);
        // The configured pitch of -8 reads back as 360 - 8 = 352.
        EXPECT_NEAR(scanner->transform()->LocalEulerAngles().x, 352.0f, 1e-2f);
        EXPECT_FALSE(scanner->GetComponent<Collider>()->Enabled());
        EXPECT_FALSE(scanner->outlinable->Enabled());
        scanner->Drop();
        EXPECT_EQ(scanner->transform()->Parent(), nullptr);
        EXPECT_LT((scanner->transform()->Position() - restPosition).Magnitude(), 1e-5f);
        EXPECT_TRUE(scanner->GetComponent<Collider>()->Enabled());
        EXPECT_FALSE(scanner->outlinable->Enabled());
    }
}

TEST_F(LungsScannerTest, ALockedScannerHidesOnItsFirstFrameUntilUnlocked) {
    GameObject* go = world.CreateGameObject("Locked");
    // It has no display, sound or outline, so hiding and unlocking must work without them.
    auto* locked = go->AddComponent<LungsScanner>();
    Frame();
    EXPECT_FALSE(go->ActiveSelf());
    locked->Unlock();
    // Unlock shows the object immediately; no frame runs before this check.
    EXPECT_TRUE(go->ActiveSelf());
}

} // namespace
