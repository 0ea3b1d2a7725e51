// The aim and the selection: what the ray reports, one selection event per change, the selection
// frozen while a tool is held, and the action bar's events turned into operations.
#include <string>
#include <vector>

#include "InteractionFixture.h"
#include "game/interaction/InteractManager.h"
#include "game/interaction/InteractObject.h"
#include "game/interaction/ObjectRaycaster.h"

using namespace engine;
using namespace interaction_test;

namespace {

// An interactable that writes down which operations reached it.
class Probe : public InteractObject {
public:
    // The calls are kept in order, so comparing the whole list also catches an operation that
    // should not have come.
    std::vector<std::string> calls;
    // Null both before any Use and after a Use without a client; the "Use" entry in calls tells
    // the two apart.
    Tollvane::Client* usedOn = nullptr;
    void Select() override { calls.push_back("Select"); }
    void Deselect() override { calls.push_back("Deselect"); }
    void Use(Tollvane::Client* client) override {
        calls.push_back("Use");
        usedOn = client;
    }
    void Toggle() override { calls.push_back("Toggle"); }
    void Pickup() override {
        calls.push_back("Pickup");
        // Pickup and Drop go on to the base class, because the tests check the real parent and the
        // in-hands state. The other overrides only record, so they have no side effects.
        InteractObject::Pickup();
    }
    void Drop() override {
        calls.push_back("Drop");
        InteractObject::Drop();
    }
};

struct ReportCounter {
    std::vector<InteractObject*> reports;
    void On(InteractObject* o) { reports.push_back(o); }
};

struct InteractManagerTest : InteractionFixture {
    ObjectRaycaster* raycaster = nullptr;
    InteractManager* manager = nullptr;
    Probe* tool = nullptr;
    Probe* button = nullptr;
    // One entry per published event, with a null entry when the selection is cleared, so repeated
    // events show up as extra entries.
    Recorder<OnInteractObjectSelectEvent, InteractObject*> selections;
    Recorder<OnItemPickupEvent, InteractObject*> pickups;
    Recorder<OnItemDropEvent, std::nullptr_t> drops;

    void SetUp() override {
        InteractionFixture::SetUp();
        raycaster = camera->gameObject()->AddComponent<ObjectRaycaster>();
        raycaster->layer = LayerMask::Of(INTERACTABLE);
        manager = world.CreateGameObject("InteractManager")->AddComponent<InteractManager>();
        manager->objectRaycaster = raycaster;
        tool = MakeProbe("Tool", {-0.5f, 1.0f, 1.0f}, true);
        button = MakeProbe("Button", {0.5f, 1.0f, 1.0f}, false);
        Frame(); // the manager subscribes on its first frame
    }

    Probe* MakeProbe(const std::string& name, Vector3 position, bool canPickup) {
        GameObject* go = world.CreateGameObject(name);
        go->layer = INTERACTABLE;
        go->transform()->SetPosition(position);
        go->AddComponent<BoxCollider>(Vector3{0.2f, 0.2f, 0.2f});
        auto* p = go->AddComponent<Probe>();
        p->canPickup = canPickup;
        return p;
    }
    // Publishes the event the action bar would send, so the manager is tested without any UI.
    static void Click(ButtonEventType type) {
        GlobalEventManager::Get().GetEvent<OnUIButtonClickEvent>().Publish(type);
    }
};

TEST_F(InteractManagerTest, TheRayReportsEveryFrameWhatItHitsAndOnlyWhatOwnsTheCollider) {
    ReportCounter counter;
    raycaster->Subscribe(Handler<InteractObject*>::Of<&ReportCounter::On>(&counter));
    AimAt(tool->transform()->Position());
    Frames(3);
    EXPECT_EQ(counter.reports, (std::vector<InteractObject*>{tool, tool, tool}))
        << "reported also when unchanged";

    // A collider on a child of an interactable is not the interactable.
    GameObject* child = world.CreateGameObject("Handle", button->transform());
    // The child is on the visible layer, and its local offset puts it at z 0.7, in front of the
    // button at 1.0. The null report therefore means that a hit on a child is not passed up to its
    // parent.
    child->layer = INTERACTABLE;
    child->transform()->SetLocalPosition({0, 0, -0.3f});
    child->AddComponent<BoxCollider>(Vector3{0.2f, 0.2f, 0.2f});
    AimAt(child->transform()->Position());
    Frame();
    EXPECT_EQ(counter.reports.back(), nullptr);

    // Another layer is not seen at all.
    button->gameObject()->layer = 0;
    // The child is still on the visible layer, so it is switched off; otherwise its own null
    // report could hide whether the button's layer is respected.
    child->SetActive(false);
    AimAt(button->transform()->Position());
    Frame();
    EXPECT_EQ(counter.reports.back(), nullptr);

    // Nothing was kept from subscribing: a second handler built from the same method and object
    // has to compare equal to the first.
    raycaster->Unsubscribe(Handler<InteractObject*>::Of<&ReportCounter::On>(&counter));
    Frame();
    // Three frames on the tool, one on the child and one on the unseen button make five; the frame
    // after unsubscribing adds none.
    EXPECT_EQ(counter.reports.size(), 5u);
}

TEST_F(InteractManagerTest, AimRestingOnAnObjectSelectsItOnce) {
    AimAt(button->transform()->Position());
    // The ray reports in each of these frames, so the single selection shows that the manager
    // compares each report with what it already holds.
    Frames(20);
    EXPECT_EQ(selections.seen, (std::vector<InteractObject*>{button}));
    EXPECT_EQ(button->calls, (std::vector<std::string>{"Select"}));
    EXPECT_EQ(manager->selectedItem.Get(), button);

    // Moving on to another object deselects the first, then selects the second.
    AimAt(tool->transform()->Position());
    Frames(5);
    EXPECT_EQ(selections.seen, (std::vector<InteractObject*>{button, tool}));
    EXPECT_EQ(button->calls, (std::vector<std::string>{"Select", "Deselect"}));

    // Aiming at nothing clears the selection once.
    AimAway();
    Frames(5);
    // Three changes give three events. Going from the button straight to the tool publishes no
    // null in between, although the button is deselected.
    EXPECT_EQ(selections.seen, (std::vector<InteractObject*>{button, tool, nullptr}));
    EXPECT_EQ(tool->calls, (std::vector<std::string>{"Select", "Deselect"}));
    EXPECT_FALSE(manager->selectedItem);
}

TEST_F(InteractManagerTest, NothingCanBeSelectedWhileAToolIsHeld) {
    AimAt(tool->transform()->Position());
    Frame();
    Click(ButtonEventType::Pickup);
    // No frame runs between the click and this check: the pickup is done inside Publish.
    ASSERT_EQ(pickups.seen, (std::vector<InteractObject*>{tool}));
    EXPECT_TRUE(tool->InHands());
    EXPECT_EQ(tool->transform()->Parent(), camera->transform()) << "held in front of the camera";
    EXPECT_EQ(tool->transform()->LocalRotation(), Quaternion::Identity());

    // The held tool follows the camera; aiming at the button or at nothing changes nothing.
    AimAt(button->transform()->Position());
    Frames(3);
    AimAway();
    Frames(3);
    EXPECT_EQ(selections.seen, (std::vector<InteractObject*>{tool}));
    EXPECT_EQ(manager->selectedItem.Get(), tool);
    EXPECT_TRUE(button->calls.empty());

    // Dropping clears the selection without Deselect; the aim then selects afresh.
    Click(ButtonEventType::Drop);
    // The drop event carries no object, so only its count can be checked. It too is handled before
    // Publish returns.
    EXPECT_EQ(drops.seen.size(), 1u);
    EXPECT_FALSE(manager->selectedItem);
    EXPECT_FALSE(tool->InHands());
    EXPECT_EQ(tool->transform()->Parent(), nullptr);
    EXPECT_EQ(tool->calls, (std::vector<std::string>{"Select", "Pickup", "Drop"}));
    AimAt(button->transform()->Position());
    Frame();
    EXPECT_EQ(selections.seen, (std::vector<InteractObject*>{tool, button}));
}

TEST_F(InteractManagerTest, ButtonEventsWithoutASelectionAreIgnored) {
    AimAway();
    Frame();
    // Every operation is tried with a null selection. Pickup and drop must not even publish their
    // events, since listeners would take them for a change in the hand.
    for (ButtonEventType t :
         {ButtonEventType::Use, ButtonEventType::Pickup, ButtonEventType::Drop, ButtonEventType::Toggle})
        Click(t);
    EXPECT_TRUE(tool->calls.empty());
    EXPECT_TRUE(button->calls.empty());
    EXPECT_TRUE(pickups.seen.empty());
    EXPECT_TRUE(drops.seen.empty());
}

TEST_F(InteractManagerTest, UseGoesToTheSelectionWithTheLastReadyClient) {
    AimAt(button->transform()->Position());
    Frame();
    Click(ButtonEventType::Use);
    // The click is still delivered, with a null client, so every Use override has to accept null.
    EXPECT_EQ(button->usedOn, nullptr) << "no client has been ready yet";

    Tollvane::Client* first = SpawnClient({3, 0, 5});
    // No verdict callback is given; becoming ready is enough for the manager to take the client.
    first->SetReady(nullptr);
    Click(ButtonEventType::Use);
    EXPECT_EQ(button->usedOn, first);

    // The verdict does not forget the client; the next ready one replaces it.
    first->Pass();
    // The remembered client may already be judged, so it is up to the receiver of Use to check
    // that a verdict is still due.
    Click(ButtonEventType::Use);
    EXPECT_EQ(button->usedOn, first);
    Tollvane::Client* second = SpawnClient({-3, 0, 5});
    second->SetReady(nullptr);
    // Toggle goes to the same selection but takes no client, and it leaves the remembered one in
    // place for the next Use.
    Click(ButtonEventType::Toggle);
    Click(ButtonEventType::Use);
    EXPECT_EQ(button->usedOn, second);
    EXPECT_EQ(button->calls, (std::vector<std::string>{"Select", "Use", "Use", "Use", "Toggle", "Use"}));
}

TEST_F(InteractManagerTest, ADestroyedManagerNoLongerListens) {
    // The raycaster and the global events outlive the manager. A subscription left behind would
    // call into a destroyed object on the next frame or click.
    world.DestroyImmediate(manager->gameObject());
    AimAt(button->transform()->Position());
    Frame();
    Click(ButtonEventType::Use);
    EXPECT_TRUE(selections.seen.empty());
    EXPECT_TRUE(button->calls.empty());
}

} // namespace
