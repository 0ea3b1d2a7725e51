// Buttons and toggles through the pointer: listeners, where a press must end to count as a click,
// interactability, and input from the mouse and touches.
#include "UITestSupport.h"

#include "engine/input/Input.h"
#include "engine/input/InputDriver.h"

using namespace uitest;

namespace {

const Rect FULL{0, 0, 1000, 1000};

// Rects are x, y, width, height, so the button covers 100 to 300 across and 100 to 200 up: {150,
// 150} is on it and {600, 600} is off it. Members are built in declaration order, so the canvas
// and the counter exist before MakeButton uses them.
class ButtonTest : public UIScene {
protected:
    Canvas* canvas = MakeCanvas("Canvas");
    int clicks = 0;
    Button* button = MakeButton("Continue", canvas, {100, 100, 200, 100}, &clicks);
};

TEST_F(ButtonTest, AClickCallsEveryListenerInOrderAndRemovedOnesNoLonger) {
    std::vector<int> order;
    ListenerId a = button->onClick.AddListener([&] { order.push_back(1); });
    button->onClick.AddListener([&] { order.push_back(2); });
    EXPECT_TRUE(events->PointerClick({150, 150}));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));

    // The count of 2 left after this is the counter that MakeButton added plus the second
    // listener.
    button->onClick.RemoveListener(a);
    EXPECT_EQ(button->onClick.ListenerCount(), 2u);
    events->PointerClick({150, 150});
    EXPECT_EQ(order, (std::vector<int>{1, 2, 2}));

    // This drops the fixture's counter too, so `clicks` stays at 2. PointerClick still returns
    // true, because its result tells whether a control took the click and not whether a listener
    // ran.
    button->onClick.RemoveAllListeners();
    EXPECT_EQ(button->onClick.ListenerCount(), 0u);
    EXPECT_TRUE(events->PointerClick({150, 150})) << "the button still takes the click";
    EXPECT_EQ(clicks, 2) << "counted twice, before the listeners went";
    EXPECT_FALSE(events->PointerClick({600, 600})) << "nothing there";
}

TEST_F(ButtonTest, ListenersChangedDuringAClickTakeEffectFromTheNextOne) {
    int late = 0;
    ListenerId self = 0;
    // The id is known only once AddListener returns, so the lambda captures `self` by reference.
    // It goes on using its captures after removing itself, so the closure has to outlive its own
    // removal. The first press adds the `late` listener without running it; the second runs it
    // once.
    self = button->onClick.AddListener([&] {
        button->onClick.RemoveListener(self);
        button->onClick.AddListener([&] { ++late; });
    });
    button->Press();
    EXPECT_EQ(late, 0);
    button->Press();
    EXPECT_EQ(late, 1);
    EXPECT_EQ(clicks, 2);
}

// Listens to a button with a captured `this`, as screens do.
class ResultsScreen final : public Component {
public:
    int heard = 0;
    void Listen(Button* b) {
        // The owner passed first lets the event drop the listener along with the component; the
        // raw `this` in the lambda would not keep the component alive.
        b->onClick.AddListener(this, [this] { ++heard; });
    }
};

TEST_F(ButtonTest, AListenerTiedToAComponentIsDroppedWhenTheComponentGoes) {
    ResultsScreen* s = world.CreateGameObject("Results")->AddComponent<ResultsScreen>();
    s->Listen(button);
    button->Press();
    EXPECT_EQ(s->heard, 1);
    // Destroyed at once, with no frame in between, so the count must already be down from 2 to the
    // fixture's counter alone.
    world.DestroyImmediate(s->gameObject());
    EXPECT_EQ(button->onClick.ListenerCount(), 1u);
    button->Press(); // would touch freed memory if the listener ran (the sanitizer build would say)
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, APressCountsOnlyWhenReleasedOverTheSameButton) {
    events->PointerDown({150, 150});
    EXPECT_TRUE(button->IsPressed());
    events->PointerUp({600, 600});
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->IsPressed());

    events->PointerDown({150, 150});
    // Leaving the button while held does not cancel the press; where the pointer is released
    // decides, and that need not be the point where it went down.
    events->PointerMove({600, 600});
    events->PointerMove({160, 140}); // back over it
    events->PointerUp({160, 140});
    EXPECT_EQ(clicks, 1);

    int other = 0;
    MakeButton("Other", canvas, {500, 100, 200, 100}, &other);
    events->PointerDown({150, 150});
    events->PointerUp({550, 150});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(other, 0) << "a release over another button is no click for either";
}

TEST_F(ButtonTest, ANonInteractableButtonBlocksButDoesNotClick) {
    int behind = 0;
    Button* back = MakeButton("Back", canvas, FULL, &behind);
    // The new button was added last and would lie over the first one; moved to the front of the
    // sibling order, it is drawn behind.
    back->transform()->SetAsFirstSibling();
    button->interactable = false;
    events->PointerClick({150, 150});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(behind, 0);
    EXPECT_EQ(button->GetComponent<Image>()->tint, button->colors.disabledColor);

    button->interactable = true;
    CanvasGroup* g = canvas->gameObject()->AddComponent<CanvasGroup>();
    // The button's own flag is true again here, so the group above it is what makes IsInteractable
    // false. Press skips the pointer's hit test and has to check this itself.
    g->interactable = false;
    EXPECT_FALSE(button->IsInteractable());
    button->Press();
    EXPECT_EQ(clicks, 0);
    g->interactable = true;
    button->Press();
    EXPECT_EQ(clicks, 1);

    // Unlike a non-interactable button, an inactive one is not hit at all, so the same point now
    // reaches the button behind.
    button->gameObject()->SetActive(false);
    button->Press();
    EXPECT_EQ(clicks, 1) << "an inactive button does nothing";
    events->PointerClick({150, 150});
    EXPECT_EQ(behind, 1) << "and lets the press through";
}

TEST_F(ButtonTest, ToggleFlipsAndReportsItsValue) {
    Image* box = MakeImage("Box", canvas, {600, 600, 100, 100});
    Toggle* t = box->gameObject()->AddComponent<Toggle>();
    Image* mark = MakeImage("Check", box, {10, 10, 80, 80});
    t->checkmark = mark;
    std::vector<bool> values;
    t->onValueChanged.AddListener([&](bool v) { values.push_back(v); });
    // The point is also inside the mark's rect, which spans 610 to 690 each way, so a shown mark
    // must not keep the click from the toggle.
    events->PointerClick({620, 620});
    events->PointerClick({620, 620});
    EXPECT_EQ(values, (std::vector<bool>{true, false}));
    EXPECT_FALSE(mark->gameObject()->ActiveSelf());
    t->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(t->IsOn());
    EXPECT_EQ(values.size(), 2u);
}

class ButtonInputTest : public ButtonTest {
protected:
    void SetUp() override {
        ButtonTest::SetUp();
        // From here on a world step passes on what InputDriver queued, in place of direct calls to
        // `events`.
        events->readInput = true;
        Input::Attach(world);
    }
    // TearDown runs before the fixture's members are destroyed, so the input layer lets go of the
    // world while it still exists.
    void TearDown() override { Input::Detach(); }
};

TEST_F(ButtonInputTest, TheMouseAndATapClickThroughTheInputLayer) {
    InputDriver::MouseMoveTo({150, 150});
    InputDriver::MouseButton(0, true);
    world.Step(0.016f);
    EXPECT_EQ(clicks, 0);
    InputDriver::MouseButton(0, false);
    world.Step(0.016f);
    EXPECT_EQ(clicks, 1);

    InputDriver::TouchBegin(7, {200, 120});
    world.Step(0.016f);
    InputDriver::TouchEnd(7);
    world.Step(0.016f);
    EXPECT_EQ(clicks, 2);

    // A press and release between two frames is still one click.
    InputDriver::MouseButton(0, true);
    // No step separates the two calls. The two steps after them let the click arrive whether press
    // and release are handled in one frame or in two.
    InputDriver::MouseButton(0, false);
    world.Step(0.016f);
    world.Step(0.016f);
    EXPECT_EQ(clicks, 3);
}

TEST_F(ButtonInputTest, ACancelledTouchIsNoClick) {
    InputDriver::TouchBegin(1, {150, 150});
    world.Step(0.016f);
    // The touch is still over the button, so only the cancel sets this apart from a tap. It must
    // also clear the pressed state.
    InputDriver::TouchCancel(1);
    world.Step(0.016f);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->IsPressed());
}

} // namespace
