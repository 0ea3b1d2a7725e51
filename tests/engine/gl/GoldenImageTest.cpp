// Golden-image tests of the GL renderer on the offscreen backend: each renders a tiny scene and
// checks what the picture must show (probes and region means within a tolerance, never exact bytes).
#include "GlScene.h"

#include "engine/core/Log.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/UI.h"

using namespace engine;
using namespace engine::test;

namespace {

// Each test builds a scene in front of a camera, draws a frame or two, and compares the result
// with colours worked out from the scene's geometry. Most take the same path: shapes go in at
// known world points, Frames draws them, Project turns those points into pixels, and an
// Expectation gathers the regions that ReadScreen's picture must match. Pixel rows count from the
// bottom, and a region's upper bounds lie one past its last pixel. Geometry, probes and expected
// colours therefore belong together: moving a shape means working out its probes again. The photo
// test reads a render texture instead of the screen, and the screenshot test looks only at the
// file written.
class GoldenImageTest : public GlTest {};

TEST_F(GoldenImageTest, ATintedMaterialCopyLeavesTheSharedOriginalAsItWas) {
    Camera* cam = MakeCamera();
    const Color blue{0.2f, 0.6f, 1.0f, 1};
    MaterialPtr shared = Colored("Unlit", blue);
    MeshRenderer* left = MakeShape(PrimitiveType::Quad, {-0.8f, 0, 3}, shared, {1.2f, 1.2f, 1});
    MeshRenderer* right = MakeShape(PrimitiveType::Quad, {0.8f, 0, 3}, shared, {1.2f, 1.2f, 1});
    // Material() has to give this renderer a material of its own. If it handed back the shared
    // one, this line would turn both quads red, and the two checks on the shared material as well
    // as the left region would fail.
    right->Material()->SetMainColor(Color::Red());
    Frames(1);

    EXPECT_EQ(left->SharedMaterial(), shared);
    EXPECT_EQ(shared->MainColor(), blue);
    Vector2Int l = Project(*cam, {-0.8f, 0, 3}), r = Project(*cam, {0.8f, 0, 3});
    Expectation e("material_copy_tint", WIDTH, HEIGHT);
    // The quads span x from -1.4 to -0.2 and from 0.2 to 1.4, so each 10-pixel probe sits at a
    // quad's centre, well away from its edges, and the middle column falls in the gap.
    e.Region(l.x - 5, l.y - 5, l.x + 5, l.y + 5, blue, 0.02f, "the quad with the shared material")
        .Region(r.x - 5, r.y - 5, r.x + 5, r.y + 5, Color::Red(), 0.02f, "the quad with the tinted copy")
        .Pixel(WIDTH / 2, 5, Color::Black(), 0.02f, "background between and below them");
    EXPECT_TRUE(e.Matches(ReadScreen()));
}

// One run of the decal test. The scene is the same in each run and only the obstacle check
// differs: without it the spot paints straight through the occluder, so the left half turns red
// too; with it that half keeps the wall's grey.
struct DecalCase {
    const char* name;
    bool checkObstacles;
    bool leftHalfRed; // the half of the decal behind the occluder
};

class DecalGoldenTest : public GlTest, public ::testing::WithParamInterface<DecalCase> {};

// Paints one red decal on a grey wall and probes four places: both halves of the decal, a point
// just below it and a point far off. It also checks that the paint went to the wall's own decal
// layer, leaving the base texture and the material's reference to it unchanged.
TEST_P(DecalGoldenTest, ADecalLandsWhereItsSpotProjectsAndOnlyOnTheRenderersOwnTexture) {
    const DecalCase& c = GetParam();
    Camera* cam = MakeCamera();
    cam->cullingMask = ~(1 << 5); // the occluder is in the way of the spot, not of the camera
    const Color grey{0.8f, 0.8f, 0.8f, 1};
    auto base = Texture2D::Create(256, 256);
    base->Fill(grey);
    base->Apply();
    MaterialPtr m = Colored("Unlit", Color::White());
    m->SetMainTexture(base);
    MeshRenderer* wall = MakeShape(PrimitiveType::Quad, {0, 0, 3}, m, {2, 2, 1}, "Wall");
    // The occluder is 0.5 wide around x = 0.15, so it spans -0.1 to 0.4 and ends at the spot's
    // centre line. Its height of 1 covers y from -0.2 to 0.8, more than the decal's full height,
    // and at z = 2.5 it stands between the spot at 2 and the wall at 3.
    MeshRenderer* occluder = MakeShape(PrimitiveType::Quad, {0.15f, 0.3f, 2.5f},
                                       Colored("Unlit", Color::Green()), {0.5f, 1, 1}, "Occluder");
    occluder->gameObject()->layer = 5;
    auto red = Texture2D::Create(16, 16);
    red->Fill(Color::Red());

    DecalOptions o;
    // Centred on (0.4, 0.3), this size covers x from 0.15 to 0.65 and y from 0.05 to 0.55 on the
    // wall. With clips of 0 and 2 the box runs from z = 2 to 4, so it holds both the occluder and
    // the wall.
    o.size = {0.5f, 0.5f};
    o.checkObstacles = c.checkObstacles;
    o.nearClip = 0;
    o.farClip = 2;
    // The spot looks along +z at the wall, centred on (0.4, 0.3); the occluder covers x < 0.4.
    DecalId id =
        DecalPainter::Paint(wall->gameObject(), red, Vector3{0.4f, 0.3f, 2.0f}, Quaternion::Identity(), o);
    Frames(2);

    // These two must stop the test: the regions below mean nothing before the decal is done and
    // has a layer to be drawn from.
    ASSERT_EQ(DecalPainter::State(id), DecalState::Done);
    ASSERT_NE(wall->decalLayer, nullptr);
    EXPECT_EQ(base->GetPixel32(128, 128), Color32::FromColor(grey)) << "the shared texture is never painted";
    EXPECT_EQ(m->MainTexture(), base);
    // x = 0.55 lies right of the occluder's edge at 0.4 and x = 0.25 behind it, both inside the
    // decal. The point at y = -0.2 is below the decal's lower edge at 0.05.
    Vector2Int inRight = Project(*cam, {0.55f, 0.3f, 3}), inLeft = Project(*cam, {0.25f, 0.3f, 3});
    Vector2Int outside = Project(*cam, {0.4f, -0.2f, 3}), far = Project(*cam, {-0.6f, -0.6f, 3});
    Expectation e(std::string("decal_") + c.name, WIDTH, HEIGHT);
    e.Region(inRight.x - 2, inRight.y - 2, inRight.x + 2, inRight.y + 2, Color::Red(), 0.05f,
             "inside the decal, in view of the spot")
        .Region(inLeft.x - 2, inLeft.y - 2, inLeft.x + 2, inLeft.y + 2, c.leftHalfRed ? Color::Red() : grey,
                0.05f, "inside the decal, behind the occluder")
        .Region(outside.x - 2, outside.y - 2, outside.x + 2, outside.y + 2, grey, 0.05f,
                "below the decal's box")
        .Region(far.x - 2, far.y - 2, far.x + 2, far.y + 2, grey, 0.05f, "far from the spot");
    EXPECT_TRUE(e.Matches(ReadScreen()));
}

// The case name becomes part of the test's name, where GoogleTest accepts only letters, digits and
// underscores, and must be unique within the suite. It also ends up in the Expectation's name.
INSTANTIATE_TEST_SUITE_P(Obstacles, DecalGoldenTest,
                         ::testing::Values(DecalCase{"obstacles_off", false, true},
                                           DecalCase{"obstacles_on", true, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// Renders a second, disabled camera into a 64×64 target and reads that back into a texture. The
// clear colour has alpha 0, so the probes compare alpha as well as colour: opaque on the subject,
// zero around it.
TEST_F(GoldenImageTest, APhotoHasTheSubjectOnATransparentBackgroundTheRightWayUp) {
    MakeCamera(Color(0.3f, 0.3f, 0.3f, 1));
    GameObject* photoGo = world->CreateGameObject("PhotoCamera");
    Camera* photo = photoGo->AddComponent<Camera>();
    photo->SetEnabled(false); // rendered explicitly, as a photo is
    photo->fieldOfView = 40;
    const Color green{0.1f, 0.9f, 0.2f, 1};
    // The subject sits above the view's centre, so an upside-down read-back would show.
    MakeShape(PrimitiveType::Sphere, {0, 0.35f, 3}, Colored("Unlit", green), Vector3::One() * 0.8f);
    Frames(1);

    auto target = RenderTexture::Create(64, 64, 24);
    photo->clearFlags = CameraClearFlags::SolidColor;
    photo->backgroundColor = Color(0, 0, 0, 0);
    photo->targetTexture = target;
    photo->Render();
    // ReadPixels takes its pixels from the active render texture, so the target has to be active
    // before the copy.
    RenderTexture::SetActive(target);
    auto picture = Texture2D::Create(64, 64, TextureFormat::RGBA32, false);
    picture->ReadPixels(Rect(0, 0, 64, 64), 0, 0);
    picture->Apply();
    // The camera and the active slot both let go of the target before it is released, so neither
    // is left pointing at a released texture.
    photo->targetTexture = nullptr;
    RenderTexture::SetActive(nullptr);
    target->Release();

    // At 3 units a 40° view is about 1.09 high on each side of its centre, so y = 0.35 gives a
    // viewport height near 0.66 and cy = 42. Flipped, the sphere would be centred near row 22 and
    // reach only to about row 34, leaving the probe around row 42 transparent.
    Vector3 s = photo->WorldToViewportPoint({0, 0.35f, 3});
    int cx = static_cast<int>(s.x * 64), cy = static_cast<int>(s.y * 64);
    ASSERT_GT(cy, 40) << "the subject's centre is in the upper part of the view";
    Expectation e("photo", 64, 64);
    e.Region(cx - 3, cy - 3, cx + 3, cy + 3, green, 0.02f, "the subject, opaque")
        .Region(0, 0, 6, 6, Color::Clear(), 0.01f, "bottom-left corner, transparent")
        .Region(58, 58, 64, 64, Color::Clear(), 0.01f, "top-right corner, transparent")
        .Region(29, 2, 35, 8, Color::Clear(), 0.01f, "below the subject, transparent");
    EXPECT_TRUE(e.Matches(Picture::Of(*picture)));
}

// One placing of the scan sphere. innerShows says whether the body's red, rather than the cloth's
// blue, is expected at the middle of the view.
struct ScanCase {
    const char* name;
    Vector3 center;
    float radius;
    bool innerShows; // at the centre of the view
};

class SeeThroughGoldenTest : public GlTest, public ::testing::WithParamInterface<ScanCase> {};

// Puts a body of radius 0.6 inside clothes of radius 1, both centred at z = 4. The cloth's nearest
// point is then (0, 0, 3) and hides the body's front at z = 3.4 unless the scan sphere cuts it
// away.
TEST_P(SeeThroughGoldenTest, ClothIsCutAwayInsideTheScanSphereOnly) {
    const ScanCase& c = GetParam();
    Camera* cam = MakeCamera();
    const Color red{0.9f, 0.1f, 0.1f, 1}, blue{0.1f, 0.2f, 0.9f, 1};
    MakeShape(PrimitiveType::Sphere, {0, 0, 4}, Colored("Skin", red), Vector3::One() * 1.2f, "Body");
    MakeShape(PrimitiveType::Sphere, {0, 0, 4}, Colored("Cloth", blue), Vector3::One() * 2.0f, "Clothes");
    // The scan sphere is given as shader globals, not as material values. Both are set in every
    // case, so no case depends on what another one left behind.
    Shader::SetGlobalVector("_ScanCenter", Vector4(c.center, 0));
    Shader::SetGlobalFloat("_ScanRadius", c.radius);
    Frames(1);

    Vector2Int mid = Project(*cam, {0, 0, 3});
    // This point lies almost on the cloth's surface, 0.99 from its centre, and also 0.99 from (0,
    // 0, 3). That is outside the largest scan radius of 0.6, so cloth is expected here in all
    // three cases.
    Vector2Int side = Project(*cam, {-0.75f, -0.4f, 3.5f});
    Expectation e(std::string("see_through_") + c.name, WIDTH, HEIGHT);
    e.Region(mid.x - 2, mid.y - 2, mid.x + 2, mid.y + 2, c.innerShows ? red : blue, 0.06f,
             "centre of the view", "rgb")
        .Region(side.x - 2, side.y - 2, side.x + 2, side.y + 2, Color(0.06f, 0.12f, 0.55f, 1), 0.2f,
                "cloth away from the sphere, lit from the side", "rgb");
    EXPECT_TRUE(e.Matches(ReadScreen()));
}

// The third sphere does touch the cloth, near its top, but lies about 1.18 from (0, 0, 3) with a
// radius of 0.25. It shows that a cut in one place leaves the middle covered, which the case with
// radius 0 cannot show.
INSTANTIATE_TEST_SUITE_P(Scan, SeeThroughGoldenTest,
                         ::testing::Values(ScanCase{"no_sphere", {0, 0, 3}, 0.0f, false},
                                           ScanCase{"on_the_front", {0, 0, 3}, 0.6f, true},
                                           ScanCase{"elsewhere", {0, 0.95f, 3.7f}, 0.25f, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// Finds the drawn letters by their brightness, then compares the mean colours of the two halves.
// Both runs hold the same four letters, so the colour has to change at the middle of the ink,
// provided the markup itself takes up no room.
TEST_F(GoldenImageTest, AColourMarkupRunDrawsInItsColourAndTheRestInTheTextColour) {
    if (!std::filesystem::exists(std::string(GlRenderOptions{}.fontFolder) + "/DejaVuSans.ttf"))
        GTEST_SKIP() << "no DejaVu fonts (fonts-dejavu-core) on this machine";
    MakeCamera();
    GameObject* canvasGo = world->CreateGameObject("Canvas");
    canvasGo->AddComponent<Canvas>();
    RectTransform::Of(*canvasGo)->StretchToParent();
    GameObject* textGo = world->CreateGameObject("Label", canvasGo->transform());
    Text* text = textGo->AddComponent<Text>();
    text->GetRectTransform()->StretchToParent();
    text->text = "<color=#ff0000>HHHH</color>HHHH";
    text->color = Color::White();
    text->fontSize = 16;
    text->alignment = TextAnchor::MiddleCenter;
    Frames(1);

    Picture p = ReadScreen();
    // Where the ink is: the bounding box of lit pixels.
    int x0 = WIDTH, x1 = -1, y0 = HEIGHT, y1 = -1;
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x) {
            Color32 c = p.At(x, y);
            // The brightest channel decides, so pure red counts as ink just as white does; an
            // average of the channels would put full red at 85, under the threshold of 100.
            if (std::max({c.r, c.g, c.b}) > 100) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    // With no lit pixel x1 stays -1 and x0 stays WIDTH, so this stops the test before the means
    // are taken over an empty box.
    ASSERT_GT(x1, x0) << "some text is drawn";
    EXPECT_NEAR((x0 + x1) / 2, WIDTH / 2, 3) << "centred";
    EXPECT_NEAR((y0 + y1) / 2, HEIGHT / 2, 4) << "centred";
    // Mean colour of the ink only, left and right of the middle.
    auto inkMean = [&](int xa, int xb) {
        double r = 0, g = 0, b = 0;
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = xa; x < xb; ++x) {
                Color32 c = p.At(x, y);
                if (std::max({c.r, c.g, c.b}) <= 100) continue;
                r += c.r;
                g += c.g;
                b += c.b;
                ++n;
            }
        return n ? Color(static_cast<float>(r / n / 255), static_cast<float>(g / n / 255),
                         static_cast<float>(b / n / 255))
                 : Color::Clear();
    };
    const int mid = (x0 + x1) / 2;
    // Two pixels on each side of the middle are left out so that neither mean picks up the other
    // run's edge. The right end is x1 + 1 because inkMean leaves its last column out.
    Color left = inkMean(x0, mid - 2), right = inkMean(mid + 2, x1 + 1);
    EXPECT_GT(left.r, 0.6f);
    EXPECT_LT(left.g, 0.1f) << "the marked-up run is red";
    EXPECT_LT(left.b, 0.1f);
    EXPECT_GT(right.g, 0.6f) << "the rest is white";
    // The white letters' soft edges fade to black through grey, so the three channels stay equal
    // even though the mean is below full white.
    EXPECT_NEAR(right.r, right.g, 0.05f);
    EXPECT_NEAR(right.g, right.b, 0.05f);
    Expectation e("text_markup", WIDTH, HEIGHT);
    e.Region(0, 0, WIDTH, y0 - 2, Color::Black(), 0.01f, "nothing below the text", "rgb")
        .Region(0, y1 + 2, WIDTH, HEIGHT, Color::Black(), 0.01f, "nothing above the text", "rgb");
    EXPECT_TRUE(e.Matches(p));
}

TEST_F(GoldenImageTest, InterfaceImagesFadeWithTheirGroupAndAreClippedByTheirMask) {
    MakeCamera();
    GameObject* canvasGo = world->CreateGameObject("Canvas");
    canvasGo->AddComponent<Canvas>();
    RectTransform::Of(*canvasGo)->StretchToParent();
    // Places a rectangle by its lower left corner, measured from its parent's lower left corner.
    // Both anchors share one point, so sizeDelta is the size itself, and the probes below can be
    // worked out by adding offsets.
    auto place = [&](GameObject* go, float x, float y, float w, float h) {
        RectTransform* rt = RectTransform::Of(*go);
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->pivot = {0, 0};
        rt->anchoredPosition = {x, y};
        rt->sizeDelta = {w, h};
    };
    // Left: a white image in a group at half opacity.
    GameObject* group = world->CreateGameObject("Group", canvasGo->transform());
    place(group, 10, 10, 60, 60);
    group->AddComponent<CanvasGroup>()->alpha = 0.5f;
    GameObject* faded = world->CreateGameObject("Faded", group->transform());
    faded->AddComponent<Image>()->color = Color::White();
    RectTransform::Of(*faded)->StretchToParent();
    // Bottom right: a scroll view without a mask; its content shows through its viewport only.
    GameObject* scroll = world->CreateGameObject("Scroll", canvasGo->transform());
    place(scroll, 100, 5, 30, 25);
    ScrollRect* sr = scroll->AddComponent<ScrollRect>();
    GameObject* content = world->CreateGameObject("Content", scroll->transform());
    content->AddComponent<Image>()->color = Color::Blue();
    // The content covers x from 90 to 150 and y from -5 to 35 on the canvas, past the viewport's
    // 100 to 130 and 5 to 30 on all four sides.
    place(content, -10, -5, 60, 40);
    sr->content = RectTransform::Of(*content);
    // Right: a mask of 40×40 with a green image of 80×80 inside it.
    GameObject* mask = world->CreateGameObject("Mask", canvasGo->transform());
    place(mask, 100, 40, 40, 40);
    mask->AddComponent<RectMask2D>();
    GameObject* big = world->CreateGameObject("Big", mask->transform());
    big->AddComponent<Image>()->color = Color::Green();
    // On the canvas this spans 80 to 160 across and 20 to 100 up, while the mask shows only 100 to
    // 140 and 40 to 80.
    place(big, -20, -20, 80, 80);
    Frames(1);

    Expectation e("ui_group_mask", WIDTH, HEIGHT);
    // The black probes lie where an image would show if it were not clipped. The one at (82, 22)
    // to (96, 36) is inside the green image and partly inside the blue content too, so it needs
    // both the mask and the scroll view to clip.
    e.Region(20, 20, 60, 60, Color(0.5f, 0.5f, 0.5f, 1), 0.02f, "white at half opacity over black", "rgb")
        .Region(105, 45, 135, 75, Color::Green(), 0.01f, "inside the mask", "rgb")
        .Region(82, 22, 96, 36, Color::Black(), 0.01f, "the image outside the mask is clipped", "rgb")
        .Region(144, 84, 158, 98, Color::Black(), 0.01f, "the image outside the mask is clipped", "rgb")
        .Region(103, 8, 127, 27, Color::Blue(), 0.01f, "scroll content inside its viewport", "rgb")
        .Region(131, 8, 139, 27, Color::Black(), 0.01f, "scroll content beyond its viewport is clipped",
                "rgb");
    EXPECT_TRUE(e.Matches(ReadScreen()));
}

// Two equal grey boxes stand side by side and only the left one gets an Outline, so the right one
// shows that the rim does not spread to other objects.
TEST_F(GoldenImageTest, AnOutlineRimsOnlyTheObjectThatHasOne) {
    Camera* cam = MakeCamera();
    MeshRenderer* a =
        MakeShape(PrimitiveType::Box, {-0.9f, 0, 4}, Colored("Unlit", Color::Gray()), Vector3::One() * 0.9f);
    MakeShape(PrimitiveType::Box, {0.9f, 0, 4}, Colored("Unlit", Color::Gray()), Vector3::One() * 0.9f);
    a->gameObject()->AddComponent<Outline>(Color::Yellow(), 6.0f);
    Frames(1);

    // Just outside each box's left edge, at mid height.
    Vector2Int edgeA = Project(*cam, {-0.9f - 0.45f, 0, 3.55f}),
               edgeB = Project(*cam, {0.9f - 0.45f, 0, 3.55f});
    Expectation e("outline", WIDTH, HEIGHT);
    // The rim probe starts one pixel outside the box's edge and ends three outside, well within
    // the outline's width of 6, so rounding in Project does not push it onto the grey face or past
    // the rim.
    e.Region(edgeA.x - 3, edgeA.y - 1, edgeA.x - 1, edgeA.y + 1, Color::Yellow(), 0.05f,
             "rim of the outlined box", "rgb")
        .Region(edgeB.x - 4, edgeB.y - 1, edgeB.x - 2, edgeB.y + 1, Color::Black(), 0.02f,
                "beside the plain box", "rgb");
    EXPECT_TRUE(e.Matches(ReadScreen()));
}

// The lungs stand at z = 3.5 behind an opaque chest at z = 3, so an ordinary depth test would hide
// them at any opacity. Drawing both extremes in one scene shows that _Opacity alone decides
// whether they come through.
TEST_F(GoldenImageTest, LungsShowThroughWhatIsInFrontAsTheirOpacitySays) {
    Camera* cam = MakeCamera();
    MakeShape(PrimitiveType::Quad, {0, 0, 3}, Colored("Unlit", Color::Gray()), Vector3::One() * 2, "Chest");
    MaterialPtr lungsMat = Colored("Lungs", Color(0.9f, 0.3f, 0.4f, 1));
    MakeShape(PrimitiveType::Quad, {0, 0, 3.5f}, lungsMat, Vector3::One(), "Lungs");
    Vector2Int mid = Project(*cam, {0, 0, 3});

    lungsMat->SetFloat("_Opacity", 0);
    Frames(1);
    Expectation hidden("lungs_hidden", WIDTH, HEIGHT);
    hidden.Region(mid.x - 3, mid.y - 3, mid.x + 3, mid.y + 3, Color::Gray(), 0.02f, "chest only", "rgb");
    EXPECT_TRUE(hidden.Matches(ReadScreen()));

    // The renderer was given this same material, so changing the value here reaches the next frame
    // without building the shape again.
    lungsMat->SetFloat("_Opacity", 1);
    Frames(1);
    Expectation shown("lungs_shown", WIDTH, HEIGHT);
    shown.Region(mid.x - 3, mid.y - 3, mid.x + 3, mid.y + 3, Color(0.9f, 0.3f, 0.4f, 1), 0.02f,
                 "lungs over the chest", "rgb");
    EXPECT_TRUE(shown.Matches(ReadScreen()));
}

// Lays the glow quad exactly over the skin quad, so the layer has to be drawn at equal depth. The
// texture's alpha marks the painted half, and the unpainted half must leave the skin's colour as
// it was.
TEST_F(GoldenImageTest, AnUltravioletLayerGlowsOnlyWherePainted) {
    Camera* cam = MakeCamera();
    const Color skin{0.3f, 0.3f, 0.3f, 1};
    MakeShape(PrimitiveType::Quad, {0, 0, 3}, Colored("Unlit", skin), Vector3::One() * 2, "Skin");
    auto marks = Texture2D::Create(64, 64);
    marks->Fill(Color(1, 1, 1, 0));
    for (int y = 0; y < 64; ++y)
        for (int x = 32; x < 64; ++x)
            marks->SetPixel(x, y, Color(1, 1, 1, 1)); // the right half is painted
    marks->Apply();
    // Alpha 0 in the base colour, as layers are given so that nothing shows before they are painted.
    MaterialPtr uv = Colored("Ultraviolet", Color(0.4f, 0.1f, 0.6f, 0));
    uv->SetMainTexture(marks);
    MakeShape(PrimitiveType::Quad, {0, 0, 3}, uv, Vector3::One() * 2, "UltravioletLayer");
    Frames(1);

    // The quad spans x from -1 to 1, so these points fall near texels 16 and 48, each in the
    // middle of its half and far from the border at 32. A mirrored texture would swap the two
    // results.
    Vector2Int l = Project(*cam, {-0.5f, 0, 3}), r = Project(*cam, {0.5f, 0, 3});
    Expectation e("ultraviolet", WIDTH, HEIGHT);
    // The painted colour is 1.3 times the layer's colour plus half the skin's: for red 0.4 × 1.3 =
    // 0.52, and 0.3 / 2 = 0.15, together 0.67. The glow is expected in full although the base
    // colour's alpha is 0.
    e.Region(l.x - 3, l.y - 3, l.x + 3, l.y + 3, skin, 0.02f, "unpainted: the skin alone", "rgb")
        .Region(r.x - 3, r.y - 3, r.x + 3, r.y + 3, Color(0.52f + 0.15f, 0.13f + 0.15f, 0.78f + 0.15f, 1),
                0.03f, "painted: the glow over the skin, half dimmed", "rgb");
    EXPECT_TRUE(e.Matches(ReadScreen()));
}

// One texture size for the mip test; the shape of the chain depends on it.
struct MipCase {
    const char* name;
    int width, height;
};

class MipChainGoldenTest : public GlTest, public ::testing::WithParamInterface<MipCase> {};

// Red and blue checks one pixel each, far away: only a complete chain of averaged levels shows them
// as their mean (an incomplete one samples black, level 0 alone shimmers between the two).
TEST_P(MipChainGoldenTest, AMipmappedTextureSeenFromAfarShowsTheMeanOfItsPixels) {
    const MipCase& c = GetParam();
    Camera* cam = MakeCamera();
    auto checks = Texture2D::Create(c.width, c.height, TextureFormat::RGBA32, true);
    checks->filterMode = FilterMode::Trilinear;
    // Neighbours differ along both axes, and each size has an even number of pixels, so exactly
    // half are red and half blue. The mean is therefore (0.5, 0, 0.5).
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            checks->SetPixel(x, y, (x + y) % 2 ? Color::Red() : Color::Blue());
    checks->Apply();
    MaterialPtr m = Colored("Unlit", Color::White());
    m->SetMainTexture(checks);
    MakeShape(PrimitiveType::Quad, {0, 0, 3}, m, {0.6f, 0.6f, 1});
    Frames(1);

    Vector2Int mid = Project(*cam, {0, 0, 3});
    Expectation e(std::string("mip_chain_") + c.name, WIDTH, HEIGHT);
    e.Region(mid.x - 4, mid.y - 4, mid.x + 4, mid.y + 4, Color(0.5f, 0, 0.5f, 1), 0.06f,
             "the quad: half red, half blue", "rgb");
    EXPECT_TRUE(e.Matches(ReadScreen()));
}

// The sizes differ in how their levels halve, rounding down. 256×96 is down to 4×1 after six steps
// and must go on through 2×1 to 1×1, while 30×250 meets odd sizes early, such as 15×125 and then
// 7×62.
INSTANTIATE_TEST_SUITE_P(Sizes, MipChainGoldenTest,
                         ::testing::Values(MipCase{"square", 256, 256}, MipCase{"wide", 256, 96},
                                           MipCase{"tall_odd", 30, 250}),
                         [](const ::testing::TestParamInfo<MipCase>& i) { return std::string(i.param.name); });

TEST_F(GoldenImageTest, AScreenshotIsWrittenOnceTheFrameIsDrawn) {
    MakeCamera(Color(0.2f, 0.4f, 0.6f, 1));
    std::filesystem::path file = GoldenFolder() / "screenshot.png";
    // A file left by an earlier run would satisfy the checks at the end even if nothing were
    // written now.
    std::filesystem::remove(file);
    ASSERT_TRUE(Screenshot::Request(file));
    // The request only queues the picture; drawing the next frame writes it and empties the queue,
    // so the file is not there to be read straight after Request.
    EXPECT_EQ(Screenshot::PendingCount(), 1u);
    Frames(1);
    EXPECT_EQ(Screenshot::PendingCount(), 0u);
    ASSERT_TRUE(std::filesystem::exists(file));
    // The size check rules out an empty file or one cut off after its header; the picture's
    // content is not compared.
    EXPECT_GT(std::filesystem::file_size(file), 100u);
}

} // namespace
