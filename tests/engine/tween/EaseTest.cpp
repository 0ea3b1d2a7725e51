// The easing curves: exact ends, known values inside, and no jump at either end.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/Ease.h"

using engine::Ease;
using engine::EaseValue;

namespace {

struct EaseCase {
    Ease ease;
    const char* name;
    float atQuarter;
    float atHalf;
    float atThreeQuarters;
};

// Values worked out by hand from the curves' textbook formulas (back overshoot 1.70158).
const EaseCase CASES[] = {
    {Ease::Linear, "Linear", 0.25f, 0.5f, 0.75f},
    {Ease::InQuad, "InQuad", 0.0625f, 0.25f, 0.5625f},
    {Ease::OutQuad, "OutQuad", 0.4375f, 0.75f, 0.9375f},
    {Ease::InOutQuad, "InOutQuad", 0.125f, 0.5f, 0.875f},
    {Ease::InCubic, "InCubic", 0.015625f, 0.125f, 0.421875f},
    {Ease::OutCubic, "OutCubic", 0.578125f, 0.875f, 0.984375f},
    {Ease::InOutCubic, "InOutCubic", 0.0625f, 0.5f, 0.9375f},
    {Ease::OutSine, "OutSine", 0.3826834f, 0.7071068f, 0.9238795f},
    {Ease::InBack, "InBack", -0.0641365f, -0.0876975f, 0.1825903f},
    {Ease::OutBack, "OutBack", 0.8174097f, 1.0876975f, 1.0641365f},
};

TEST(EaseTest, EveryCurveEndsExactlyOnZeroAndOne) {
    for (const EaseCase& c : CASES) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EaseValue(c.ease, 0.0f), 0.0f);
        EXPECT_EQ(EaseValue(c.ease, 1.0f), 1.0f);
        // Outside the range the ends hold, so an overshooting clock never overshoots the value.
        EXPECT_EQ(EaseValue(c.ease, -0.5f), 0.0f);
        EXPECT_EQ(EaseValue(c.ease, 1.5f), 1.0f);
        EXPECT_EQ(EaseValue(c.ease, std::nanf("")), 0.0f);
    }
}

TEST(EaseTest, ValuesInsideMatchTheTable) {
    for (const EaseCase& c : CASES) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(EaseValue(c.ease, 0.25f), c.atQuarter, 1e-5f);
        EXPECT_NEAR(EaseValue(c.ease, 0.5f), c.atHalf, 1e-5f);
        EXPECT_NEAR(EaseValue(c.ease, 0.75f), c.atThreeQuarters, 1e-5f);
    }
}

TEST(EaseTest, CurvesMeetTheirEndsWithoutAJump) {
    for (const EaseCase& c : CASES) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(EaseValue(c.ease, 1e-4f), 0.0f, 1e-3f);
        EXPECT_NEAR(EaseValue(c.ease, 1.0f - 1e-4f), 1.0f, 1e-3f);
        // The two halves of the in-out curves join at the middle.
        EXPECT_NEAR(EaseValue(c.ease, 0.5f - 1e-4f), EaseValue(c.ease, 0.5f + 1e-4f), 1e-3f);
    }
}

} // namespace
