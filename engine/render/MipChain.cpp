/*
 * Shrinks an RGBA8 picture to its next mip level by bilinear sampling. Taps works out the sample
 * positions once per column and once per row, and NextMipLevel blends four source pixels for each
 * output pixel from them. A full chain comes from feeding each result back in as the next source,
 * MipLevelCount - 1 times.
 */
#include "engine/render/MipChain.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
struct Tap {
    int i0, i1;
    float t;
};

// Where each pixel of a row (or column) of `count` samples the `size` pixels above: the two it lies
// between and how far along, clamped at the edges.
void Taps(int count, int size, std::vector<Tap>& out) {
    out.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Maps pixel centres, not corners. Going from 4 to 2, pixel 0 lands at 0.5, halfway
        // between 0 and 1; from 5 to 2, pixel 1 lands at 3.25, so it takes 3/4 of pixel 3 and 1/4
        // of pixel 4.
        const float f = (static_cast<float>(i) + 0.5f) * static_cast<float>(size) / static_cast<float>(count) - 0.5f;
        const int i0 = static_cast<int>(std::floor(f));
        out[static_cast<size_t>(i)] = {std::clamp(i0, 0, size - 1), std::clamp(i0 + 1, 0, size - 1),
                                       f - static_cast<float>(i0)};
    }
}
} // namespace

void NextMipLevel(const uint8_t* source, int width, int height, std::vector<uint8_t>& out, int& outWidth,
                  int& outHeight) {
    outWidth = std::max(1, width / 2);
    outHeight = std::max(1, height / 2);
    std::vector<Tap> xs, ys;
    Taps(outWidth, width, xs);
    Taps(outHeight, height, ys);
    // Source must not point into out, as this may move or overwrite its pixels.
    out.resize(static_cast<size_t>(outWidth) * static_cast<size_t>(outHeight) * 4);
    const size_t stride = static_cast<size_t>(width) * 4;
    uint8_t* o = out.data();
    for (const Tap& ty : ys) {
        const uint8_t* row0 = source + static_cast<size_t>(ty.i0) * stride;
        const uint8_t* row1 = source + static_cast<size_t>(ty.i1) * stride;
        for (const Tap& tx : xs) {
            const size_t a = static_cast<size_t>(tx.i0) * 4, b = static_cast<size_t>(tx.i1) * 4;
            for (size_t c = 0; c < 4; ++c) {
                const float top = row0[a + c] + (row0[b + c] - row0[a + c]) * tx.t;
                const float bottom = row1[a + c] + (row1[b + c] - row1[a + c]) * tx.t;
                *o++ = static_cast<uint8_t>(top + (bottom - top) * ty.t + 0.5f);
            }
        }
    }
}

int MipLevelCount(int width, int height) {
    int levels = 1;
    // The longer side decides: 5 x 3 goes 5, 2, 1, which is 3 levels.
    for (int side = std::max(width, height); side > 1; side /= 2) ++levels;
    return levels;
}

} // namespace engine
