// Golden-image tests of what the scene's light promises, on the offscreen backend: a box casts a
// soft-edged shadow on the ground it stands over, fog turns distant ground into the sky's colour at
// the horizon, and the tone curve keeps bright surfaces apart instead of clipping them to white.
#include "GlScene.h"

#include "engine/render/RenderSettings.h"

using namespace engine;
using namespace engine::test;

namespace {

class LightGoldenTest : public GlTest {
protected:
    Light* Sun() { return world->FindFirstObjectOfType<Light>(); }

    // What a Lit surface of `albedo` (sRGB) shows under ambient `ambient` (sRGB grey) and a sun of
    // `sun` (linear, intensity × cosine) with no fog: the renderer's own formula.
    static float Expected(float albedo, float ambient, float sun) {
        const float lin = RenderSettings::ToLinear(albedo) * (RenderSettings::ToLinear(ambient) + sun);
        return RenderSettings::ToSrgb(RenderSettings::ToneMap(lin));
    }
    static float Grey(Color32 c) { return (c.r + c.g + c.b) / (3.0f * 255); }
};

TEST_F(LightGoldenTest, ABoxCastsASoftEdgedShadowOnTheGroundAndNotOnItself) {
    Camera* cam = MakeCamera();
    cam->transform()->SetPosition({0, 6, 0.4f});
    cam->transform()->SetRotation(Quaternion::Euler(90, 0, 0));
    const float albedo = 0.7f, ambient = 0.4f;
    Shader::SetGlobalColor("_AmbientColor", Color(ambient, ambient, ambient, 1));
    Light* sun = Sun();
    // Down and towards +z: the box's shadow falls on the ground beyond it (+z).
    sun->transform()->SetRotation(Quaternion::Euler(60, 0, 0));
    sun->shadows = LightShadows::Soft;
    sun->shadowRadius = 4;
    sun->shadowResolution = 128; // texels of 6 cm, so the soft edge spans a few pixels here
    const Color grey{albedo, albedo, albedo, 1};
    MakeShape(PrimitiveType::Plane, {0, 0, 0}, Colored("Lit", grey), Vector3::One(), "Ground");
    MakeShape(PrimitiveType::Box, {0, 0.75f, 0}, Colored("Lit", grey), Vector3::One(), "Box");
    Frames(1);

    const float cos60 = 0.866f; // the sun's height: sin 60° onto the ground and the box's top
    const float lit = Expected(albedo, ambient, cos60), shade = Expected(albedo, ambient, 0);
    const Color litGrey{lit, lit, lit, 1}, shadeGrey{shade, shade, shade, 1};
    Vector2Int inShadow = Project(*cam, {0, 0, 1.0f}), besideIt = Project(*cam, {1.6f, 0, 1.0f});
    Vector2Int before = Project(*cam, {0, 0, -1.3f}), top = Project(*cam, {0, 1.25f, 0});
    Expectation e("light_shadow_under_box", WIDTH, HEIGHT);
    e.Region(inShadow.x - 2, inShadow.y - 2, inShadow.x + 2, inShadow.y + 2, shadeGrey, 0.03f,
             "the ground in the box's shadow: ambient light only", "rgb")
        .Region(besideIt.x - 2, besideIt.y - 2, besideIt.x + 2, besideIt.y + 2, litGrey, 0.03f,
                "the ground beside the shadow, in the sun", "rgb")
        .Region(before.x - 2, before.y - 2, before.x + 2, before.y + 2, litGrey, 0.03f,
                "the ground on the sun's side of the box", "rgb")
        .Region(top.x - 3, top.y - 3, top.x + 3, top.y + 3, litGrey, 0.03f,
                "the box's top, lit: it does not shadow itself", "rgb");
    Picture p = ReadScreen();
    EXPECT_TRUE(e.Matches(p));

    // Across the shadow's side edge (x = 0.5), from shade to sun: the step is spread over pixels
    // that are neither, and it only ever gets brighter.
    Vector2Int from = Project(*cam, {0.1f, 0, 1.0f}), to = Project(*cam, {0.9f, 0, 1.0f});
    ASSERT_GT(to.x - from.x, 8);
    int between = 0;
    float last = 0;
    for (int x = from.x; x <= to.x; ++x) {
        const float g = Grey(p.At(x, from.y));
        if (g > shade + 0.06f && g < lit - 0.06f) ++between;
        EXPECT_GE(g, last - 0.02f) << "brightness falls back at x " << x;
        last = g;
    }
    EXPECT_GE(between, 2) << "a soft edge, not a hard step";
}

TEST_F(LightGoldenTest, WithoutShadowsAnAreaUnderTheBoxIsLitAsTheRest) {
    Camera* cam = MakeCamera();
    cam->transform()->SetPosition({0, 6, 0.4f});
    cam->transform()->SetRotation(Quaternion::Euler(90, 0, 0));
    Shader::SetGlobalColor("_AmbientColor", Color(0.4f, 0.4f, 0.4f, 1));
    Sun()->transform()->SetRotation(Quaternion::Euler(60, 0, 0));
    const Color grey{0.7f, 0.7f, 0.7f, 1};
    MakeShape(PrimitiveType::Plane, {0, 0, 0}, Colored("Lit", grey), Vector3::One(), "Ground");
    MakeShape(PrimitiveType::Box, {0, 0.75f, 0}, Colored("Lit", grey), Vector3::One(), "Box");
    Frames(1);

    Picture p = ReadScreen();
    Vector2Int under = Project(*cam, {0, 0, 1.0f}), beside = Project(*cam, {1.6f, 0, 1.0f});
    EXPECT_NEAR(p.Mean(under.x - 2, under.y - 2, under.x + 2, under.y + 2).r,
                p.Mean(beside.x - 2, beside.y - 2, beside.x + 2, beside.y + 2).r, 0.01f);
}

TEST_F(LightGoldenTest, FogTurnsDistantGroundIntoTheSkyAtTheHorizon) {
    Camera* cam = MakeCamera();
    cam->clearFlags = CameraClearFlags::Skybox;
    cam->farClipPlane = 400;
    cam->transform()->SetPosition({0, 1.6f, 0});
    const Color fog{0.62f, 0.70f, 0.80f, 1}, ground{0.35f, 0.3f, 0.22f, 1};
    RenderSettings& rs = RenderSettings::Current();
    rs.fogColor = fog;
    rs.fogDensity = 0.02f;
    rs.fogStart = 2;
    rs.skyMaterial = Material::Create("Sky", "Sky");
    rs.skyMaterial->SetColor("_SkyColor", Color(0.25f, 0.45f, 0.85f, 1));
    Shader::SetGlobalColor("_AmbientColor", Color(0.5f, 0.5f, 0.5f, 1));
    Sun()->transform()->SetRotation(Quaternion::Euler(90, 0, 0)); // straight down: the ground at cos 1
    MakeShape(PrimitiveType::Plane, {0, 0, 150}, Colored("Lit", ground), {40, 1, 30}, "Ground");
    Frames(1);

    Picture p = ReadScreen();
    const int horizon = HEIGHT / 2;
    const Color nearGround = Color(Expected(ground.r, 0.5f, 1), Expected(ground.g, 0.5f, 1),
                                   Expected(ground.b, 0.5f, 1), 1);
    Expectation e("light_fog_horizon", WIDTH, HEIGHT);
    e.Region(40, horizon - 3, 120, horizon - 1, fog, 0.04f, "the ground far off, just below the horizon",
             "rgb")
        .Region(40, horizon + 1, 120, horizon + 3, fog, 0.04f, "the sky just above the horizon", "rgb")
        .Region(40, 0, 120, 4, nearGround, 0.03f, "the ground a few metres away, barely fogged", "rgb")
        .Region(40, HEIGHT - 4, 120, HEIGHT, Color(0.42f, 0.55f, 0.83f, 1), 0.06f,
                "the sky overhead, towards its zenith colour", "rgb");
    EXPECT_TRUE(e.Matches(p));
}

TEST_F(LightGoldenTest, BrightSurfacesInStrongLightKeepApartAndBelowFullWhite) {
    Camera* cam = MakeCamera();
    Sun()->intensity = 2.5f;
    // Two whites a little apart, lit head-on far past the tone curve's knee.
    MakeShape(PrimitiveType::Quad, {-0.6f, 0, 3}, Colored("Lit", Color::White()), Vector3::One(), "White");
    MakeShape(PrimitiveType::Quad, {0.6f, 0, 3}, Colored("Lit", Color(0.75f, 0.75f, 0.75f, 1)), Vector3::One(),
              "OffWhite");
    Frames(1);

    Picture p = ReadScreen();
    Vector2Int a = Project(*cam, {-0.75f, 0.2f, 3}), b = Project(*cam, {0.75f, 0.2f, 3});
    const float white = p.Mean(a.x - 2, a.y - 2, a.x + 2, a.y + 2).r,
                offWhite = p.Mean(b.x - 2, b.y - 2, b.x + 2, b.y + 2).r;
    EXPECT_NEAR(white, Expected(1, 0, 2.5f), 0.02f);
    EXPECT_LT(white, 252.0f / 255) << "white in strong light is not clipped";
    EXPECT_GT(white - offWhite, 4.0f / 255) << "two bright surfaces stay apart";
    // Below the knee nothing changes: a mid grey under a light of 1 keeps its colour.
    EXPECT_FLOAT_EQ(RenderSettings::ToneMap(0.3f), 0.3f);
}

} // namespace
