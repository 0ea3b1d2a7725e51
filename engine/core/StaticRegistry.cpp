/*
 * Keeps the reset callbacks in a function-local list, built on first use so that static
 * initialisers can register in any order.
 */
#include "engine/core/StaticRegistry.h"

#include <vector>

namespace engine {

namespace {
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}
} // namespace

void StaticRegistry::Register(std::function<void()> reset) { Resets().push_back(std::move(reset)); }

void StaticRegistry::ResetAll() {
    for (auto& r : Resets()) r();
}

} // namespace engine
