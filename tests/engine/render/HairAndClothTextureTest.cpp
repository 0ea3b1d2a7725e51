// The hair and cloth pictures that characters' colours are multiplied by: both repeat round the
// head or body without a seam, and each shades where it says it does (locks darker where they meet,
// the gaps deeper towards the ends; cloth darker on its hem's fold and its side seams than in the
// middle of a panel), from the recipe's two values.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/ProceduralTexture.h"

using namespace engine;

namespace {

TextureRecipe Recipe(const char* kind) {
    TextureRecipe r;
    r.name = kind;
    r.kind = kind;
    r.size = 128;
    r.color = Color::White();
    r.secondary = {0.2f, 0.2f, 0.2f, 1};
    r.count = 8;
    r.scale = 64;
    r.seed = 5;
    return r;
}

float Value(const Texture2D& t, int x, int y) {
    return t.GetPixel(x, y).r;
}
float Column(const Texture2D& t, int x, int y0, int y1) {
    float sum = 0;
    for (int y = y0; y < y1; ++y)
        sum += Value(t, x, y);
    return sum / static_cast<float>(y1 - y0);
}
float Row(const Texture2D& t, int y) {
    float sum = 0;
    for (int x = 0; x < t.Width(); ++x)
        sum += Value(t, x, y);
    return sum / static_cast<float>(t.Width());
}

TEST(HairAndClothTextureTest, BothRepeatAcrossWithoutASeamBetweenTheirTwoValues) {
    for (const char* kind : {"hair", "cloth"}) {
        SCOPED_TRACE(kind);
        auto t = DrawProceduralTexture(Recipe(kind));
        ASSERT_EQ(t->Width(), 128);
        EXPECT_EQ(t->wrapMode, TextureWrapMode::Repeat);
        float lo = 1, hi = 0, inner = 0;
        for (int x = 0; x < 128; ++x) {
            float step = 0;
            for (int y = 0; y < 128; ++y) {
                const float v = Value(*t, x, y);
                lo = std::min(lo, v);
                hi = std::max(hi, v);
                step += std::fabs(v - Value(*t, (x + 1) % 128, y));
            }
            if (x < 127) inner = std::max(inner, step);
            else EXPECT_LE(step, inner * 1.05f + 0.01f) << "the wrap";
        }
        EXPECT_GE(lo, 0.2f - 1e-3f);
        EXPECT_LE(hi, 1.0f);
        EXPECT_GT(hi - lo, 0.3f) << "shading, not a flat picture";
    }
}

TEST(HairAndClothTextureTest, HairLocksShadeWhereTheyMeetAndPartTowardsTheEnds) {
    auto t = DrawProceduralTexture(Recipe("hair"));
    // Over a band of rows, the darkest and the lightest columns: locks are bundles, so some columns
    // (the gaps) sit well under the others; at the ends (v = 0) more so than near the roots.
    auto spread = [&](int y0, int y1) {
        float lo = 1, hi = 0;
        for (int x = 0; x < 128; ++x) {
            const float c = Column(*t, x, y0, y1);
            lo = std::min(lo, c);
            hi = std::max(hi, c);
        }
        return hi - lo;
    };
    const float ends = spread(0, 16), roots = spread(100, 112);
    EXPECT_GT(ends, 0.35f);
    EXPECT_GT(ends, roots);
    // The roots at the crown are darker than the middle of the hair.
    EXPECT_LT(Row(*t, 127), Row(*t, 64));
}

TEST(HairAndClothTextureTest, ClothIsDarkerOnItsHemFoldAndSideSeamsThanInAPanel) {
    auto t = DrawProceduralTexture(Recipe("cloth"));
    // A panel: the columns well away from the seams, on average.
    float panel = 0;
    for (int x : {16, 24, 32, 40, 48, 80, 88, 96, 104, 112})
        panel += Column(*t, x, 40, 100) / 10;
    EXPECT_LT(Row(*t, 9), Row(*t, 30) - 0.08f) << "the hem's fold (v 0.07)";
    EXPECT_LT(Row(*t, 119), Row(*t, 100) - 0.08f) << "the seam under the top band";
    EXPECT_LT(Column(*t, 64, 40, 100), panel - 0.08f) << "the side seam at a half";
    EXPECT_LT(Column(*t, 0, 40, 100), panel - 0.08f) << "the side seam at the wrap";
}

} // namespace
