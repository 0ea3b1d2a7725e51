/*
 * Draws pseudo-random numbers from four state words shared by the whole process. Integer and float
 * results are both scaled from NextU32, which advances that state, so an added or reordered draw
 * shifts all later results.
 */
#include "engine/core/Random.h"

#include "engine/core/StaticRegistry.h"

namespace engine {

namespace {
// xoshiro128** seeded through splitmix64.
uint32_t s[4];
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
// `k` must stay within 1 to 31, since shifting a 32-bit value by 32 is undefined.
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
struct Init {
    Init() { Random::InitState(0x7011A4Eull); }
} gInit;
StaticReset gReset([] { Random::InitState(0x7011A4Eull); });
} // namespace

void Random::InitState(uint64_t seed) {
    uint64_t x = seed;
    uint64_t a = SplitMix(x), b = SplitMix(x);
    s[0] = static_cast<uint32_t>(a);
    s[1] = static_cast<uint32_t>(a >> 32);
    s[2] = static_cast<uint32_t>(b);
    s[3] = static_cast<uint32_t>(b >> 32);
    // An all-zero state would yield zeros forever, as xor, shift and rotate cannot leave it.
    if ((s[0] | s[1] | s[2] | s[3]) == 0) s[0] = 1;
}

uint32_t Random::NextU32() {
    uint32_t result = Rotl(s[1] * 5, 7) * 9;
    uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
    // An empty range consumes no draw.
    if (maxExclusive <= minInclusive) return minInclusive;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // The high half of the product is below `span`: for Range(10, 16), a draw of 0x80000000 gives
    // 3, hence 13.
    uint64_t v = (static_cast<uint64_t>(NextU32()) * span) >> 32;
    return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(v));
}

// Keeps 24 bits, which a float holds exactly; 0xFFFFFF gives exactly 1.
float Random::Value() { return static_cast<float>(NextU32() >> 8) / static_cast<float>((1u << 24) - 1); }

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

} // namespace engine
