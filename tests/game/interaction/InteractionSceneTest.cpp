// The interaction parts of the real game scene: every tool and verdict button within the player's
// aim and none under the resting aim, the clients readable from the checkpoint, the action bar
// hidden, and the upgrades model holding the tools when it wakes.
#include <string>

#include "InteractionFixture.h"
#include "engine/physics/Physics.h"
#include "engine/render/Outline.h"
#include "engine/ui/UI.h"
#include "game/app/GameContent.h"
#include "game/checkpoint/QueueManager.h"
#include "game/economy/UpgradesManager.h"
#include "game/interaction/Button3D.h"
#include "game/interaction/HeldToolDisplay.h"
#include "game/interaction/InteractManager.h"
#include "game/interaction/InteractObjectsButtons.h"
#include "game/interaction/LungsScanner.h"
#include "game/interaction/ObjectRaycaster.h"
#include "game/interaction/PressLight.h"
#include "game/interaction/Termometer.h"
#include "game/interaction/Xray.h"
#include "game/scene/GameScene.h"
#include "game/scene/InteractionScene.h"
#include "game/ui/LocalizationManager.h"
#include "game/ui/SoundManager.h"

using namespace engine;

namespace {

// Builds the whole game scene from the default content and questions it with the rays the player's
// aim and tools would cast, mostly before any frame has run. SetUp opens the prefs and loads the
// content but leaves Build to the test, so that the day and the bought unlocks can be written
// first and are in place when the scene wakes. After Build, the scene parts lead to the camera,
// canvas, queue and upgrades model that the checks start from.
struct InteractionSceneTest : ::testing::Test {
    World world;
    GameContent content;
    SceneParts parts;

    void SetUp() override {
        Time::SetTimeScale(1);
        // The prefs must be open before a test writes its day or unlocks.
        PlayerPrefs::OpenInMemory();
        content = LoadGameContent(DefaultContentFolder());
    }
    // Call it after the prefs are written: entries set later would miss the moment the upgrades
    // model wakes.
    void Build() { parts = BuildGameScene(world, content); }

    // Valid only after Build, since the camera comes from the built parts.
    ObjectRaycaster* Aim() const { return parts.mainCamera->GetComponent<ObjectRaycaster>(); }
    // What the player's aim finds when the camera looks at `target`.
    GameObject* AimedAt(Vector3 target) const {
        Transform* eye = parts.mainCamera->transform();
        RaycastHit hit;
        // Reach and mask come from the scene's own raycaster. The target gives only the direction:
        // one beyond maxDistance yields null, and a nearer object on the same layer is returned in
        // its place.
        if (!Physics::Raycast(eye->Position(), (target - eye->Position()).Normalized(), Aim()->maxDistance,
                              Aim()->layer, hit))
            return nullptr;
        return hit.gameObject;
    }
    // The centre of the collider, not the transform's position, because a pivot may lie outside
    // the shape the ray has to hit. The component's object must have a collider.
    static Vector3 CenterOf(Component* c) { return c->GetComponent<Collider>()->WorldBounds().center; }
};

TEST_F(InteractionSceneTest, EveryToolAndButtonIsWithinTheAimAndNoneUnderTheRestingAim) {
    PlayerPrefs::SetInt("Day", 6);
    PlayerPrefs::SetInt("Upgrade_ThermometerUnlock", 1);
    PlayerPrefs::SetInt("Upgrade_LungsScannerUnlock", 1);
    Build();
    UpgradesManager* upgrades = parts.upgrades.Get();
    ASSERT_TRUE(upgrades->xRayScanner && upgrades->termometer && upgrades->lungsScanner);
    EXPECT_TRUE(upgrades->termometer->isUnlocked) << "the bought unlock reached the tool as the model woke";
    EXPECT_TRUE(upgrades->lungsScanner->isUnlocked);

    std::vector<InteractObject*> targets{upgrades->xRayScanner.Get(), upgrades->termometer.Get(),
                                         upgrades->lungsScanner.Get()};
    for (Button3D* b : world.FindObjectsOfType<Button3D>())
        targets.push_back(b);
    // Three tools and two buttons. Asserted before the loop, as a missing button would otherwise
    // just shorten the list and go unnoticed.
    ASSERT_EQ(targets.size(), 5u);
    for (InteractObject* o : targets) {
        SCOPED_TRACE(o->gameObject()->name);
        // Comparing with the object itself also fails when something else on the aim's layer
        // stands in front of it.
        EXPECT_EQ(AimedAt(CenterOf(o)), o->gameObject());
        // The cast is null for the three tools, which must be pickable, and non-null for the
        // buttons, which must not be.
        EXPECT_EQ(o->CanPickup(), dynamic_cast<Button3D*>(o) == nullptr);
    }

    // The resting aim passes over the table, so a key pressed for another screen picks nothing up.
    Transform* eye = parts.mainCamera->transform();
    // The point one unit ahead only sets the direction; the ray still runs the full maxDistance,
    // so null means the whole reach is empty.
    EXPECT_EQ(AimedAt(eye->Position() + eye->Forward()), nullptr);
}

TEST_F(InteractionSceneTest, TheVerdictButtonsArePassAndKillWithTheirSoundAndLight) {
    Build();
    int pass = 0, kill = 0;
    for (Button3D* b : world.FindObjectsOfType<Button3D>()) {
        // A button of some third type would add to neither count and would be held to the kill
        // sound here.
        const bool isPass = b->InteractionType() == ClientInteractionType::Pass;
        pass += isPass;
        kill += b->InteractionType() == ClientInteractionType::Kill;
        ASSERT_TRUE(b->sound);
        EXPECT_EQ(b->sound->sound, content.Sound(isPass ? "verdict_pass" : "verdict_kill"));
        // Two null clips would pass the comparison above, so the clip must also exist.
        EXPECT_TRUE(b->sound->sound);
        ASSERT_TRUE(b->pressLight);
        EXPECT_TRUE(b->pressLight->litMaterial);
        EXPECT_TRUE(b->buttonAnimator);
        EXPECT_FALSE(b->outlinable->Enabled());
    }
    // Exactly one of each; this also fails if the loop found no buttons at all.
    EXPECT_EQ(pass, 1);
    EXPECT_EQ(kill, 1);
}

TEST_F(InteractionSceneTest, AClientAtTheCheckpointIsWithinEveryToolsReach) {
    Build();
    const int clientLayer = LayerMask::NameToLayer(CLIENT_LAYER);
    ASSERT_GE(clientLayer, 0);
    // Placed by hand at the checkpoint from the queue's own prefab, so the collider and layer
    // tested are those of the clients the queue is set up with.
    GameObject* go =
        world.Instantiate(parts.queue->clientPrefab, content.scene.checkPoint, Quaternion::Identity());
    EXPECT_EQ(go->layer, clientLayer);
    UpgradesManager* upgrades = parts.upgrades.Get();
    // This array and the masks below share one order (x-ray, thermometer, lungs scanner), so index
    // i means the same tool in both and in the failure message.
    const float reaches[] = {upgrades->xRayScanner->maxDistance, upgrades->termometer->maxDistance,
                             upgrades->lungsScanner->maxDistance};
    const LayerMask masks[] = {upgrades->xRayScanner->layer, upgrades->termometer->layer,
                               upgrades->lungsScanner->layer};
    Transform* eye = parts.mainCamera->transform();
    // The checkpoint is at the client's feet; 1.2 up is the chest, the same height the fixture's
    // Chest uses.
    const Vector3 chest = content.scene.checkPoint + Vector3{0, 1.2f, 0};
    for (int i = 0; i < 3; ++i) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(eye->Position(), (chest - eye->Position()).Normalized(), reaches[i],
                                     masks[i], hit))
            << "tool " << i;
        EXPECT_EQ(hit.gameObject, go);
    }
    // The aim does not see clients, and the tools see nothing but clients.
    EXPECT_FALSE(Aim()->layer.Contains(clientLayer));
    // Equality rather than Contains, so a tool mask with an extra layer fails too.
    for (const LayerMask& m : masks)
        EXPECT_EQ(m.value, LayerMask::Of(clientLayer).value);
}

TEST_F(InteractionSceneTest, TheActionBarStartsHiddenWithItsKeysOnTheLabels) {
    Build();
    auto* bar = world.FindFirstObjectOfType<InteractObjectsButtons>();
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->transform()->IsChildOf(parts.canvas->transform()));
    // Pointers to the bar's references, so each one is checked where it stands. The buttons must
    // be inactive straight from the build, before the first frame.
    for (const Ref<Button>* b : {&bar->useButton, &bar->pickupButton, &bar->dropButton, &bar->toggleButton}) {
        ASSERT_TRUE(*b);
        EXPECT_FALSE((*b)->gameObject()->ActiveSelf());
    }
    world.Step(0.02f);
    EXPECT_EQ(bar->pickupButtontext->text, "F - " + LocalizationManager::GetLocalization("grab"));
    auto* manager = world.FindFirstObjectOfType<InteractManager>();
    ASSERT_TRUE(manager);
    // The manager must act on the same raycaster that sits on the camera, or the bar would answer
    // to a different aim.
    EXPECT_EQ(manager->objectRaycaster.Get(), Aim());
}

TEST_F(InteractionSceneTest, TheThermometerReadoutShowsOnScreenOnlyWhileItIsHeld) {
    PlayerPrefs::SetInt("Day", 2);
    PlayerPrefs::SetInt("Upgrade_ThermometerUnlock", 1);
    Build();
    Termometer* termometer = parts.upgrades->termometer.Get();
    auto* display = world.FindFirstObjectOfType<HeldToolDisplay>();
    ASSERT_TRUE(display);
    EXPECT_EQ(display->tool.Get(), termometer);
    ASSERT_TRUE(termometer->temperatureText && termometer->pulseText);
    // The text hangs under the content object, so switching the content off takes the readout with
    // it.
    EXPECT_TRUE(termometer->temperatureText->transform()->IsChildOf(display->content->transform()));
    EXPECT_TRUE(display->transform()->IsChildOf(parts.canvas->transform()));
    // The content's state is read after a frame here and after both Pickup and Drop, giving the
    // display its turn to follow the tool.
    world.Step(0.02f);
    EXPECT_FALSE(display->content->ActiveSelf());
    termometer->Pickup();
    world.Step(0.02f);
    EXPECT_TRUE(display->content->ActiveSelf());
    // Just picked up and with no reading taken, the tool shows dashes instead of a number.
    EXPECT_EQ(termometer->temperatureText->text, "--°C");
    termometer->Drop();
    world.Step(0.02f);
    EXPECT_FALSE(display->content->ActiveSelf());
}

// Needs no world: layer names are static and outlive a single test. Earlier tests may already hold
// some slots, so the index is checked against a lower bound and not an exact value.
TEST(EnsureLayer, NamesANewLayerOnceAndFindsItAfterwards) {
    const int first = EnsureLayer("ToolTestLayer");
    EXPECT_GE(first, 8);
    // Asking again must return the same slot rather than use up another one.
    EXPECT_EQ(EnsureLayer("ToolTestLayer"), first);
    EXPECT_EQ(LayerMask::NameToLayer("ToolTestLayer"), first);
    EXPECT_NE(EnsureLayer("OtherTestLayer"), first);
}

} // namespace
