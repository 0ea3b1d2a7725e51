// The floating joystick: it appears where a press in its area begins, the knob follows within the
// travel radius, the values are the knob's offset over the radius, and the mouse drives it like a
// finger.
#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "engine/input/Input.h"
#include "engine/input/InputDriver.h"
#include "engine/ui/Joystick.h"

namespace {

using namespace engine;

// A 400×400 area at the canvas's bottom-left with a 200-unit ring (radius 100) and a knob.
class JoystickTest : public uitest::UIScene {
protected:
    // Sizes are in canvas units, so a scale of 2 doubles the area and the radius on the screen.
    // Each test calls this first, as the pointers below are null until then.
    void Build(float canvasScale = 1) {
        canvas = MakeCanvas("Canvas");
        canvas->scaleFactor = canvasScale;
        // Stays open until the end of the function, so it must come before the objects are made,
        // and background and handle must be set before it closes.
        World::BuildScope scope(world); // wire the fields before Awake, as a template would
        GameObject* area = MakeRect("Joystick", canvas, Rect(0, 0, 400, 400));
        // Fully transparent but still a raycast target: this unseen image is what a press lands
        // on. An image's own zero alpha does not stop hits, unlike that of a CanvasGroup.
        area->AddComponent<Image>()->color = Color{1, 1, 1, 0};
        ring = MakeImage("Ring", area->GetComponent<RectTransform>(), Rect(0, 0, 200, 200));
        // Neither ring nor knob is a target, so they cannot come between a finger and the area
        // below them.
        ring->raycastTarget = false;
        RectTransform* ringRect = ring->GetRectTransform();
        knob = MakeImage("Knob", ringRect, Rect(0, 0, 80, 80));
        knob->raycastTarget = false;
        stick = area->AddComponent<Joystick>();
        stick->background = ringRect;
        stick->handle = knob->GetRectTransform();
    }

    // Worked out from the screen rectangle, so it is in pixels and does not depend on the ring's
    // pivot.
    Vector2 RingCentre() const {
        Rect r = ring->GetRectTransform()->GetScreenRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    Vector2 KnobCentre() const {
        Rect r = knob->GetRectTransform()->GetScreenRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }

    Canvas* canvas = nullptr;
    Image* ring = nullptr;
    Image* knob = nullptr;
    Joystick* stick = nullptr;
};

void ExpectNear(Vector2 actual, Vector2 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST_F(JoystickTest, RingIsHiddenUntilPressedAndAppearsWhereThePressBegan) {
    Build();
    EXPECT_FALSE(ring->gameObject()->ActiveSelf());
    EXPECT_FALSE(stick->IsPressed());

    // The last argument is the pointer's id, which ties later moves and the release to this press.
    events->PointerDown({150, 120}, 3);
    EXPECT_TRUE(stick->IsPressed());
    EXPECT_TRUE(ring->gameObject()->ActiveSelf());
    ExpectNear(stick->Origin(), {150, 120});
    ExpectNear(RingCentre(), {150, 120});
    ExpectNear(KnobCentre(), {150, 120});
    EXPECT_EQ(stick->Horizontal(), 0);
    EXPECT_EQ(stick->Vertical(), 0);

    // A later press floats the stick to its own spot.
    events->PointerUp({150, 120}, 3);
    // A different id takes the stick once the first has let go, so the stick is not bound to the
    // first pointer it saw.
    events->PointerDown({300, 60}, 4);
    ExpectNear(RingCentre(), {300, 60});
}

TEST_F(JoystickTest, ValuesAreTheKnobOffsetOverTheRadiusAndNeverLongerThanOne) {
    Build();
    struct Case {
        Vector2 offset;
        Vector2 values;
        Vector2 knobOffset;
    };
    // Past the rim the direction is kept and the length cut to the radius: (-300, -400) is 500
    // long, so it is scaled by 100 / 500 to (-60, -80), which reads as (-0.6, -0.8).
    const Case cases[] = {
        {{50, 0}, {0.5f, 0}, {50, 0}},         // half way right
        {{0, -100}, {0, -1}, {0, -100}},       // full down
        {{-30, 40}, {-0.3f, 0.4f}, {-30, 40}}, // diagonal inside the ring
        {{300, 0}, {1, 0}, {100, 0}},          // past the rim: held on it
        {{-300, -400}, {-0.6f, -0.8f}, {-60, -80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset.ToString());
        // The middle of the area. The longest drags end outside it and still steer, since the
        // press began inside.
        Vector2 start{200, 200};
        events->PointerDown(start, 1);
        events->PointerMove(start + c.offset, 1);
        EXPECT_NEAR(stick->Horizontal(), c.values.x, 1e-4f);
        EXPECT_NEAR(stick->Vertical(), c.values.y, 1e-4f);
        // The little above 1 leaves room for float rounding on the rim.
        EXPECT_LE(stick->Direction().Magnitude(), 1.0001f);
        ExpectNear(KnobCentre(), start + c.knobOffset);
        // Lets go before the next case, so each one starts from a fresh press with the same id.
        events->PointerUp(start + c.offset, 1);
    }
}

TEST_F(JoystickTest, ReleaseCentresTheKnobZeroesTheValuesAndHidesTheRing) {
    Build();
    events->PointerDown({200, 200}, 1);
    events->PointerMove({260, 200}, 1);
    // The stick reads 0.6 here; without a real deflection the zeros below would prove nothing.
    ASSERT_GT(stick->Horizontal(), 0.5f);
    events->PointerUp({260, 200}, 1);
    EXPECT_FALSE(stick->IsPressed());
    EXPECT_EQ(stick->Direction(), Vector2{});
    EXPECT_FALSE(ring->gameObject()->ActiveSelf());
    EXPECT_EQ(knob->GetRectTransform()->anchoredPosition, Vector2{});
}

TEST_F(JoystickTest, PressOutsideTheAreaDoesNotTakeTheStick) {
    Build();
    events->PointerDown({700, 700}, 1);
    // Moving with the button held must not take the stick either.
    events->PointerMove({760, 700}, 1);
    EXPECT_FALSE(stick->IsPressed());
    EXPECT_EQ(stick->Horizontal(), 0);
}

TEST_F(JoystickTest, SecondFingerNeitherMovesNorReleasesTheStick) {
    Build();
    events->PointerDown({200, 200}, 1);
    events->PointerMove({200, 250}, 1);
    // The second finger also presses inside the area, and its move of 200 to the right would read
    // as full right if the stick obeyed it.
    events->PointerDown({100, 100}, 2);
    events->PointerMove({300, 100}, 2);
    EXPECT_NEAR(stick->Horizontal(), 0, 1e-5f);
    EXPECT_NEAR(stick->Vertical(), 0.5f, 1e-5f);
    ExpectNear(stick->Origin(), {200, 200});
    // Only the release of the finger that took the stick may free it.
    events->PointerUp({300, 100}, 2);
    EXPECT_TRUE(stick->IsPressed());
}

TEST_F(JoystickTest, ScaledCanvasMeasuresTheRadiusAndPlacesTheRingInPixels) {
    Build(2); // the 200-unit ring is 400 pixels wide: radius 200 pixels
    EXPECT_NEAR(stick->RadiusPixels(), 200, 1e-3f);
    events->PointerDown({300, 500}, 1);
    ExpectNear(RingCentre(), {300, 500});
    // The anchored position is in canvas units, so the pixel position (300, 500) is divided by the
    // scale of 2.
    ExpectNear(ring->GetRectTransform()->anchoredPosition, {150, 250}); // canvas units
    // 100 pixels over the 200 pixel radius give 0.5; dividing by the 100 units instead would give
    // 1.
    events->PointerMove({400, 500}, 1);
    EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-4f);
    ExpectNear(KnobCentre(), {400, 500});
}

TEST_F(JoystickTest, DeadZoneReadsSmallDeflectionsAsZero) {
    Build();
    stick->deadZone = 0.2f;
    events->PointerDown({200, 200}, 1);
    // 15 / 100 = 0.15 is under the zone of 0.2 and reads as zero. Beyond it, 0.25 comes out as it
    // is, not stretched to start from zero at the zone's edge.
    events->PointerMove({215, 200}, 1);
    EXPECT_EQ(stick->Horizontal(), 0);
    events->PointerMove({225, 200}, 1);
    EXPECT_NEAR(stick->Horizontal(), 0.25f, 1e-4f);
}

// The mouse as the finger, through Input and the EventSystem; movements under the drag threshold
// still move the knob.
TEST_F(JoystickTest, MouseDrivesTheStickFromTheFirstPixel) {
    Build();
    // The other pointer tests call the event system directly; here it reads Input itself, so each
    // driver call takes effect with the next Step.
    events->readInput = true;
    Input::Attach(world);
    InputDriver::MouseMoveTo({120, 80});
    InputDriver::MouseButton(0, true);
    world.Step(0.02f);
    ASSERT_TRUE(stick->IsPressed());
    ExpectNear(stick->Origin(), {120, 80});

    InputDriver::MouseMoveTo({125, 80}); // below the EventSystem's drag threshold
    world.Step(0.02f);
    EXPECT_NEAR(stick->Horizontal(), 0.05f, 1e-4f);

    // Back to the starting x and 80 pixels above the origin: the values are measured from where
    // the press began, not from the last position, giving 0 and 0.8.
    InputDriver::MouseMoveTo({120, 160});
    world.Step(0.02f);
    EXPECT_NEAR(stick->Horizontal(), 0, 1e-4f);
    EXPECT_NEAR(stick->Vertical(), 0.8f, 1e-4f);

    InputDriver::MouseButton(0, false);
    world.Step(0.02f);
    EXPECT_FALSE(stick->IsPressed());
    EXPECT_EQ(stick->Direction(), Vector2{});
}

TEST_F(JoystickTest, FingerDrivesTheStickThroughInput) {
    Build();
    events->readInput = true;
    Input::Attach(world);
    InputDriver::TouchBegin(7, {200, 200});
    world.Step(0.02f);
    // 6 pixels down over a radius of 100 give -0.06.
    InputDriver::TouchMove(7, {200, 194});
    world.Step(0.02f);
    EXPECT_NEAR(stick->Vertical(), -0.06f, 1e-4f);
    InputDriver::TouchEnd(7);
    world.Step(0.02f);
    EXPECT_FALSE(stick->IsPressed());
}

TEST_F(JoystickTest, SwitchingTheStickOffLetsGo) {
    Build();
    events->PointerDown({200, 200}, 1);
    events->PointerMove({260, 200}, 1);
    // No release is sent for pointer 1, so the stick has to clear its press and values by itself
    // when switched off.
    stick->gameObject()->SetActive(false);
    EXPECT_FALSE(stick->IsPressed());
    EXPECT_EQ(stick->Direction(), Vector2{});
}

} // namespace
