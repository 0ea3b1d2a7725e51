#pragma once
// The process-wide registry of bus events: exactly one instance of every event class, created by the
// first GetEvent for it (subscriber or publisher alike) and kept for the life of the process.
//
//     GlobalEventManager::Get().GetEvent<OnAllSeatsFilledEvent>().Publish(nullptr);
//
// Fetch the event where it is needed; do not cache it. Between tests the registered reset clears
// every event's subscribers but keeps the event instances, so a reference obtained earlier stays
// valid for the whole process, as it does in the game.
#include <cstddef>
#include <type_traits>
#include <vector>

#include "game/core/GlobalEvent.h"

class GlobalEventManager {
public:
    // The single registry, created on first use and never destroyed (components that unsubscribe
    // while the process exits must still find it).
    static GlobalEventManager& Get() {
        if (instance == nullptr) instance = new GlobalEventManager();
        return *instance;
    }

    // The one instance of event class T; creates it on the first call. One table look-up: every
    // event class gets a dense slot number the first time it is asked for, which indexes `events`.
    template <typename T> T& GetEvent() {
        static_assert(std::is_base_of_v<BaseEvent, T>, "GetEvent takes an event class");
        static_assert(std::is_default_constructible_v<T>, "an event class needs a parameterless constructor");
        const std::size_t slot = SlotOf<T>();
        if (slot < events.size() && events[slot].event != nullptr)
            return *static_cast<T*>(events[slot].event);
        return Create<T>(slot);
    }

    // Number of event classes created so far.
    std::size_t EventCount() const;

    GlobalEventManager(const GlobalEventManager&) = delete;
    GlobalEventManager& operator=(const GlobalEventManager&) = delete;

private:
    // The slot of an event class is its run-time identity; `clear` lets the reset empty an event's
    // list without BaseEvent having virtual operations.
    struct Entry {
        BaseEvent* event = nullptr;
        void (*clear)(BaseEvent*) = nullptr;
    };

    GlobalEventManager() = default;
    ~GlobalEventManager() = delete;

    template <typename T> static std::size_t SlotOf() {
        static const std::size_t slot = nextSlot++;
        return slot;
    }

    template <typename T> T& Create(std::size_t slot) {
        if (events.size() <= slot) events.resize(slot + 1);
        T* created = new T();
        events[slot] = Entry{created, [](BaseEvent* e) { static_cast<T*>(e)->Clear(); }};
        return *created;
    }

    void ClearAllSubscribers();

    static GlobalEventManager* instance;
    static std::size_t nextSlot;
    std::vector<Entry> events;

    friend struct GlobalEventManagerReset;
};
