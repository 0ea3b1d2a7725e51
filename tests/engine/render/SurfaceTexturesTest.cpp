// The world's surface textures drawn from recipes: each kind repeats without a visible seam, is
// drawn with mipmaps, carries what its alpha promises (a height, the chain-link's holes, the clouds'
// cover), draws the same pixels for the same recipe, and the recipe file refuses what only a
// surface may have on anything else.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/content/Json.h"
#include "engine/render/ProceduralTexture.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

TextureRecipe Recipe(const std::string& kind, int size = 64) {
    TextureRecipe r;
    r.name = kind;
    r.kind = kind;
    r.size = size;
    r.color = {0.6f, 0.55f, 0.5f, 1};
    r.secondary = {0.2f, 0.2f, 0.22f, 1};
    r.accent = {0.8f, 0.8f, 0.75f, 0.8f};
    r.background = {0.1f, 0.35f, 0.2f, 1};
    r.count = 6;
    r.scale = 4;
    r.text = "STOP";
    r.seed = 3;
    return r;
}

float Diff(Color32 a, Color32 b) {
    return (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) + std::abs(a.a - b.a)) / (4.0f * 255);
}

// Mean difference between neighbouring columns x and x+1 (wrapping), over every row.
float ColumnStep(const Texture2D& t, int x) {
    float sum = 0;
    for (int y = 0; y < t.Height(); ++y)
        sum += Diff(t.GetPixel32(x, y), t.GetPixel32((x + 1) % t.Width(), y));
    return sum / static_cast<float>(t.Height());
}
float RowStep(const Texture2D& t, int y) {
    float sum = 0;
    for (int x = 0; x < t.Width(); ++x)
        sum += Diff(t.GetPixel32(x, y), t.GetPixel32(x, (y + 1) % t.Height()));
    return sum / static_cast<float>(t.Width());
}

// The kinds that repeat across a wall or a road (a sign is one board, it does not tile).
const char* const TILING_KINDS[] = {"asphalt", "concrete", "chainlink", "metal", "wood",
                                    "stripes", "clouds",   "fabric",    "ground"};

TEST(SurfaceTexturesTest, EachKindRepeatsWithoutASeamAndIsMipmapped) {
    for (const char* kind : TILING_KINDS) {
        SCOPED_TRACE(kind);
        auto t = DrawProceduralTexture(Recipe(kind));
        ASSERT_EQ(t->Width(), 64);
        ASSERT_EQ(t->Height(), 64);
        EXPECT_TRUE(t->MipChain());
        EXPECT_EQ(t->filterMode, FilterMode::Trilinear);
        // The step across the wrap (last column to the first) is no larger than the texture's own
        // steps between neighbours: a seam would stand out as a line at every repeat.
        float inner = 0, innerRows = 0;
        for (int i = 0; i + 1 < 64; ++i) {
            inner = std::max(inner, ColumnStep(*t, i));
            innerRows = std::max(innerRows, RowStep(*t, i));
        }
        EXPECT_LE(ColumnStep(*t, 63), inner * 1.05f + 0.01f);
        EXPECT_LE(RowStep(*t, 63), innerRows * 1.05f + 0.01f);
    }
}

TEST(SurfaceTexturesTest, AlphaIsAHeightACutOutOrACover) {
    struct Case {
        const char* kind;
        bool holes; // some texels fully transparent, some fully opaque
    };
    for (const Case& c : {Case{"asphalt", false}, Case{"concrete", false}, Case{"wood", false},
                          Case{"chainlink", true}, Case{"clouds", true}}) {
        SCOPED_TRACE(c.kind);
        auto t = DrawProceduralTexture(Recipe(c.kind));
        int clear = 0, solid = 0, middle = 0;
        for (const Color32& p : t->GetPixels32()) {
            clear += p.a < 10;
            solid += p.a > 245;
            middle += p.a >= 10 && p.a <= 245;
        }
        if (c.holes) {
            EXPECT_GT(clear, 0);
            EXPECT_GT(solid, 0);
        } else {
            // A height: mostly in between, so relief goes both ways.
            EXPECT_GT(middle, 64 * 64 / 2);
        }
    }
}

TEST(SurfaceTexturesTest, TheSameRecipeDrawsTheSamePixelsAndAnotherSeedOthers) {
    for (const char* kind : TILING_KINDS) {
        SCOPED_TRACE(kind);
        TextureRecipe r = Recipe(kind);
        const auto a = DrawProceduralTexture(r)->GetPixels32(), b = DrawProceduralTexture(r)->GetPixels32();
        EXPECT_TRUE(a == b);
        if (std::string(kind) == "stripes" || std::string(kind) == "chainlink") continue; // no noise to reseed
        r.seed = 4;
        EXPECT_FALSE(a == DrawProceduralTexture(r)->GetPixels32());
    }
}

TEST(SurfaceTexturesTest, ASignIsItsOwnSizeWithItsLetteringInTheMiddle) {
    TextureRecipe r = Recipe("sign", 128);
    r.height = 64;
    r.color = {1, 1, 1, 1};
    r.accent = {0.8f, 0.1f, 0.1f, 1}; // a red border
    auto t = DrawProceduralTexture(r);
    ASSERT_EQ(t->Width(), 128);
    ASSERT_EQ(t->Height(), 64);
    auto inked = [&](int x0, int x1) {
        int n = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = x0; x < x1; ++x)
                n += t->GetPixel32(x, y).g > 200; // white letters on dark green
        return n;
    };
    EXPECT_GT(inked(20, 108), 200);
    EXPECT_EQ(inked(0, 6), 0) << "the lettering keeps off the edge";
    r.text = "";
    auto blank = DrawProceduralTexture(r);
    int ink = 0;
    for (const Color32& p : blank->GetPixels32())
        ink += p.g > 200;
    EXPECT_EQ(ink, 0);
}

TEST(SurfaceTexturesTest, TheRecipeFileRefusesSurfaceFieldsOutOfPlaceOrRange) {
    testsupport::TempDir dir("tollvane-surface-recipes");
    struct Case {
        const char* item;
        const char* field;
    };
    for (const Case& c : {Case{R"({"name": "a", "kind": "spots", "height": 32})", "/textures/0/height"},
                          Case{R"({"name": "a", "kind": "sign", "height": 2})", "/textures/0/height"},
                          Case{R"({"name": "a", "kind": "wood", "scale": 0.5})", "/textures/0/scale"},
                          Case{R"({"name": "a", "kind": "wood", "scale": 300})", "/textures/0/scale"},
                          Case{R"({"name": "a", "kind": "sign", "accent": "pink"})", "/textures/0/accent"}}) {
        SCOPED_TRACE(c.item);
        const std::filesystem::path file = dir / "textures.json";
        std::ofstream(file) << R"({"textures": [)" << c.item << "]}";
        try {
            LoadTextureRecipes(file.string());
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("textures.json"), std::string::npos) << e.what();
        }
    }
}

} // namespace
