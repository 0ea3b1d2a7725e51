// Scroll views: normalized positions and their clamping, the wheel, and dragging the content,
// which cancels a click on an item.
#include "UITestSupport.h"

using namespace uitest;

namespace {

// Sets up a small scene for each test, a masked viewport with a taller list inside it, and reads
// results back in two ways: the scroll view's own normalized position and the content's world
// rectangle. Positions are set directly, by wheel calls on the scroll view, or by wheel and
// pointer events sent through the scene's event system. The members build on one another in
// declaration order, viewport under canvas and content under viewport, so that order must stay.
class ScrollRectTest : public UIScene {
protected:
    // A 100 x 100 viewport at (100, 100) with a 400-unit list anchored to its top.
    Canvas* canvas = MakeCanvas("Canvas");
    GameObject* view = [this] {
        GameObject* v = MakeRect("Viewport", canvas, {100, 100, 100, 100});
        v->AddComponent<RectMask2D>();
        v->AddComponent<Image>();
        return v;
    }();
    RectTransform* content = [this] {
        RectTransform* c =
            world.CreateGameObject("Content", view->transform())->AddComponent<RectTransform>();
        // Stretched to the viewport's width and pinned by its top edge, so sizeDelta.y is the full
        // height: with the top at y = 200, a longer list grows downwards, out of view.
        c->anchorMin = {0, 1};
        c->anchorMax = {1, 1};
        c->pivot = {0.5f, 1};
        c->sizeDelta = {0, 400};
        return c;
    }();
    ScrollRect* scroll = [this] {
        ScrollRect* s = view->AddComponent<ScrollRect>();
        s->content = content;
        s->horizontal = false;
        return s;
    }();
    float ContentBottom() const { return content->GetWorldRect().y; }
};

TEST_F(ScrollRectTest, TheNormalizedPositionPlacesTheContentAndIsClampedToZeroToOne) {
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1.0f) << "the list starts at its top";
    EXPECT_FLOAT_EQ(ContentBottom(), 200 - 400);

    struct Case {
        float set, read, bottom;
    };
    // The list is 300 units taller than the viewport, so its bottom is at 100 - 300 * position:
    // 0.25 gives 25, and 1.5 is held at 1, giving -200.
    const Case cases[] = {
        {0, 0, 100}, {0.5f, 0.5f, -50}, {1.5f, 1, -200}, {-0.3f, 0, 100}, {0.25f, 0.25f, 25}};
    for (const Case& c : cases) {
        scroll->SetVerticalNormalizedPosition(c.set);
        EXPECT_NEAR(scroll->VerticalNormalizedPosition(), c.read, 1e-5f) << "set " << c.set;
        EXPECT_NEAR(ContentBottom(), c.bottom, 1e-3f) << "set " << c.set;
    }
}

TEST_F(ScrollRectTest, TheWheelMovesByItsSensitivityAndStopsAtTheEnds) {
    scroll->scrollSensitivity = 30;
    scroll->SetVerticalNormalizedPosition(0.5f);
    // One notch moves 30 of the 300 hidden units, a step of 0.1.
    scroll->Scroll({0, 1}); // away from the player: towards the top
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.6f, 1e-5f);
    scroll->Scroll({0, -2});
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.4f, 1e-5f);
    scroll->Scroll({0, 100});
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1.0f);
    scroll->Scroll({0, -100});
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 0.0f);
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, 0.0f) << "the horizontal axis is off";

    events->Scroll({150, 150}, {0, 1});
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.1f, 1e-5f) << "the wheel over the view scrolls it";
}

TEST_F(ScrollRectTest, ShortContentStaysAtTheTop) {
    content->sizeDelta = {0, 60};
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1.0f);
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_FLOAT_EQ(content->GetWorldRect().YMax(), 200.0f);
    scroll->Scroll({0, -5});
    EXPECT_FLOAT_EQ(content->GetWorldRect().YMax(), 200.0f);
}

TEST_F(ScrollRectTest, DraggingMovesTheContentWithTheFingerAndCancelsTheItemsClick) {
    int clicks = 0;
    // The row fills the whole list, so both presses below land on it however far the list is
    // scrolled.
    Button* row = MakeButton("Row", content, {0, 0, 100, 400}, &clicks);
    (void)row;
    scroll->SetVerticalNormalizedPosition(0.5f);
    events->PointerDown({150, 150}, 3);
    events->PointerMove({150, 155}, 3); // under the drag threshold: nothing moves yet
    EXPECT_NEAR(ContentBottom(), -50, 1e-3f);
    // 40 units above the press at y = 150, so the bottom goes from -50 to -10; the 5 units held
    // back earlier are included.
    events->PointerMove({150, 190}, 3);
    EXPECT_NEAR(ContentBottom(), -10, 1e-3f) << "the content follows the finger from where it went down";
    events->PointerUp({150, 190}, 3);
    EXPECT_EQ(clicks, 0);

    events->PointerClick({150, 150});
    EXPECT_EQ(clicks, 1) << "a tap on the row still clicks it";
}

} // namespace
