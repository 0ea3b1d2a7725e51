#include "game/core/GlobalEventManager.h"

#include "engine/core/StaticRegistry.h"

GlobalEventManager* GlobalEventManager::instance = nullptr;
std::size_t GlobalEventManager::nextSlot = 0;

std::size_t GlobalEventManager::EventCount() const {
    std::size_t count = 0;
    for (const Entry& e : events) {
        if (e.event != nullptr) ++count;
    }
    return count;
}

void GlobalEventManager::ClearAllSubscribers() {
    for (const Entry& e : events) {
        if (e.event != nullptr) e.clear(e.event);
    }
}

struct GlobalEventManagerReset {
    static void Run() {
        if (GlobalEventManager::instance != nullptr) GlobalEventManager::instance->ClearAllSubscribers();
    }
};

namespace {
// Subscriptions left by one test (often with receivers that no longer exist) must not reach the next.
// The event instances stay, as they do for the whole life of the game.
const engine::StaticReset reset_([] { GlobalEventManagerReset::Run(); });
} // namespace
