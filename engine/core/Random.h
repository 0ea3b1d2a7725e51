#pragma once
// The shared random generator. One stream for the whole game, seedable so tests and seeded runs are
// exact; the same seed gives the same numbers on every platform (no std:: distributions).
#include <cstdint>

namespace engine {

class Random {
public:
    static void InitState(uint64_t seed);
    // Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    // Uniform float in [0, 1].
    static float Value();
    static uint32_t NextU32();
};

} // namespace engine
