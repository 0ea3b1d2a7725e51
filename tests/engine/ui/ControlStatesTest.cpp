// How a control shows its state (normal, focused, pressed, disabled) on its graphic, how the look
// fades between states on real time, and the keyboard focus: which controls Tab reaches, in what
// order, and what Return does.
#include "UITestSupport.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputDriver.h"

using namespace uitest;

namespace {

// The three tints differ from each other and from the white of the normal state, so comparing a
// tint tells which state is shown.
const Color PRESSED{0.5f, 0.5f, 0.5f, 1};
const Color FOCUSED{1.2f, 1.2f, 1.2f, 1};
const Color DISABLED{0.3f, 0.3f, 0.3f, 0.6f};

class ControlStatesTest : public UIScene {
protected:
    // The time scale is global and outlives a test, so it is set to 1 before and after each one; a
    // scale of 0 left behind would pause the tests that follow.
    void SetUp() override {
        UIScene::SetUp();
        Time::SetTimeScale(1);
    }
    void TearDown() override { Time::SetTimeScale(1); }

    Canvas* canvas = MakeCanvas("Canvas");
    int clicks = 0;
    // Returns its argument so that it can wrap MakeButton inside a member initialiser. `face` is
    // read from the finished button and must stay declared after it.
    Button* Styled(Button* b) {
        b->colors.pressedColor = PRESSED;
        b->colors.selectedColor = FOCUSED;
        b->colors.disabledColor = DISABLED;
        return b;
    }
    Button* button = Styled(MakeButton("Continue", canvas, {100, 100, 200, 100}, &clicks));
    Graphic* face = button->targetGraphic.Get();
};

TEST_F(ControlStatesTest, EachStateHasItsTintShadowAndRing) {
    struct Case {
        const char* state;
        bool interactable, press, focus;
        SelectionState expected;
        Color tint;
        float elevation, ring;
    };
    // Pressed wins over focused: in the fourth row the control holds the focus, yet shows the
    // pressed tint and no ring.
    const Case cases[] = {
        {"normal", true, false, false, SelectionState::Normal, Color::White(), 1, 0},
        {"focused", true, false, true, SelectionState::Focused, FOCUSED, 1, 1},
        {"pressed", true, true, false, SelectionState::Pressed, PRESSED, 0.35f, 0},
        {"pressed while focused", true, true, true, SelectionState::Pressed, PRESSED, 0.35f, 0},
        {"disabled", false, false, false, SelectionState::Disabled, DISABLED, 0, 0},
    };
    for (const Case& c : cases) {
        button->interactable = c.interactable;
        if (c.focus) events->SetSelected(button->gameObject());
        if (c.press) events->PointerDown({150, 150});
        // The focus has to be given back after the press, or the fourth row would only repeat the
        // third.
        if (c.focus && c.press) events->SetSelected(button->gameObject()); // a press takes the focus
        world.Step(0.016f);
        EXPECT_EQ(button->State(), c.expected) << c.state;
        EXPECT_EQ(face->tint, c.tint) << c.state;
        EXPECT_FLOAT_EQ(face->elevation, c.elevation) << c.state;
        EXPECT_FLOAT_EQ(face->focus, c.ring) << c.state;
        // Released away from the button and with the focus cleared, so no row passes its state on
        // to the next.
        events->PointerUp({600, 600});
        events->SetSelected(nullptr);
    }
}

TEST_F(ControlStatesTest, APressShowsAtOnceAndTheReleaseFadesBackOnRealTime) {
    button->colors.fadeDuration = 0.1f;
    world.Step(0.016f);
    events->PointerDown({150, 150});
    EXPECT_EQ(face->tint, PRESSED) << "at once, before any frame";
    Time::SetTimeScale(0); // a paused game: its buttons still answer
    events->PointerUp({150, 150});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(face->tint, PRESSED) << "the release starts the fade";
    // Half of the 0.1 s fade: the tint goes from 0.5 to 0.5 + 0.5 * 0.5 = 0.75 and the elevation
    // from 0.35 to 0.35 + 0.65 * 0.5 = 0.675. The time scale is 0, so the fade must count the
    // unscaled step.
    world.Step(0.05f);
    EXPECT_NEAR(face->tint.r, 0.75f, 0.01f) << "halfway back after half the fade";
    EXPECT_NEAR(face->elevation, 0.675f, 0.01f) << "the shadow halfway up too";
    world.Step(0.05f);
    // This step takes the total to 0.116 s, past the end of the fade, so rounding in the two
    // halves cannot leave it just short of white.
    world.Step(0.016f);
    EXPECT_EQ(face->tint, Color::White());
    EXPECT_FLOAT_EQ(face->elevation, 1);
}

TEST_F(ControlStatesTest, AGroupThatStopsInteractionGreysTheButtonsBelowIt) {
    auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
    // Only the group changes; the button's own flag stays true. The look is read after a step,
    // both here and when the group is switched back.
    group->interactable = false;
    world.Step(0.016f);
    EXPECT_EQ(face->tint, DISABLED);
    EXPECT_FLOAT_EQ(face->elevation, 0);
    events->PointerClick({150, 150});
    EXPECT_EQ(clicks, 0);
    group->interactable = true;
    world.Step(0.016f);
    EXPECT_EQ(face->tint, Color::White());
}

class KeyboardFocusTest : public ControlStatesTest {
protected:
    // Rows from the top: "TopLeft" "TopRight" / "Middle" / button "Continue" (100,100).
    Button* topRight = MakeButton("TopRight", canvas, {600, 800, 200, 100}, &clicks);
    // Made after `topRight`, and "Continue" before both, so the order of creation differs from the
    // reading order and cannot pass for it.
    Button* topLeft = MakeButton("TopLeft", canvas, {100, 800, 200, 100}, &clicks);
    Button* middle = MakeButton("Middle", canvas, {100, 450, 200, 100}, &clicks);

    // Moves the focus `count` times and notes the name focused after each move, or an empty string
    // if nothing is. A direction of 1 goes forward and -1 back.
    std::vector<std::string> Tabs(int count, int direction = 1) {
        std::vector<std::string> order;
        for (int i = 0; i < count; ++i) {
            events->MoveFocus(direction);
            GameObject* s = events->Selected();
            order.push_back(s ? s->name : "");
        }
        return order;
    }
};

TEST_F(KeyboardFocusTest, TabGoesInReadingOrderAndWrapsAroundShiftTabBack) {
    EXPECT_EQ(Tabs(5), (std::vector<std::string>{"TopLeft", "TopRight", "Middle", "Continue", "TopLeft"}));
    // With nothing focused, a backward move starts from the last control, as a forward one starts
    // from the first.
    events->SetSelected(nullptr);
    EXPECT_EQ(Tabs(3, -1), (std::vector<std::string>{"Continue", "Middle", "TopRight"}));
}

TEST_F(KeyboardFocusTest, OnlyControlsATapCouldReachTakeTheFocus) {
    middle->interactable = false;
    topRight->gameObject()->SetActive(false);
    // A window over the bottom button.
    MakeImage("Window", canvas, {50, 50, 400, 200});
    // The window, made last, covers 50 to 450 across and 50 to 250 up, and so all of "Continue".
    // One candidate is left, and the second Tab wraps round to it.
    EXPECT_EQ(Tabs(2), (std::vector<std::string>{"TopLeft", "TopLeft"}));
    topLeft->gameObject()->SetActive(false);
    EXPECT_FALSE(events->MoveFocus(1));
    EXPECT_EQ(events->Selected(), nullptr) << "a switched-off control loses the focus";
}

TEST_F(KeyboardFocusTest, ReturnOrSpacePressesTheFocusedControlAndThePointerTakesTheFocusAway) {
    events->readInput = true;
    Input::Attach(world);
    InputDriver::KeyDown(KeyCode::Tab);
    world.Step(0.016f);
    // The key goes up only after the step, so that frame sees it held; the release is passed on by
    // the next step, inside the loop.
    InputDriver::KeyUp(KeyCode::Tab);
    EXPECT_EQ(events->Selected(), topLeft->gameObject());
    EXPECT_TRUE(topLeft->IsFocused());
    // Press and release get a frame each, and each key must give exactly one click: 2 in all.
    for (KeyCode key : {KeyCode::Return, KeyCode::Space}) {
        InputDriver::KeyDown(key);
        world.Step(0.016f);
        InputDriver::KeyUp(key);
        world.Step(0.016f);
    }
    EXPECT_EQ(clicks, 2);
    // Lands on "TopRight", which adds to the same counter as the other buttons.
    events->PointerClick({700, 850});
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(events->Selected(), nullptr);
    EXPECT_FALSE(events->Submit()) << "nothing focused: Return does nothing";
    EXPECT_EQ(clicks, 3);
    // Detached here because this fixture's TearDown only resets the time scale, and the world goes
    // with the fixture.
    Input::Detach();
}

} // namespace
