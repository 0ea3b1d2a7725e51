// Rounded corners, soft shadows, shading and focus rings as the draw list makes them: what a pixel
// ends up covered by (the triangles composited in drawing order, as a backend blends them), and
// that none of it moves what the pointer hits.
#include "UITestSupport.h"

#include "engine/ui/UiDrawList.h"

using namespace uitest;

namespace {

struct Pixel {
    float alpha = 0;
    float brightness = 0; // red of what covers it, composited
};

// The colour at `p` after every triangle of the list is blended over it in order. The point is
// nudged off the exact spot so that it never sits on an edge two triangles share (a fan's middle,
// a quad's diagonal), which a backend draws once.
Pixel At(const UiDrawList& list, Vector2 p) {
    p = {p.x + 0.0137f, p.y + 0.0071f};
    Pixel out;
    const auto& v = list.Vertices();
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        const UiVertex &a = v[i], &b = v[i + 1], &c = v[i + 2];
        const float d = (b.y - c.y) * (a.x - c.x) + (c.x - b.x) * (a.y - c.y);
        if (std::fabs(d) < 1e-9f) continue;
        const float wa = ((b.y - c.y) * (p.x - c.x) + (c.x - b.x) * (p.y - c.y)) / d;
        const float wb = ((c.y - a.y) * (p.x - c.x) + (a.x - c.x) * (p.y - c.y)) / d;
        const float wc = 1 - wa - wb;
        if (wa < 0 || wb < 0 || wc < 0) continue;
        const float alpha = wa * a.color.a + wb * b.color.a + wc * c.color.a;
        const float red = wa * a.color.r + wb * b.color.r + wc * c.color.r;
        out.brightness = red * alpha + out.brightness * (1 - alpha);
        out.alpha = alpha + out.alpha * (1 - alpha);
    }
    return out;
}

class UiShapeTest : public UIScene {
protected:
    Canvas* canvas = MakeCanvas("Canvas");
    // 200 × 100 at (100, 100).
    Image* panel = [this] {
        Image* i = MakeImage("Panel", canvas, {100, 100, 200, 100});
        i->color = {1, 1, 1, 1};
        return i;
    }();
    UiDrawList list{"/nonexistent"}; // no texts here: the faces are never loaded

    Pixel Draw(Vector2 p) {
        list.Build(world);
        return At(list, p);
    }
};

struct CoverageCase {
    const char* where;
    Vector2 point;
    float minAlpha, maxAlpha;
};

TEST_F(UiShapeTest, RoundedCornersCutTheCornersOnlyWithASmoothEdge) {
    panel->cornerRadius = 30;
    const CoverageCase cases[] = {
        {"middle", {200, 150}, 1, 1},
        {"just inside the left edge", {101.5f, 150}, 0.99f, 1},
        {"just inside the bottom edge", {200, 101}, 0.99f, 1},
        {"the bottom-left corner's tip", {102, 102}, 0, 0},
        {"the top-right corner's tip", {298, 198}, 0, 0},
        {"inside the bottom-left arc", {112, 112}, 1, 1},
        {"on the arc (half a pixel feather)", {130 - 30 * 0.7071f, 130 - 30 * 0.7071f}, 0.3f, 0.7f},
        {"outside the rectangle", {99, 150}, 0, 0},
    };
    for (const CoverageCase& c : cases) {
        const Pixel px = Draw(c.point);
        EXPECT_GE(px.alpha, c.minAlpha) << c.where;
        EXPECT_LE(px.alpha, c.maxAlpha) << c.where;
    }
}

TEST_F(UiShapeTest, CornersScaleWithTheCanvasAndNeverExceedHalfTheShorterSide) {
    panel->cornerRadius = 30;
    canvas->scaleFactor = 2; // the panel is (200, 200, 400, 200) on the screen
    EXPECT_EQ(Draw({204, 204}).alpha, 0) << "60 px corners on the screen";
    EXPECT_NEAR(Draw({230, 230}).alpha, 1, 1e-4f);
    canvas->scaleFactor = 1;
    panel->cornerRadius = 1000; // a pill: round ends 50 wide
    EXPECT_EQ(Draw({105, 105}).alpha, 0);
    EXPECT_NEAR(Draw({101, 150}).alpha, 1, 1e-4f) << "the middle of a round end";
    EXPECT_NEAR(Draw({200, 199}).alpha, 1, 1e-4f) << "the straight top";
}

TEST_F(UiShapeTest, AShadowFallsOutsideTheImageFadingOutAndTakesNoTaps) {
    panel->shadow.color = {0, 0, 0, 0.5f};
    panel->shadow.offset = {0, -10};
    panel->shadow.softness = 20;
    panel->color = {1, 1, 1, 1};
    // Under the panel's bottom edge: the shadow's edge is at y = 90, faded over 80..100.
    const float nearEdge = Draw({200, 95}).alpha, atEdge = Draw({200, 90}).alpha, farOut = Draw({200, 82}).alpha;
    EXPECT_GT(nearEdge, atEdge);
    EXPECT_GT(atEdge, farOut);
    EXPECT_NEAR(atEdge, 0.25f, 0.05f) << "half the shadow's alpha halfway through its edge";
    EXPECT_EQ(Draw({200, 75}).alpha, 0) << "beyond the softness";
    EXPECT_NEAR(Draw({200, 150}).brightness, 1, 1e-4f) << "the face is drawn over its own shadow";
    EXPECT_EQ(HitAt({200, 95}), "") << "the shadow is not part of the panel";
    EXPECT_EQ(HitAt({200, 101}), "Panel");
}

TEST_F(UiShapeTest, ThePressedLookLowersTheShadowAndAFlatOneHasNone) {
    panel->shadow.color = {0, 0, 0, 0.5f};
    panel->shadow.offset = {0, -10};
    panel->shadow.softness = 20;
    const float resting = Draw({200, 92}).alpha;
    panel->elevation = 0.35f;
    const float pressed = Draw({200, 92}).alpha;
    panel->elevation = 0;
    const float flat = Draw({200, 92}).alpha;
    EXPECT_GT(resting, pressed);
    EXPECT_GT(pressed, 0);
    EXPECT_EQ(flat, 0);
}

TEST_F(UiShapeTest, ShadeDarkensTowardsTheBottomEdge) {
    panel->shade = 0.2f;
    EXPECT_NEAR(Draw({200, 199.9f}).brightness, 1, 0.01f);
    EXPECT_NEAR(Draw({200, 150}).brightness, 0.9f, 0.01f);
    EXPECT_NEAR(Draw({200, 100.1f}).brightness, 0.8f, 0.01f);
}

TEST_F(UiShapeTest, ARimLightsAFineLineJustInsideTheEdgeAllTheWayRound) {
    panel->color = {0.5f, 0.5f, 0.5f, 1};
    panel->cornerRadius = 20;
    panel->rim = {1, 1, 1, 0.5f};
    EXPECT_NEAR(Draw({200, 199}).brightness, 0.75f, 0.01f) << "a pixel inside the top: half the rim over the face";
    EXPECT_NEAR(Draw({101, 150}).brightness, 0.75f, 0.01f) << "and inside the left";
    EXPECT_NEAR(Draw({200, 197}).brightness, 0.5f, 0.01f) << "three pixels in: the face alone";
    EXPECT_NEAR(Draw({200, 150}).brightness, 0.5f, 0.01f);
}

TEST_F(UiShapeTest, TheFocusRingSurroundsTheImageAGapAwayWhileFocused) {
    panel->cornerRadius = 10;
    panel->ringWidth = 4; // from 2 to 6 outside the edge
    panel->ringColor = {1, 1, 1, 1};
    EXPECT_EQ(Draw({96, 150}).alpha, 0) << "no focus, no ring";
    panel->focus = 1;
    EXPECT_EQ(Draw({99, 150}).alpha, 0) << "the gap";
    EXPECT_NEAR(Draw({96, 150}).alpha, 1, 1e-4f);
    EXPECT_NEAR(Draw({200, 204}).alpha, 1, 1e-4f) << "all the way round";
    EXPECT_EQ(Draw({92, 150}).alpha, 0);
    panel->focus = 0.5f;
    EXPECT_NEAR(Draw({96, 150}).alpha, 0.5f, 0.01f) << "fading in";
}

TEST_F(UiShapeTest, AHorizontalFillKeepsRoundEndsOnThePartShown) {
    panel->cornerRadius = 20;
    panel->type = ImageType::Filled;
    panel->fillMethod = FillMethod::Horizontal;
    panel->fillAmount = 0.5f; // 100 to 200
    EXPECT_NEAR(Draw({150, 150}).alpha, 1, 1e-4f);
    EXPECT_EQ(Draw({198, 102}).alpha, 0) << "the shown part's own corner";
    EXPECT_EQ(Draw({250, 150}).alpha, 0) << "not shown";
}

TEST_F(UiShapeTest, ShapesFadeWithTheirGroupAndStayInsideTheirClip) {
    panel->cornerRadius = 10;
    panel->shadow.color = {0, 0, 0, 0.8f};
    panel->shadow.softness = 4;
    panel->shadow.offset = {0, -20};
    panel->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    EXPECT_NEAR(Draw({200, 195}).alpha, 0.5f, 0.01f) << "the face, above its shadow";
    EXPECT_NEAR(Draw({200, 90}).alpha, 0.4f, 0.01f) << "the shadow fades with the group too";
    list.Build(world);
    for (const UiBatch& b : list.Batches()) EXPECT_FALSE(b.clipped);
    panel->gameObject()->AddComponent<RectMask2D>();
    list.Build(world);
    for (const UiBatch& b : list.Batches()) EXPECT_TRUE(b.clipped) << "the shadow's batch is clipped as the face's";
}

} // namespace
