/*
 * Checks how a mip chain is built on the CPU, one level at a time and as a count of levels. The
 * first test feeds small RGBA images to NextMipLevel and compares the size and bytes that come
 * back with a hand-worked table. The second checks that MipLevelCount includes both the full-size
 * level and the final single pixel.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/MipChain.h"

using namespace engine;

namespace {

struct LevelCase {
    const char* what;
    int width, height;
    std::vector<uint8_t> pixels; // RGBA, rows from the bottom
    int nextWidth, nextHeight;
    std::vector<uint8_t> next;
};

TEST(MipChainTest, EachPixelOfTheNextLevelIsTheRoundedMeanOfWhatItCovers) {
    // In the first case red is 0, 1, 2, 3: the mean 1.5 rounds up to 2. Blue is 510 / 4 = 127.5,
    // giving 128, while alpha is 9 / 4 = 2.25, giving 2.
    const LevelCase cases[] = {
        {"2x2 to one pixel, halves rounded up",
         2, 2, {0, 10, 255, 1, 1, 11, 0, 2, 2, 12, 0, 3, 3, 13, 255, 3}, 1, 1, {2, 12, 128, 2}},
        {"4x2: each pixel its own 2x2 block, the neighbour's not mixed in",
         4, 2, {0, 0, 0, 0, 0, 0, 0, 0, 200, 200, 200, 200, 200, 200, 200, 200,
                0, 0, 0, 0, 0, 0, 0, 0, 200, 200, 200, 200, 200, 200, 200, 200},
         2, 1, {0, 0, 0, 0, 200, 200, 200, 200}},
        {"3x1: the middle pixel", 3, 1, {10, 10, 10, 10, 90, 90, 90, 90, 250, 250, 250, 250}, 1, 1, {90, 90, 90, 90}},
        {"1x4 keeps its one column", 1, 4, {0, 0, 0, 0, 100, 100, 100, 100, 40, 40, 40, 40, 60, 60, 60, 60}, 1, 2,
         {50, 50, 50, 50, 50, 50, 50, 50}},
        {"1x1 stays itself", 1, 1, {7, 8, 9, 10}, 1, 1, {7, 8, 9, 10}},
    };
    for (const LevelCase& c : cases) {
        std::vector<uint8_t> out{1, 2, 3}; // whatever was there goes
        int w = 0, h = 0;
        NextMipLevel(c.pixels.data(), c.width, c.height, out, w, h);
        EXPECT_EQ(w, c.nextWidth) << c.what;
        EXPECT_EQ(h, c.nextHeight) << c.what;
        EXPECT_EQ(out, c.next) << c.what;
    }
}

TEST(MipChainTest, AFullChainGoesDownToOnePixel) {
    struct {
        // The longer side decides and odd sizes halve downwards: 5x3 goes to 2x1 and then 1x1,
        // three levels.
        int width, height, levels;
    } cases[] = {{1, 1, 1}, {2, 1, 2}, {256, 256, 9}, {256, 96, 9}, {5, 3, 3}, {30, 250, 8}};
    for (const auto& c : cases) EXPECT_EQ(MipLevelCount(c.width, c.height), c.levels) << c.width << "x" << c.height;
}

} // namespace
