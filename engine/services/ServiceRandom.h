#pragma once
// The service stand-ins' own random stream (fill, failures, networks, revenue). Kept apart from the
// game's shared generator so an ad load never shifts the game's draws; seeded, so outcomes are exact.
#include <cstdint>

namespace engine {

class ServiceRandom {
public:
    // `stream` separates the stand-ins: each draws from its own sequence of the same seed.
    explicit ServiceRandom(uint64_t seed = 1, uint64_t stream = 0);
    uint64_t Next();
    // Uniform in [0, 1).
    double Unit();
    // Uniform integer in [0, n); 0 when n <= 0.
    int Below(int n);

private:
    uint64_t state;
};

} // namespace engine
