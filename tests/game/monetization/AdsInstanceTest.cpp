// The single advertising manager: lookup, creation on demand, survival across scene loads, and a
// later duplicate removing its own object.
#include "AdsFixture.h"

namespace {

class AdsInstanceTest : public AdsFixture {};

TEST_F(AdsInstanceTest, InstanceIsTheManagerThatRegisteredFirst) {
    // The object is made outside a build scope, so the manager has registered by the time of the
    // lookup.
    AdsMagager* first = MakeManager();
    EXPECT_EQ(AdsMagager::Instance(), first);
}

TEST_F(AdsInstanceTest, InstanceCreatesAnObjectNamedAdsMagagerWhenThereIsNone) {
    AdsMagager* made = AdsMagager::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject()->name, "AdsMagager");
    // Nobody has set the cooldown on this manager, so 90 is the default of the component itself.
    EXPECT_EQ(made->interstitialCd, 90);
    EXPECT_EQ(AdsMagager::Instance(), made);
    // The second lookup must find the first one's object; creating on every call would leave two
    // managers.
    EXPECT_EQ(world->FindObjectsOfType<AdsMagager>().size(), 1u);
}

TEST_F(AdsInstanceTest, InstanceFindsAManagerThatHasNotRegisteredYet) {
    // Inside a template build the new manager's Awake has not run yet.
    AdsMagager* built = nullptr;
    {
        // While the scope is open the lookup cannot rely on registration and has to search the
        // world, or it would create a second manager next to this one.
        engine::World::BuildScope scope(*world);
        built = world->CreateGameObject("Boot")->AddComponent<AdsMagager>();
        EXPECT_EQ(AdsMagager::Instance(), built);
    }
    Step();
    EXPECT_EQ(AdsMagager::Instance(), built);
    EXPECT_FALSE(built->gameObject()->IsDestroying()); // it is the instance, not a duplicate
}

TEST_F(AdsInstanceTest, ALaterDuplicateDestroysItsOwnObject) {
    AdsMagager* first = MakeManager();
    engine::GameObject* second = world->CreateGameObject("Boot (2)");
    // The reference turns false once its object is destroyed, whereas the raw pointer would dangle
    // after the step.
    engine::Ref<engine::GameObject> secondRef(second);
    second->AddComponent<AdsMagager>();
    Step();
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(AdsMagager::Instance(), first);
    EXPECT_EQ(world->FindObjectsOfType<AdsMagager>().size(), 1u);
}

TEST_F(AdsInstanceTest, ManagerSurvivesASceneLoadAndKeepsRunning) {
    AdsMagager* manager = Boot(10);
    engine::Ref<AdsMagager> ref(manager);
    world->LoadScene([](engine::World& w) { w.CreateGameObject("Checkpoint"); });
    ASSERT_TRUE(ref);
    EXPECT_EQ(AdsMagager::Instance(), manager);
    // Half of the 10-second cooldown passes after the load, so a value of 5 proves that the
    // routine still runs and not merely that the object exists.
    Advance(5);
    EXPECT_FLOAT_EQ(manager->adsCd, 5.0f);
}

TEST_F(AdsInstanceTest, ADestroyedInstanceIsReplacedOnTheNextLookup) {
    AdsMagager* first = MakeManager();
    engine::Destroy(first->gameObject());
    Step();
    AdsMagager* next = AdsMagager::Instance();
    ASSERT_NE(next, nullptr);
    // The name tells the new object from the old "Boot". Comparing addresses would prove nothing,
    // since memory can be reused.
    EXPECT_EQ(next->gameObject()->name, "AdsMagager");
}

} // namespace
