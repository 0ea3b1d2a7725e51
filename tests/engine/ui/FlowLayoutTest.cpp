// Rows of children at their own sizes: centred, wrapping when the width is used up, closing up
// over children that are hidden or on their way out.
#include "UITestSupport.h"

#include <functional>
#include <vector>

#include "engine/ui/LayoutInputs.h"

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

// A layout is worked out again only when what it reads changed, and then always: after each change
// below the children stand where a layout worked out afresh puts them.
TEST_F(FlowLayoutTest, ALayoutFollowsEveryChangeOfWhatItReads) {
    // The row box spans its parent, so its width follows the parent and the screen.
    RectTransform* outer = Box(canvas->transform(), {600, 600});
    RectTransform* area = Box(outer->transform(), {0, 0});
    area->StretchToParent();
    auto* layout = area->gameObject()->AddComponent<FlowLayout>();
    std::vector<RectTransform*> cards;
    for (int i = 0; i < 5; ++i) cards.push_back(Box(area->transform(), {150, 100}));
    const auto step = [&] { world.Step(1.0f / 60.0f); };
    step();
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"a card grows", [&] { cards[0]->sizeDelta.x = 320; }},
        {"a card switched off", [&] { cards[1]->gameObject()->SetActive(false); }},
        {"and on", [&] { cards[1]->gameObject()->SetActive(true); }},
        {"a card added", [&] { cards.push_back(Box(area->transform(), {200, 80})); }},
        {"a card destroyed",
         [&] {
             world.Destroy(cards[2]->gameObject());
             cards.erase(cards.begin() + 2);
         }},
        {"a card put first", [&] { cards.back()->transform()->SetAsFirstSibling(); }},
        {"a card moved by something else", [&] { cards[3]->anchoredPosition = {7, 7}; }},
        {"the parent narrowed", [&] { outer->sizeDelta.x = 350; }},
        {"the screen narrowed", [&] {
             outer->StretchToParent();
             step();
             Screen::SetMetrics(480, 1000, Rect(), ScreenOrientation::Portrait, 96);
         }},
        {"the canvas's scale", [&] { canvas->scaleFactor = 0.5f; }},
        {"the spacing", [&] { layout->spacing = {40, 4}; }},
    };
    for (const Change& c : changes) {
        c.make();
        step();
        std::vector<Vector2> placed;
        for (RectTransform* card : cards) placed.push_back(card->anchoredPosition);
        FlowLayout::Arrange(*area, layout->spacing);
        for (size_t i = 0; i < cards.size(); ++i)
            EXPECT_EQ(placed[i], cards[i]->anchoredPosition) << c.what << ": card " << i;
    }
}

// What a layout keeps stays the same through frames that change nothing it reads, other trees
// included, and differs after any change to a box, a shown child or the tree's shape.
TEST_F(FlowLayoutTest, KeptInputsStayTheSameUntilSomethingTheLayoutReadsChanges) {
    RectTransform* panel = Box(canvas->transform(), {0, 0});
    panel->StretchToParent(); // as wide as the screen
    RectTransform* list = Box(panel->transform(), {500, 400});
    RectTransform* entry = Box(list->transform(), {100, 50});
    RectTransform* hidden = Box(list->transform(), {100, 50});
    hidden->gameObject()->SetActive(false);
    RectTransform* grandchild = Box(entry->transform(), {10, 10});
    GameObject* props = world.CreateGameObject("props");
    RectTransform* const boxes[] = {panel, list};
    RectTransform* const lists[] = {list};
    LayoutInputs inputs;
    EXPECT_FALSE(inputs.Same(boxes, lists)) << "nothing kept yet";
    inputs.Keep(boxes, lists);
    world.Step(1.0f / 60.0f);
    world.CreateGameObject("crate", props->transform());
    hidden->sizeDelta = {300, 300}; // not shown: not read
    grandchild->sizeDelta = {20, 20}; // below a child: not read
    EXPECT_TRUE(inputs.Same(boxes, lists));

    struct Change {
        const char* what;
        std::function<void()> make, undo;
    };
    const Change changes[] = {
        {"a shown child resized", [&] { entry->sizeDelta.y = 60; }, [&] { entry->sizeDelta.y = 50; }},
        {"a shown child's pivot", [&] { entry->pivot.x = 0; }, [&] { entry->pivot.x = 0.5f; }},
        {"+0 turned into -0", [&] { entry->anchoredPosition.x = -0.0f; }, [&] { entry->anchoredPosition.x = 0; }},
        {"a box moved", [&] { panel->anchoredPosition.y = 3; }, [&] { panel->anchoredPosition.y = 0; }},
        {"the screen", [&] { Screen::SetMetrics(900, 1000, Rect(), ScreenOrientation::Portrait, 96); },
         [&] { Screen::SetMetrics(1000, 1000, Rect(), ScreenOrientation::Portrait, 96); }},
        {"a child shown", [&] { hidden->gameObject()->SetActive(true); },
         [&] { hidden->gameObject()->SetActive(false); }},
        {"a child below a child made", [&] { world.CreateGameObject("new", grandchild->transform()); }, [] {}},
    };
    for (const Change& c : changes) {
        c.make();
        EXPECT_FALSE(inputs.Same(boxes, lists)) << c.what;
        c.undo();
        inputs.Keep(boxes, lists);
        EXPECT_TRUE(inputs.Same(boxes, lists)) << "kept again after " << c.what;
    }
    RectTransform* const fewer[] = {list};
    EXPECT_FALSE(inputs.Same(fewer, lists)) << "other boxes than those kept";
}

} // namespace
