// An interface that stays as it is costs no heap in a frame: its layouts, the walk, hit tests and
// the clip rectangles. This program counts global allocations while a test asks it to.
#include "UITestSupport.h"
#include "engine/ui/FlowLayout.h"
#include "engine/ui/UiWalk.h"

#include <vector>

#define TESTSUPPORT_COUNTING_OPERATOR_NEW
#include "support/AllocationCounter.h"

using namespace uitest;

namespace {

class UiAllocationTest : public UIScene {};

TEST_F(UiAllocationTest, ASteadyInterfaceFrameDoesNotAllocate) {
    Canvas* canvas = MakeCanvas("Canvas");
    GameObject* rows = MakeRect("rows", canvas, Rect(0, 500, 600, 400));
    rows->AddComponent<FlowLayout>();
    GameObject* list = MakeRect("list", canvas, Rect(650, 0, 300, 900));
    list->AddComponent<RectMask2D>();
    auto* column = list->AddComponent<FlowLayout>();
    column->column = true;
    column->fitHeight = true;
    for (int i = 0; i < 12; ++i) {
        MakeImage("card", rows->GetComponent<RectTransform>(), Rect(0, 0, 140, 90));
        MakeImage("entry", list->GetComponent<RectTransform>(), Rect(0, 0, 280, 60));
    }
    std::vector<Rect> clips;
    for (int i = 0; i < 3; ++i) world.Step(1.0f / 60.0f); // laid out, walk built, lists sized
    UiWalk::Of(world).ClipRects(clips);

    testsupport::AllocationCounter counter;
    int hits = 0;
    for (int frame = 0; frame < 20; ++frame) {
        world.Step(1.0f / 60.0f);
        for (float x = 5; x < 1000; x += 50)
            hits += EventSystem::IsPointerOverUI(world, {x, 700}) ? 1 : 0;
        UiWalk::Of(world).ClipRects(clips);
    }
    EXPECT_EQ(counter.Count(), 0);
    EXPECT_GT(hits, 0) << "the points did land on the interface";
    world.CreateGameObject("proof that the counter counts");
    EXPECT_GT(counter.Count(), 0);
}

} // namespace
