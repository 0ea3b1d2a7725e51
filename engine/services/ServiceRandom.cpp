/*
 * Draws numbers by adding a constant to the state and mixing the sum; Unit and Below scale that
 * result.
 */
#include "engine/services/ServiceRandom.h"

namespace engine {

namespace {
uint64_t Mix(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
} // namespace

// splitmix64: tiny, fast, and every seed (0 included) gives a full-quality stream.
ServiceRandom::ServiceRandom(uint64_t seed, uint64_t stream)
    : state(Mix(seed ^ Mix(stream + 0x5E41CE5ull))) {}

uint64_t ServiceRandom::Next() {
    state += 0x9E3779B97F4A7C15ull;
    return Mix(state);
}

double ServiceRandom::Unit() {
    // Keeps the top 53 bits and divides by 2^53, so 1.0 is never reached.
    return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0);
}

int ServiceRandom::Below(int n) {
    if (n <= 0) return 0;
    // Top 32 bits of 0x80000000 with n = 6 give 3.
    return static_cast<int>(((Next() >> 32) * static_cast<uint64_t>(n)) >> 32);
}

} // namespace engine
