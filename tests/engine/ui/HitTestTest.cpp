// Which interface element a screen point hits: sort orders, sibling order, canvas groups, masks and
// inactive objects.
#include "UITestSupport.h"

#include <functional>

using namespace uitest;

namespace {

// Builds small scenes and asks which graphic a screen point hits, first through HitAt, then
// through a hit map that must give the same answers. FULL spans 0 up to but not including 1000 on
// both axes, and MIDDLE lies well inside it, so a test that probes MIDDLE depends on stacking
// order or on switches, not on an edge. The later tests change a scene that has already been read,
// so a stale walk or map would show up as a wrong answer.
const Rect FULL{0, 0, 1000, 1000};
const Vector2 MIDDLE{500, 500};

class HitTestTest : public UIScene {};

// Top is made before Bottom on purpose: hierarchy order alone would put bottomImage in front, so
// topImage can only win by its sort order.
TEST_F(HitTestTest, TheHigherSortOrderWinsAndEqualOrdersStackInHierarchyOrder) {
    Canvas* top = MakeCanvas("Top", 5);
    Canvas* bottom = MakeCanvas("Bottom", 0);
    MakeImage("topImage", top, FULL);
    MakeImage("bottomImage", bottom, FULL);
    EXPECT_EQ(HitAt(MIDDLE), "topImage");

    // With the same order 5 as Top, the canvas that comes later in the hierarchy stacks in front.
    Canvas* later = MakeCanvas("Later", 5);
    MakeImage("laterImage", later, FULL);
    EXPECT_EQ(HitAt(MIDDLE), "laterImage");

    later->SetEnabled(false);
    EXPECT_EQ(HitAt(MIDDLE), "topImage") << "a switched-off canvas takes no hits";

    // The hits come front to back: topImage first, bottomImage second, and nothing from the
    // disabled canvas. The size is asserted first because all[1] is read next.
    std::vector<UIHit> all;
    EventSystem::RaycastAll(world, MIDDLE, all);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].graphic->gameObject()->name, "bottomImage");
}

// Stacking is depth first: a parent, then its children, then the parent's next sibling. At (450,
// 450) all three images overlap and the order first, child, second leaves second in front; (800,
// 800) lies beyond second's 600 units, so first is hit.
TEST_F(HitTestTest, LaterSiblingsAndChildrenAreOnTop) {
    Canvas* c = MakeCanvas("Canvas");
    Image* first = MakeImage("first", c, FULL);
    Image* second = MakeImage("second", c, {0, 0, 600, 600});
    MakeImage("child", first, {400, 400, 100, 100});
    EXPECT_EQ(HitAt({300, 300}), "second");
    EXPECT_EQ(HitAt({800, 800}), "first");
    EXPECT_EQ(HitAt({450, 450}), "second") << "the child is drawn with its parent, before the next sibling";

    // The order becomes second, first, child, so the same two points now give other answers
    // without any rectangle having moved.
    second->transform()->SetAsFirstSibling();
    EXPECT_EQ(HitAt({300, 300}), "first");
    EXPECT_EQ(HitAt({450, 450}), "child");
    // The images that start at 0 and are 1000 wide end just before x = 1000, so nothing is there
    // and the name is empty.
    EXPECT_EQ(HitAt({1000, 500}), "") << "rectangles include their left and bottom edges only";
}

TEST_F(HitTestTest, TheFirstGraphicThatCanTakeTheHitIsTheOneBehindWhatCannot) {
    struct Case {
        const char* what;
        // A plain function pointer: the lambdas capture nothing and reach everything they change
        // through the front object.
        void (*change)(GameObject& front);
    };
    const Case cases[] = {
        {"inactive", [](GameObject& f) { f.SetActive(false); }},
        {"graphic disabled", [](GameObject& f) { f.GetComponent<Image>()->SetEnabled(false); }},
        {"not a raycast target", [](GameObject& f) { f.GetComponent<Image>()->raycastTarget = false; }},
        {"group lets taps through",
         [](GameObject& f) { f.AddComponent<CanvasGroup>()->blocksRaycasts = false; }},
        {"group fully transparent", [](GameObject& f) { f.AddComponent<CanvasGroup>()->alpha = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh canvas, so one way of letting a hit through cannot add to
        // another.
        Canvas* canvas = MakeCanvas(std::string("Canvas ") + c.what);
        canvas->sortingOrder = 100;
        MakeImage("behind", canvas, FULL);
        GameObject* front = MakeImage("front", canvas, FULL)->gameObject();
        // The hit before the change proves that front does cover the point, so the later "behind"
        // is due to the change alone.
        EXPECT_EQ(HitAt(MIDDLE), "front");
        c.change(*front);
        EXPECT_EQ(HitAt(MIDDLE), "behind");
        // Every case reuses the names "front" and "behind", so the finished canvas is switched off
        // to keep it from answering for the next one.
        canvas->gameObject()->SetActive(false);
    }
}

TEST_F(HitTestTest, GroupsApplyToEverythingBelowThemUnlessAGroupIgnoresItsParents) {
    Canvas* c = MakeCanvas("Canvas");
    MakeImage("back", c, FULL);
    GameObject* window = MakeImage("window", c, FULL)->gameObject();
    MakeImage("row", window->GetComponent<Image>(), {100, 100, 200, 200});
    // The group sits on the window but governs the row below it too, which has no group of its own
    // at this stage.
    CanvasGroup* group = window->AddComponent<CanvasGroup>();
    group->alpha = 0.5f;
    EXPECT_EQ(HitAt({150, 150}), "row") << "half transparent still blocks";
    EXPECT_FLOAT_EQ(window->GetComponent<Image>()->DrawColor().a, 0.5f);

    group->blocksRaycasts = false; // the help window closed
    EXPECT_EQ(HitAt({150, 150}), "back");
    // The row is asked directly: the answer has to come from the group on its parent.
    EXPECT_FALSE(CanvasGroup::EffectiveBlocksRaycasts(*world.Find("row")));

    // Ignoring parent groups frees the row alone. At (500, 500), outside the row's 100 to 300, the
    // window still lets the hit through to back.
    CanvasGroup* own = world.Find("row")->AddComponent<CanvasGroup>();
    own->ignoreParentGroups = true;
    EXPECT_EQ(HitAt({150, 150}), "row");
    EXPECT_EQ(HitAt({500, 500}), "back");
}

TEST_F(HitTestTest, AMaskClipsHitsToItsRectangle) {
    Canvas* c = MakeCanvas("Canvas");
    MakeImage("back", c, FULL);
    GameObject* viewport = MakeRect("viewport", c, {100, 100, 300, 300});
    viewport->AddComponent<RectMask2D>();
    // On the screen the item spans y 350 to 550 and the viewport y 100 to 400, so only the strip
    // from 350 to 400 can be hit: 380 is in it, while 450 is inside the item but clipped.
    MakeImage("item", viewport->GetComponent<RectTransform>(), {0, 250, 300, 200}); // pokes out at the top
    EXPECT_EQ(HitAt({200, 380}), "item");
    EXPECT_EQ(HitAt({200, 450}), "back") << "the part outside the viewport is clipped";
}

// What a scroll view's viewport clips away is neither drawn nor tapped, mask or not: hits and
// drawing read one walk, whose clips are the ones drawn.
TEST_F(HitTestTest, ATapNeverLandsOnWhatAScrollViewClipsAway) {
    Canvas* c = MakeCanvas("Canvas");
    int behind = 0, clicks = 0;
    MakeButton("back", c, FULL, &behind);
    // No mask is added anywhere in this scene, so any clipping comes from the ScrollRect. Until a
    // viewport is set, it clips to the rectangle of its own object.
    GameObject* view = MakeRect("view", c, {100, 100, 300, 300});
    RectTransform* content = MakeRect("content", view->GetComponent<RectTransform>(), {0, 0, 300, 300})
                                 ->GetComponent<RectTransform>();
    ScrollRect* scroll = view->AddComponent<ScrollRect>();
    scroll->content = content;
    Button* item = MakeButton("item", content, {0, 250, 300, 200}, &clicks); // pokes out at the top

    // Looks up the button's entry in the walk by its graphic, to compare the clip used for drawing
    // with what the clicks below do.
    const UiWalk& walk = UiWalk::Of(world);
    const UiItem* drawn = nullptr;
    for (const UiItem& i : walk.Items())
        if (i.graphic == item->GetComponent<Graphic>()) drawn = &i;
    ASSERT_NE(drawn, nullptr);
    // The clip is in screen coordinates and equals the view's rectangle, not the item's.
    Rect clip;
    ASSERT_TRUE(walk.ClipRect(*drawn, clip)) << "the item is drawn inside the viewport only";
    EXPECT_EQ(clip, (Rect{100, 100, 300, 300}));

    // The item covers y 350 to 550, so both clicks fall inside its rectangle; only the first is
    // inside the clip as well, and the second goes on to the back button.
    EXPECT_TRUE(events->PointerClick({200, 380}));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(events->PointerClick({200, 450})) << "the back button takes it";
    EXPECT_EQ(clicks, 1) << "the part outside the viewport is not drawn and takes no tap";
    EXPECT_EQ(behind, 1);

    // A viewport of its own clips the same way.
    GameObject* port = MakeRect("port", view->GetComponent<RectTransform>(), {0, 0, 300, 260});
    // The port reaches up to y = 360, which leaves the item a strip from 350 to 360. The content
    // is still a child of view and not of port, so the clip follows the viewport field, not the
    // parent chain.
    scroll->viewport = port->GetComponent<RectTransform>();
    EXPECT_EQ(HitAt({200, 355}), "item");
    EXPECT_EQ(HitAt({200, 365}), "back") << "above the smaller viewport";
}

TEST_F(HitTestTest, ANestedCanvasCanTakeItsOwnSortOrder) {
    Canvas* low = MakeCanvas("Low", 0);
    Canvas* high = MakeCanvas("High", 3);
    MakeImage("highImage", high, FULL);
    GameObject* popup = MakeRect("popup", low, FULL);
    Canvas* nested = popup->AddComponent<Canvas>();
    MakeImage("popupImage", nested, FULL);
    EXPECT_EQ(HitAt(MIDDLE), "highImage");
    // An order of its own counts only with this flag. Before it, the popup sorts with Low at 0 and
    // stays behind High at 3; with it, 10 beats 3.
    nested->overrideSorting = true;
    nested->sortingOrder = 10;
    EXPECT_EQ(HitAt(MIDDLE), "popupImage");
    EXPECT_EQ(nested->EffectiveSortingOrder(), 10);
}

// A graphic that takes hits on the left half of its rectangle only.
class LeftHalf final : public Graphic {
public:
    // For the 200 wide rectangle at x = 600 used below, points from 600 up to but not including
    // 700 count; the right half lets hits through.
    bool ContainsScreenPoint(Vector2 p) const override {
        Rect r = GetRectTransform()->GetScreenRect();
        return r.Contains(p) && p.x < r.x + r.width / 2;
    }
};

// A map of what is over the interface answers as the hit test does at every point, whatever decides
// it there: sort orders, masks, scroll viewports, groups, graphics that are no target, narrowed shapes.
TEST_F(HitTestTest, AHitMapAnswersAsTheHitTestAtEveryPoint) {
    Canvas* low = MakeCanvas("Low", 0);
    Canvas* high = MakeCanvas("High", 2);
    MakeImage("corner", low, {0, 0, 150, 150});
    MakeImage("decor", low, {0, 800, 1000, 200})->raycastTarget = false;
    GameObject* viewport = MakeRect("masked", low, {100, 100, 300, 300});
    viewport->AddComponent<RectMask2D>();
    // Clipped by the mask to x 100 to 400 and y 350 to 400.
    MakeImage("pokesOut", viewport->GetComponent<RectTransform>(), {0, 250, 300, 200});
    GameObject* view = MakeRect("view", low, {500, 100, 300, 300});
    RectTransform* content = MakeRect("content", view->GetComponent<RectTransform>(), {0, 0, 300, 300})
                                 ->GetComponent<RectTransform>();
    view->AddComponent<ScrollRect>()->content = content;
    // Starts left of the view and ends above it: x 400 to 650 and y 150 to 550 on the screen, of
    // which x 500 to 650 and y 150 to 400 remain.
    MakeImage("scrolled", content, {-100, 50, 250, 400});
    // This window and the faded one lie on the higher canvas but take no hits, so a map that
    // counted every rectangle would differ from the hit test there.
    GameObject* closed = MakeImage("closedWindow", high, {400, 500, 500, 250})->gameObject();
    closed->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    GameObject* faded = MakeImage("fadedWindow", high, {0, 450, 300, 100})->gameObject();
    faded->AddComponent<CanvasGroup>()->alpha = 0;
    MakeRect("halfButton", high, {600, 600, 200, 300})->AddComponent<LeftHalf>();

    UiHitMap map;
    map.Take(world);
    int covered = 0, points = 0;
    // The step of 12.5 is exact in binary, so the samples land right on edges such as 150, 400 and
    // 700, where including or excluding the edge matters. That makes 81 by 81, or 6561 points.
    for (float y = 0; y <= 1000; y += 12.5f)
        for (float x = 0; x <= 1000; x += 12.5f) {
            const Vector2 p{x, y};
            const bool over = EventSystem::IsPointerOverUI(world, p);
            EXPECT_EQ(map.Covered(p), over) << "at (" << x << ", " << y << "), hit test says " << HitAt(p);
            covered += over;
            ++points;
        }
    // Guards against a comparison that agrees because everything or nothing is covered. The scene
    // gives 144 + 96 + 240 + 192 = 672 covered points, just over the bound of 656, so shrinking a
    // target can break this check.
    EXPECT_GT(covered, points / 10) << "a scene with something to hit";
    EXPECT_LT(covered, points / 2);
}

// A map taken again is kept while nothing it was worked out from changed, and follows every change
// that moves what is over the interface: after each one it answers as the hit test does everywhere.
TEST_F(HitTestTest, AHitMapTakenAgainFollowsEveryChangeAndIsKeptOtherwise) {
    Canvas* canvas = MakeCanvas("Canvas");
    GameObject* panel = MakeRect("panel", canvas, {100, 100, 600, 600});
    RectTransform* panelRect = panel->GetComponent<RectTransform>();
    Image* button = MakeImage("button", panelRect, {50, 50, 200, 100});
    GameObject* viewport = MakeRect("viewport", panelRect, {300, 300, 250, 250});
    viewport->AddComponent<RectMask2D>();
    // Pokes out of the viewport to the left and below, so moving the clip changes what can be hit
    // even though the image keeps its place in its parent.
    Image* clipped = MakeImage("clipped", viewport->GetComponent<RectTransform>(), {-50, -50, 200, 200});
    CanvasGroup* group = panel->AddComponent<CanvasGroup>();
    GameObject* props = world.CreateGameObject("props");

    UiHitMap map;
    // Takes the map anew, then compares 51 by 51 points. A failed ASSERT returns from this lambda
    // only: it ends the flood of mismatches for one step, and the test goes on with the next.
    const auto answersAsTheHitTest = [&](const char* what) {
        map.Take(world);
        for (float y = 0; y <= 1000; y += 20)
            for (float x = 0; x <= 1000; x += 20) {
                const Vector2 p{x, y};
                ASSERT_EQ(map.Covered(p), EventSystem::IsPointerOverUI(world, p))
                    << what << ": at (" << x << ", " << y << "), hit test says " << HitAt(p);
            }
    };
    answersAsTheHitTest("at first");
    // Read after the first Take, so an equal count later means that the map was not worked out
    // again.
    const uint64_t builds = map.Builds();
    // Passing time, an object outside every canvas and a new opaque colour leave what can be hit
    // as it was.
    world.Step(1.0f / 60.0f);
    world.CreateGameObject("crate", props->transform());
    button->color = Color::Black();
    answersAsTheHitTest("nothing it reads changed");
    EXPECT_EQ(map.Builds(), builds) << "kept";

    struct Change {
        const char* what;
        std::function<void()> make;
    };
    // The changes pile up, so their order matters: each is checked on top of all earlier ones.
    // Many only write a field, with no call that could announce the change, so Take has to notice
    // it.
    const Change changes[] = {
        {"a target moved", [&] { button->GetRectTransform()->anchoredPosition.x = 400; }},
        {"its parent resized", [&] { panelRect->sizeDelta = {800, 300}; }},
        {"its parent scaled", [&] { panel->transform()->SetLocalScale({0.5f, 1.5f, 1}); }},
        {"a clip moved", [&] { viewport->GetComponent<RectTransform>()->anchoredPosition = {0, 0}; }},
        {"a target no longer a target", [&] { clipped->raycastTarget = false; }},
        {"and again one", [&] { clipped->raycastTarget = true; }},
        {"a group faded out", [&] { group->alpha = 0; }},
        {"and in", [&] { group->alpha = 1; }},
        {"a target made in the top right corner",
         [&] {
             // Made off the lower left of the canvas, then moved by its anchors to 150 units in
             // from the top right. It therefore depends on the canvas size: when the screen
             // narrows to 600, it lands at x 450 to 550.
             RectTransform* corner = MakeImage("corner", canvas, {-150, -150, 100, 100})->GetRectTransform();
             corner->anchorMin = corner->anchorMax = {1, 1};
         }},
        {"the screen", [&] { Screen::SetMetrics(600, 1000, Rect(), ScreenOrientation::Portrait, 96); }},
        {"the canvas's scale", [&] { canvas->scaleFactor = 2; }},
    };
    for (const Change& c : changes) {
        c.make();
        answersAsTheHitTest(c.what);
    }
}

// The walk is kept while only trees without a canvas change (the scene's people and props), and
// follows every change to a tree that holds one, wherever that tree came from.
TEST_F(HitTestTest, TheWalkFollowsTreesWithACanvasAndIsKeptWhileOnlyOtherTreesChange) {
    Canvas* menu = MakeCanvas("Menu");
    Image* back = MakeImage("back", menu, FULL);
    GameObject* props = world.CreateGameObject("Props");
    GameObject* crate = world.CreateGameObject("Crate", props->transform());
    EXPECT_EQ(HitAt(MIDDLE), "back");
    // Read after a hit test, so the walk has already been built for this scene.
    const uint64_t builds = UiWalk::Of(world).Builds();

    // Creates, switches off, moves and destroys objects, and even adds a RectTransform, all in
    // trees without a canvas.
    GameObject* lid = world.CreateGameObject("Lid", crate->transform());
    lid->SetActive(false);
    lid->transform()->SetParent(props->transform());
    crate->AddComponent<RectTransform>();
    world.DestroyImmediate(lid);
    world.CreateGameObject("Barrel");
    EXPECT_EQ(HitAt(MIDDLE), "back");
    EXPECT_EQ(UiWalk::Of(world).Builds(), builds) << "nothing changed under a canvas";

    struct Step {
        const char* what;
        std::function<void()> change;
        const char* hit;
    };
    // Set by the first step and used by a later one, so it must outlive the steps, and they must
    // run in order.
    Canvas* sign = nullptr;
    // Each step names the hit expected at the middle. The menu's move still answers "sign",
    // because the sign is in front; that the menu was followed shows only once the sign's canvas
    // is off and back is hit. Last, Root() is the Stand that the menu was moved under, so both go
    // together.
    const Step steps[] = {
        {"a canvas made in a tree that had none",
         [&] {
             sign = crate->AddComponent<Canvas>();
             sign->sortingOrder = 3;
             MakeImage("sign", sign, FULL);
         },
         "sign"},
        {"its tree switched off", [&] { props->SetActive(false); }, "back"},
        {"and on", [&] { props->SetActive(true); }, "sign"},
        {"the canvas tree moved under another tree",
         [&] { menu->transform()->SetParent(world.CreateGameObject("Stand")->transform()); },
         "sign"},
        {"the sign taken out of its tree", [&] { crate->transform()->SetParent(nullptr); }, "sign"},
        {"the sign's canvas switched off", [&] { sign->SetEnabled(false); }, "back"},
        {"a graphic switched off below a canvas", [&] { back->SetEnabled(false); }, ""},
        {"and on", [&] { back->SetEnabled(true); }, "back"},
        {"a canvas's tree destroyed", [&] { world.DestroyImmediate(menu->transform()->Root()->gameObject()); }, ""},
    };
    for (const Step& s : steps) {
        s.change();
        EXPECT_EQ(HitAt(MIDDLE), s.hit) << s.what;
    }
}

} // namespace
