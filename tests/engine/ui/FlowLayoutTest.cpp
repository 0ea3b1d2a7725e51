// Rows of children at their own sizes: centred, wrapping when the width is used up, closing up
// over children that are hidden or on their way out.
#include "UITestSupport.h"

#include <vector>

#include "engine/ui/FlowLayout.h"

using namespace uitest;

namespace {

class FlowLayoutTest : public UIScene {
protected:
    void SetUp() override { Screen::SetMetrics(1000, 1000, Rect(), ScreenOrientation::Portrait, 96); }
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* Box(Transform* parent, Vector2 size) {
        auto* rt = world.CreateGameObject("box", parent)->AddComponent<RectTransform>();
        rt->sizeDelta = size;
        return rt;
    }
};

TEST_F(FlowLayoutTest, RowsAreCentredWrapWhenFullAndSkipHiddenChildren) {
    RectTransform* area = Box(canvas->transform(), {500, 600});
    RectTransform* wide = Box(area->transform(), {200, 100});
    RectTransform* hidden = Box(area->transform(), {100, 100});
    hidden->gameObject()->SetActive(false);
    RectTransform* a = Box(area->transform(), {100, 150});
    RectTransform* b = Box(area->transform(), {200, 100});
    RectTransform* gone = Box(area->transform(), {100, 100});
    world.Destroy(gone->gameObject());

    const float height = FlowLayout::Arrange(*area, {10, 20});
    // Row 1: 200 + 10 + 100 = 310 of 500 (10 + 200 more would not fit), centred; row 2: the last.
    EXPECT_EQ(wide->anchoredPosition, (Vector2{95, 0}));
    EXPECT_EQ(a->anchoredPosition, (Vector2{305, 0}));
    EXPECT_EQ(b->anchoredPosition, (Vector2{150, -170})) << "below the row's tallest child and the spacing";
    EXPECT_FLOAT_EQ(height, 270);
    EXPECT_EQ(a->anchorMin, (Vector2{0, 1}));
    EXPECT_EQ(a->pivot, (Vector2{0, 1}));

    // A child too wide for any row still gets one of its own.
    RectTransform* huge = Box(area->transform(), {800, 50});
    FlowLayout::Arrange(*area, {10, 20});
    EXPECT_EQ(huge->anchoredPosition, (Vector2{-150, -290}));
}

// A scrolling list's content as a column: entries keep their stretched width, the hidden one leaves
// no gap, and the content is as tall as what is shown.
TEST_F(FlowLayoutTest, AColumnStacksShownEntriesAndFitsItsHeight) {
    RectTransform* list = Box(canvas->transform(), {400, 0});
    auto* layout = list->gameObject()->AddComponent<FlowLayout>();
    layout->column = true;
    layout->fitHeight = true;
    layout->padding = 10;
    layout->spacing = {0, 5};
    std::vector<RectTransform*> entries;
    for (int i = 0; i < 3; ++i) {
        RectTransform* e = Box(list->transform(), {-20, 100});
        e->anchorMin = {0, 1};
        e->anchorMax = {1, 1};
        entries.push_back(e);
    }
    entries[1]->gameObject()->SetActive(false);
    world.Step(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(entries[0]->anchoredPosition.y, -10);
    EXPECT_FLOAT_EQ(entries[2]->anchoredPosition.y, -115) << "closes up over the hidden entry";
    EXPECT_FLOAT_EQ(entries[2]->LocalRect().width, 380) << "keeps its stretched width";
    EXPECT_FLOAT_EQ(list->sizeDelta.y, 225);
}

} // namespace
