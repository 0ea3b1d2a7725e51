#pragma once
// Internal to engine/services: what every stand-in shares. Results are posted to the main-thread
// dispatcher, and a posted result is dropped when its stand-in has been replaced in the meantime.
#include <functional>
#include <memory>
#include <utility>

#include "engine/services/MainThreadDispatcher.h"

namespace engine {

class StandInBase {
protected:
    explicit StandInBase(MainThreadDispatcher& d) : dispatcher(d), alive(std::make_shared<char>(0)) {}
    ~StandInBase() = default;
    StandInBase(const StandInBase&) = delete;
    StandInBase& operator=(const StandInBase&) = delete;

    // Runs `fn` at the next frame's dispatch; after `seconds` of unscaled time for After.
    void Later(std::function<void()> fn) { dispatcher.Post(Guard(std::move(fn))); }
    void After(double seconds, std::function<void()> fn) {
        dispatcher.PostDelayed(seconds, Guard(std::move(fn)));
    }

private:
    std::function<void()> Guard(std::function<void()> fn) {
        std::weak_ptr<char> w = alive;
        return [w, f = std::move(fn)] {
            if (!w.expired()) f();
        };
    }
    MainThreadDispatcher& dispatcher;
    std::shared_ptr<char> alive;
};

} // namespace engine
