// Layout rectangles: anchors, pivots, offsets and scales through parents, in a canvas that scales
// with the screen.
#include "UITestSupport.h"

#include <functional>
#include <vector>

using namespace uitest;

namespace {

// Checks layout arithmetic by placing rectangles and comparing each part with values worked out by
// hand, within 0.001 for float rounding. World rectangles are in canvas units and screen
// rectangles in pixels, so with the fixture's scale of 2 the second are twice the first. Later
// tests read a rectangle, change the tree or a field, and read again, inside a ReadingScope and
// outside one, to catch a kept value that should have been dropped.
void ExpectRect(Rect actual, Rect expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.width, expected.width, 1e-3f);
    EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

// A phone screen of twice the reference resolution: two pixels per canvas unit.
class RectTransformTest : public UIScene {
protected:
    // Runs after the canvas member has been made, so its settings can be changed here. Both ratios
    // are 2 (2160 / 1080 and 3840 / 1920), so the factor is 2 however width and height are
    // weighted.
    void SetUp() override {
        Screen::SetMetrics(2160, 3840, Rect(), ScreenOrientation::Portrait, 96);
        canvas->scaleMode = CanvasScaleMode::ScaleWithScreenSize;
        canvas->referenceResolution = {1080, 1920};
    }
    Canvas* canvas = MakeCanvas("Canvas");
    // Leaves the new rectangle at its defaults, which centre it on the parent; several tests set
    // only size and position and count on that.
    RectTransform* Child(Component* parent) {
        return world.CreateGameObject("child", parent->transform())->AddComponent<RectTransform>();
    }
};

// The expected rectangle is in canvas units; the test doubles it for the screen.
struct LayoutCase {
    const char* what;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect world;
};

TEST_F(RectTransformTest, AnchorsPivotAndOffsetsPlaceTheRectInTheScaledCanvas) {
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2.0f);
    ExpectRect(canvas->GetComponent<RectTransform>()->GetWorldRect(), Rect(0, 0, 1080, 1920));
    // The pivot lands on the anchor point plus anchoredPosition, and the size is the anchor span
    // plus sizeDelta. Centred: x = 540 + 100 - 100 = 540 and y = 960 - 50 - 50 = 860. Stretched:
    // width 1080 - 40 = 1040 around x = 530, so the left edge is at 10. The notch case ends at
    // 0.95 * 1920 = 1824.
    const LayoutCase cases[] = {
        {"centred, moved",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {100, -50},
         {200, 100},
         {540, 860, 200, 100}},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {-10, -10},
         {-40, -60},
         {10, 20, 1040, 1860}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {970, 1860, 100, 50}},
        {"safe area below a notch", {0, 0}, {1, 0.95f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1080, 1824}},
        {"bottom strip, pivot low", {0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {0, 120}, {0, 30, 1080, 120}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        RectTransform* rt = Child(canvas);
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.anchoredPosition;
        rt->sizeDelta = c.sizeDelta;
        ExpectRect(rt->GetWorldRect(), c.world);
        ExpectRect(rt->GetScreenRect(),
                   Rect(c.world.x * 2, c.world.y * 2, c.world.width * 2, c.world.height * 2));
    }
}

TEST_F(RectTransformTest, OffsetsAreTheCornersRelativeToTheAnchors) {
    RectTransform* rt = Child(canvas);
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->SetOffsetMin({10, 20});
    rt->SetOffsetMax({-30, -40});
    // Read back after both calls: setting the upper corner must not disturb the lower one.
    EXPECT_EQ(rt->OffsetMin(), Vector2(10, 20));
    EXPECT_EQ(rt->OffsetMax(), Vector2(-30, -40));
    ExpectRect(rt->GetWorldRect(), Rect(10, 20, 1040, 1860));
    // Drops the margins set above, so the rectangle is the whole canvas again.
    rt->StretchToParent();
    ExpectRect(rt->GetWorldRect(), Rect(0, 0, 1080, 1920));
}

TEST_F(RectTransformTest, ChildrenLayOutInTheirParentAndScaleWithItAboutItsPivot) {
    RectTransform* panel = Child(canvas);
    panel->sizeDelta = {200, 100};
    panel->anchoredPosition = {100, -50}; // centre at (640, 910)
    RectTransform* half = Child(panel);
    // Anchored to the left half of the panel with no size of its own, so it takes its whole size,
    // 100 by 100, from the parent.
    half->anchorMin = {0, 0};
    half->anchorMax = {0.5f, 1};
    half->sizeDelta = {0, 0};
    ExpectRect(half->GetWorldRect(), Rect(540, 860, 100, 100));

    // The panel grows about its pivot at (640, 910): the half sizes double to 200 and 100, so its
    // corner moves to (440, 810). The child doubles with it and keeps to the left half.
    panel->transform()->SetLocalScale({2, 2, 1}); // a pop animation at its peak
    ExpectRect(panel->GetWorldRect(), Rect(440, 810, 400, 200));
    ExpectRect(half->GetWorldRect(), Rect(440, 810, 200, 200));
    EXPECT_EQ(half->WorldScale(), Vector2(2, 2));

    panel->transform()->SetLocalScale({0, 0, 1});
    EXPECT_EQ(half->GetScreenRect().width, 0.0f) << "scaled to nothing, it covers nothing";
    EXPECT_EQ(half->RootCanvas(), canvas);
}

TEST_F(RectTransformTest, AReadingScopeGivesTheSameRectsAndForgetsThemWhenItCloses) {
    RectTransform* panel = Child(canvas);
    panel->sizeDelta = {400, 300};
    panel->anchoredPosition = {10, -20};
    panel->transform()->SetLocalScale({1.5f, 0.5f, 1});
    RectTransform* button = Child(panel);
    // Width 0.5 * 400 - 8 = 192 and height 0.5 * 300 + 6 = 156; the local rectangle is measured
    // from the central pivot, hence -96 and -78.
    button->anchorMin = {0.25f, 0};
    button->anchorMax = {0.75f, 0.5f};
    button->sizeDelta = {-8, 6};
    // A nested canvas with scale settings of its own (the root's count), and an element under a
    // plain transform inside it: the root canvas and its scale are kept too.
    RectTransform* popup = Child(panel);
    Canvas* nested = popup->gameObject()->AddComponent<Canvas>();
    nested->scaleMode = CanvasScaleMode::ConstantPixelSize;
    nested->scaleFactor = 3;
    GameObject* holder = world.CreateGameObject("holder", popup->transform());
    RectTransform* label = world.CreateGameObject("label", holder->transform())->AddComponent<RectTransform>();
    label->anchoredPosition = {30, 40};
    // Read with no scope open, so these serve as the yardstick for the reads inside the scope.
    const Rect panelRect = panel->GetScreenRect(), buttonRect = button->GetScreenRect();
    const Rect labelRect = label->GetScreenRect();
    EXPECT_EQ(label->RootCanvas(), canvas);
    {
        // The braces end the scope before the panel moves; values kept in it are not meant to
        // outlast a change.
        RectTransform::ReadingScope reading;
        for (int i = 0; i < 2; ++i) { // kept on the second read
            EXPECT_EQ(label->GetScreenRect(), labelRect);
            EXPECT_EQ(button->GetScreenRect(), buttonRect);
            EXPECT_EQ(panel->GetScreenRect(), panelRect);
            EXPECT_EQ(button->LocalRect(), Rect(-96, -78, 192, 156)) << "pivot at the centre";
        }
    }
    // x goes from 10 to 50. The position is measured in the canvas, so the panel's own scale of
    // 1.5 does not multiply the 40 units.
    panel->anchoredPosition = {50, 0}; // after the scope: read afresh
    EXPECT_NE(button->GetScreenRect(), buttonRect);
    EXPECT_FLOAT_EQ(button->GetScreenRect().x - buttonRect.x, 80.0f) << "40 canvas units, two pixels each";
}

TEST_F(RectTransformTest, ARectFollowsItsPlaceInTheTreeWhenParentsAndCanvasesChange) {
    RectTransform* a = Child(canvas);
    a->sizeDelta = {200, 100};
    a->anchoredPosition = {100, -50}; // centre at (640, 910)
    RectTransform* b = Child(canvas);
    b->sizeDelta = {200, 100};
    b->anchoredPosition = {-100, 50}; // centre at (440, 1010)
    RectTransform* label = Child(a);
    label->sizeDelta = {20, 20};
    label->anchoredPosition = {10, 0};
    // Made in one step and destroyed in a later one, so it lives outside both, and the steps
    // cannot be reordered.
    Canvas* own = nullptr;
    // Each step changes the tree after the rect was read; the next read must see the change, in a
    // reading scope and out of one.
    struct Step {
        const char* what;
        std::function<void()> change;
        Rect world;
    };
    // SetParent with false keeps the local layout, so the label stays 10 right of its parent's
    // centre: under b that is x = 440 + 10 - 10 = 440. As a root canvas it fills the screen at one
    // pixel per unit; once that canvas is gone, its old size and position count again.
    const std::vector<Step> steps = {
        {"moved under b", [&] { label->transform()->SetParent(b->transform(), false); }, Rect(440, 1000, 20, 20)},
        {"a canvas of its own, nested", [&] {
             own = label->gameObject()->AddComponent<Canvas>();
             own->scaleMode = CanvasScaleMode::ConstantPixelSize;
         },
         Rect(440, 1000, 20, 20)},
        {"taken out to be a root canvas", [&] { label->transform()->SetParent(nullptr, false); },
         Rect(0, 0, 2160, 3840)},
        {"its canvas gone, back under a", [&] {
             world.DestroyImmediate(own);
             label->transform()->SetParent(a->transform(), false);
         },
         Rect(640, 900, 20, 20)},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Reads once outside a scope and once inside, so anything that keeps rectangles holds the
        // old one when the change comes.
        label->GetWorldRect();
        {
            RectTransform::ReadingScope reading;
            label->GetWorldRect();
        }
        step.change();
        ExpectRect(label->GetWorldRect(), step.world);
        // Opened only after the change and checked against the same value, so a rectangle kept
        // from the earlier scope would fail here.
        RectTransform::ReadingScope reading;
        ExpectRect(label->GetWorldRect(), step.world);
    }
}

TEST_F(RectTransformTest, TheScaleFactorBlendsWidthAndHeightRatios) {
    struct Case {
        int w, h;
        float match;
        float factor;
    };
    // A match of 0 takes the width ratio and 1 the height ratio. Between them the blend is
    // geometric: ratios 1 and 2 at 0.5 give the square root of 2, not 1.5. When both ratios are
    // 0.5, the match makes no difference.
    const Case cases[] = {{2160, 3840, 0, 2},
                          {1080, 3840, 0, 1},
                          {1080, 3840, 1, 2},
                          {1080, 3840, 0.5f, 1.41421356f},
                          {540, 960, 0.3f, 0.5f}};
    for (const Case& c : cases) {
        Screen::SetMetrics(c.w, c.h, Rect(), ScreenOrientation::Portrait, 96);
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->ScaleFactor(), c.factor, 1e-4f) << c.w << "x" << c.h << " match " << c.match;
    }
    // In this mode the screen no longer counts and the factor is the field itself.
    canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
    canvas->scaleFactor = 1.5f;
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.5f);
    Canvas* nested = world.CreateGameObject("nested", canvas->transform())->AddComponent<Canvas>();
    EXPECT_FALSE(nested->IsRootCanvas());
    EXPECT_FLOAT_EQ(nested->ScaleFactor(), 1.5f) << "a nested canvas uses its root's factor";
}

} // namespace
