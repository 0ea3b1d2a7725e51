// The look of the world (content/environment.json): the shipped file loads against the shipped
// pictures and puts the sun, sky, ambient light and fog in force; every kind of fault is refused
// with the file and the field in one message.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/content/Json.h"
#include "engine/core/Engine.h"
#include "engine/render/Light.h"
#include "engine/render/ProceduralTexture.h"
#include "engine/render/RenderSettings.h"
#include "game/app/LookConfig.h"

using namespace engine;

namespace {

using Textures = std::map<std::string, std::shared_ptr<Texture2D>>;

// Parsing checks picture names against this map, so the tests need names and not real pictures.
// "clouds" and "asphalt" exist; "fluff" and "tarmac", used in the fault cases, are deliberately
// absent.
Textures SomeTextures() {
    return {{"clouds", Texture2D::Create(4, 4)}, {"asphalt", Texture2D::Create(4, 4)}};
}

// Guards the shipped content rather than the parser. The names come from the shipped texture list,
// each with a blank 4 by 4 picture, so a look that names a picture no recipe makes is refused at
// loading without any picture being drawn.
TEST(LookConfigTest, TheShippedLookLoadsAndItsSurfacesMakeTheirMaterials) {
    const std::filesystem::path folder = std::filesystem::path(TOLLVANE_SOURCE_DIR) / "content";
    Textures textures;
    for (const auto& r : LoadTextureRecipes((folder / "textures.json").string()))
        textures[r.name] = Texture2D::Create(4, 4);
    const LookConfig look = LoadLookConfig(folder / "environment.json", textures);
    EXPECT_GT(look.shadowStrength, 0);
    EXPECT_GT(look.fogDensity, 0);
    EXPECT_FALSE(look.cloudTexture.empty());
    // Asserted because at() below would throw on a missing surface and hide which one it was.
    ASSERT_TRUE(look.surfaces.count("chainlink"));
    ASSERT_TRUE(look.surfaces.count("asphalt"));
    const SurfaceRecipe& fence = look.surfaces.at("chainlink");
    // The fence has holes and needs the cut-out shader, while the road gets the plain surface
    // shader. The shader is chosen from the recipe, so a change to the fence's entry in the
    // content can break this.
    EXPECT_EQ(MakeSurfaceMaterial("chainlink", fence, textures.at(fence.texture))->shaderName, "Cutout");
    const SurfaceRecipe& road = look.surfaces.at("asphalt");
    MaterialPtr m = MakeSurfaceMaterial("asphalt", road, textures.at(road.texture));
    EXPECT_EQ(m->shaderName, "Surface");
    EXPECT_EQ(m->GetTexture("_BaseMap"), textures.at("asphalt"));
    EXPECT_FLOAT_EQ(m->GetFloat("_WorldMapping"), 1.0f);
}

// Each case is a small document with one fault. A bad value is named by its full path, such as
// /surfaces/1/name for the second of two equal names; unknown fields and a missing "afternoon" are
// looked for by bare name.
TEST(LookConfigTest, FaultsAreRefusedNamingTheFileAndTheField) {
    struct Case {
        const char* json;
        const char* where;
    };
    // Several fields have a fault on more than one side: renderScale is refused at 0.5 and at 1.5,
    // and tiling both with one number instead of two and with a zero. A day cycle needs both keys,
    // so "morning" alone is refused.
    for (const Case& c : {
             Case{R"({"weather": {}})", "weather"},
             Case{R"({"sun": {"pitch": 0}})", "/sun/pitch"},
             Case{R"({"sun": {"shadowResolution": 32}})", "/sun/shadowResolution"},
             Case{R"({"sun": {"color": "bright"}})", "/sun/color"},
             Case{R"({"sky": {"clouds": "fluff"}})", "/sky/clouds"},
             Case{R"({"fog": {"density": -1}})", "/fog/density"},
             Case{R"({"exposure": 0})", "/exposure"},
             Case{R"({"renderScale": 0.5})", "/renderScale"},
             Case{R"({"renderScale": 1.5})", "/renderScale"},
             Case{R"({"surfaces": [{"name": ""}]})", "/surfaces/0/name"},
             Case{R"({"surfaces": [{"name": "a"}, {"name": "a"}]})", "/surfaces/1/name"},
             Case{R"({"surfaces": [{"name": "a", "texture": "tarmac"}]})", "/surfaces/0/texture"},
             Case{R"({"surfaces": [{"name": "a", "tiling": [1]}]})", "/surfaces/0/tiling"},
             Case{R"({"surfaces": [{"name": "a", "tiling": [1, 0]}]})", "/surfaces/0/tiling"},
             Case{R"({"surfaces": [{"name": "a", "cutoff": 2}]})", "/surfaces/0/cutoff"},
             Case{R"({"surfaces": [{"name": "a", "glow": 1}]})", "glow"},
             Case{R"({"timeOfDay": {"morning": {}}})", "afternoon"},
             Case{R"({"timeOfDay": {"morning": {"pitch": 95}, "afternoon": {}}})", "/timeOfDay/morning/pitch"},
             Case{R"({"timeOfDay": {"morning": {}, "afternoon": {"heat": 1}}})", "heat"},
         }) {
        SCOPED_TRACE(c.json);
        try {
            // Success here is an exception. If parsing returns, the next line records the failure
            // and the loop goes on to the other cases; an exception of another type is not caught
            // and fails the test.
            ParseLookConfig(c.json, "environment.json", SomeTextures());
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("environment.json"), std::string::npos) << what;
            EXPECT_NE(what.find(c.where), std::string::npos) << what;
        }
    }
}

// The render settings are one object for the whole process, so the test starts from fresh ones and
// puts fresh ones back for the tests that follow. The second look is applied over the first, which
// shows that shadows and clouds are also switched off and not just on.
TEST(LookConfigTest, ApplyingALookSetsTheSunSkyAndFog) {
    RenderSettings::Current() = RenderSettings{};
    const LookConfig look = ParseLookConfig(
        R"({"sun": {"pitch": 40, "yaw": 10, "shadowStrength": 0.5, "shadowRadius": 9},
            "fog": {"color": "#808080", "density": 0.02, "start": 5},
            "sky": {"clouds": "clouds", "cloudCover": 0.7}, "exposure": 1.2, "renderScale": 0.8})",
        "environment.json", SomeTextures());
    World world;
    Light* sun = world.CreateGameObject("Sun")->AddComponent<Light>();
    ApplyLook(look, Texture2D::Create(4, 4), sun);
    const RenderSettings& rs = RenderSettings::Current();
    EXPECT_FLOAT_EQ(rs.fogDensity, 0.02f);
    EXPECT_FLOAT_EQ(rs.fogStart, 5);
    EXPECT_FLOAT_EQ(rs.exposure, 1.2f);
    EXPECT_FLOAT_EQ(rs.renderScale, 0.8f);
    ASSERT_TRUE(rs.skyMaterial);
    EXPECT_FLOAT_EQ(rs.skyMaterial->GetFloat("_CloudCover"), 0.7f);
    // The light's shadow mode follows from the strength: 0.5 gives soft shadows, and 0 further
    // down gives none.
    EXPECT_EQ(sun->shadows, LightShadows::Soft);
    EXPECT_FLOAT_EQ(sun->shadowRadius, 9);
    // 40° above the horizon: the light travels down at that angle.
    const Vector3 down = sun->transform()->Forward();
    // For 40° the sine is about 0.643, so the light's forward direction has y near -0.643; the yaw
    // of 10 does not affect it.
    EXPECT_NEAR(down.y, -std::sin(40 * Mathf::DEG2RAD), 1e-4f);

    // No shadow strength, no shadows; no cloud picture, no clouds.
    ApplyLook(ParseLookConfig(R"({"sun": {"shadowStrength": 0}, "sky": {"cloudCover": 0.9}})", "environment.json",
                              SomeTextures()),
              nullptr, sun);
    EXPECT_EQ(sun->shadows, LightShadows::None);
    // The cover of 0.9 is overridden to 0 because the look names no cloud picture.
    EXPECT_FLOAT_EQ(RenderSettings::Current().skyMaterial->GetFloat("_CloudCover"), 0.0f);
    RenderSettings::Current() = RenderSettings{};
}

// The day's sun: from the morning key to the afternoon key; fields a key leaves out come from the
// "sun" block; without a day cycle, the "sun" block all day.
TEST(LookConfigTest, TheSunGoesFromTheMorningToTheAfternoonKey) {
    const LookConfig look = ParseLookConfig(
        R"({"sun": {"pitch": 50, "yaw": -30, "intensity": 2, "color": "#ffffff"},
            "timeOfDay": {"morning": {"pitch": 20, "yaw": -80, "color": "#ff8000"},
                          "afternoon": {"pitch": 60, "intensity": 3}}})",
        "environment.json", SomeTextures());
    ASSERT_TRUE(look.dayCycle);
    struct Case {
        float dayTime, pitch, yaw, intensity, green;
    };
    // The last two cases lie outside 0 to 1 and give the same sun as the nearer end, so a day time
    // of 7 does not run on past the afternoon.
    for (const Case& c : {Case{0, 20, -80, 2, 0.5f}, Case{0.5f, 40, -55, 2.5f, 0.75f}, Case{1, 60, -30, 3, 1},
                          Case{-1, 20, -80, 2, 0.5f}, Case{7, 60, -30, 3, 1}}) {
        SCOPED_TRACE(c.dayTime);
        const SunKey k = SunAt(look, c.dayTime);
        EXPECT_FLOAT_EQ(k.pitch, c.pitch);
        EXPECT_FLOAT_EQ(k.yaw, c.yaw);
        EXPECT_FLOAT_EQ(k.intensity, c.intensity);
        // The green of #ff8000 is 128 / 255 = 0.502 and not exactly 0.5, hence the wider
        // tolerance.
        EXPECT_NEAR(k.color.g, c.green, 0.003f);
    }
    World world;
    Light* sun = world.CreateGameObject("Sun")->AddComponent<Light>();
    // ApplyLook takes no day time. With a day cycle it uses the morning key, so the pitch is 20
    // and not the 50 of the "sun" block.
    ApplyLook(look, nullptr, sun); // the start screen: the morning
    EXPECT_NEAR(sun->transform()->Forward().y, -std::sin(20 * Mathf::DEG2RAD), 1e-4f);
    EXPECT_NEAR(sun->color.g, 0.5f, 0.003f);

    const LookConfig still =
        ParseLookConfig(R"({"sun": {"pitch": 50, "yaw": -30}})", "environment.json", SomeTextures());
    EXPECT_FALSE(still.dayCycle);
    // Asked at the end of the day, where a day cycle would have moved the sun furthest.
    EXPECT_FLOAT_EQ(SunAt(still, 1).pitch, 50);
    EXPECT_FLOAT_EQ(SunAt(still, 1).yaw, -30);
    RenderSettings::Current() = RenderSettings{};
}

} // namespace
