// The aim mark: a dot at rest, a ring in the colour of what the aim is on with its name under it,
// the dot again while a tool is in hand, and nothing while the game is paused.
#include <string>

#include "InteractionFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/UI.h"
#include "game/interaction/AimMark.h"
#include "game/interaction/InteractManager.h"
#include "game/interaction/InteractObject.h"
#include "game/interaction/ObjectRaycaster.h"
#include "game/ui/LocalizationManager.h"
#include "game/ui/WindowStack.h"

using namespace engine;
using namespace interaction_test;

namespace {

// The setup and the expected results share this value, so the configured colour and the checked
// one cannot drift apart.
const Color PASS_NAME{0.4f, 1, 0.5f, 1};

// A whole aiming scene: camera ray, manager, three targets and the mark's UI. Two targets have an
// entry in the mark's name list and the third has none, which gives the fallback case something to
// aim at.
struct AimMarkTest : InteractionFixture {
    InteractManager* manager = nullptr;
    InteractObject* tool = nullptr;
    InteractObject* button = nullptr;
    InteractObject* unnamed = nullptr;
    AimMark* aim = nullptr;

    void SetUp() override {
        InteractionFixture::SetUp();
        auto* terms = world.CreateGameObject("Localization")->AddComponent<LocalizationManager>();
        terms->terms = {{"pass", "", "Pass"}, {"aimXray", "", "X-ray viewer"}};
        auto* raycaster = camera->gameObject()->AddComponent<ObjectRaycaster>();
        raycaster->layer = LayerMask::Of(INTERACTABLE);
        manager = world.CreateGameObject("InteractManager")->AddComponent<InteractManager>();
        manager->objectRaycaster = raycaster;
        // The targets stand at least 0.5 apart along x, so aiming at the centre of one leaves the
        // others out of the ray.
        tool = MakeTarget("Xray", {-0.5f, 1.0f, 1.0f}, true);
        button = MakeTarget("PassButton", {0.5f, 1.0f, 1.0f}, false);
        unnamed = MakeTarget("Other", {0, 0.6f, 1.0f}, false);

        GameObject* canvas = world.CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
        {
            // The scope spans the whole assembly, because the AimMark component is added before
            // the ring, tag and label it refers to exist.
            World::BuildScope scope(world);
            GameObject* holder = world.CreateGameObject("AimMark", canvas->transform());
            holder->AddComponent<RectTransform>();
            aim = holder->AddComponent<AimMark>();
            // The mark hides this child and not its own object, so the component stays active and
            // can show the content again.
            GameObject* content = world.CreateGameObject("Content", holder->transform());
            content->AddComponent<RectTransform>();
            GameObject* ring = world.CreateGameObject("Ring", content->transform());
            aim->mark = ring->AddComponent<RectTransform>();
            aim->ring = ring->AddComponent<Image>();
            GameObject* tag = world.CreateGameObject("NameTag", content->transform());
            tag->AddComponent<RectTransform>();
            GameObject* label = world.CreateGameObject("Name", tag->transform());
            label->AddComponent<RectTransform>();
            aim->label = label->AddComponent<Text>();
            aim->content = content;
            aim->nameTag = tag;
            aim->manager = manager;
            // The third target is left out on purpose: it must get the ring in the default target
            // colour and no tag.
            aim->names = {{tool, "aimXray", Color{1, 0.85f, 0.3f, 1}}, {button, "pass", PASS_NAME}};
        }
        // One frame with the aim on nothing puts the mark into its resting state, which the first
        // checks of a test rely on.
        AimAway();
        Frame();
    }
    InteractObject* MakeTarget(const std::string& name, Vector3 position, bool canPickup) {
        GameObject* go = world.CreateGameObject(name);
        go->layer = INTERACTABLE;
        go->transform()->SetPosition(position);
        go->AddComponent<BoxCollider>(Vector3{0.2f, 0.2f, 0.2f});
        auto* o = go->AddComponent<InteractObject>();
        o->canPickup = canPickup;
        return o;
    }
    float MarkSize() const { return aim->mark->sizeDelta.x; }
    bool NameShown() const { return aim->nameTag->ActiveSelf(); }
};

TEST_F(AimMarkTest, ShowsWhatTheAimIsOnByNameAndColour) {
    EXPECT_TRUE(aim->content->ActiveSelf());
    EXPECT_EQ(MarkSize(), aim->restSize);
    EXPECT_EQ(aim->ring->color, aim->restColor);
    EXPECT_FALSE(NameShown());

    struct Case {
        InteractObject* target;
        const char* name; // empty: no name tag
        Color color;
    };
    const Color highlight = aim->targetColor;
    // The aim goes from target to target without looking away between them, so each step must
    // replace the previous name and colour, and the last must also hide the tag left by the one
    // before.
    for (const Case& c :
         {Case{button, "Pass", PASS_NAME}, Case{tool, "X-ray viewer", Color{1, 0.85f, 0.3f, 1}},
          Case{unnamed, "", highlight}}) {
        SCOPED_TRACE(c.target->gameObject()->name);
        AimAt(c.target->transform()->Position());
        Frame(); // the ray, the selection and the mark in one frame
        EXPECT_EQ(aim->Marked(), c.target);
        EXPECT_EQ(MarkSize(), aim->targetSize);
        EXPECT_EQ(aim->ring->color, c.color);
        EXPECT_EQ(NameShown(), std::string(c.name) != "");
        if (NameShown()) {
            EXPECT_EQ(aim->label->text, c.name);
        }
    }
    AimAway();
    Frame();
    EXPECT_EQ(aim->Marked(), nullptr);
    EXPECT_EQ(MarkSize(), aim->restSize);
    EXPECT_FALSE(NameShown());
}

TEST_F(AimMarkTest, AHeldToolShowsTheDotAndAPauseOrAWindowHidesTheMark) {
    AimAt(tool->transform()->Position());
    Frame();
    // The pickup acts on the current selection, so the aim needs its frame first. The handler is
    // called directly, with no action bar in the scene.
    manager->OnUIButtonClick(ButtonEventType::Pickup);
    Frame();
    EXPECT_EQ(aim->Marked(), nullptr) << "the tool in hand is not what the aim is on";
    EXPECT_EQ(MarkSize(), aim->restSize);
    EXPECT_FALSE(NameShown());

    // The mark has to keep updating at time scale 0: one frame hides it, and one frame at scale 1
    // brings it back.
    Time::SetTimeScale(0);
    Frame();
    EXPECT_FALSE(aim->content->ActiveSelf());
    Time::SetTimeScale(1);
    Frame();
    EXPECT_TRUE(aim->content->ActiveSelf());

    bool windowOpen = true;
    // The lambda holds the flag by reference, so changing windowOpen is enough to close the window
    // without registering again. The time scale is back at 1 here, so only the window can be what
    // hides the mark.
    UI::WindowStack::Register(aim, {.name = "Window", .isOpen = [&windowOpen] { return windowOpen; }});
    Frame();
    EXPECT_FALSE(aim->content->ActiveSelf());
    windowOpen = false;
    Frame();
    EXPECT_TRUE(aim->content->ActiveSelf());
}

} // namespace
