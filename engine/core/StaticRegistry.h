#pragma once
// One place where class-wide state registers how to reset itself, so each test starts clean.
//   static engine::StaticReset reset_([] { instance = nullptr; });
#include <functional>

namespace engine {

class StaticRegistry {
public:
    static void Register(std::function<void()> reset);
    // Runs every registered reset, in registration order.
    static void ResetAll();
};

// Registers `reset` at static-initialisation time.
struct StaticReset {
    explicit StaticReset(std::function<void()> reset) { StaticRegistry::Register(std::move(reset)); }
};

} // namespace engine
