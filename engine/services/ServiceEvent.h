#pragma once
// A notification of a platform service: handlers added by the game, invoked in the order they were
// added. Main thread only. A handler may add or remove handlers (its own included) while it runs;
// the change applies from the next invocation. A handler that throws is logged; the rest still run.
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

template <class... Args> class ServiceEvent {
public:
    using Handler = std::function<void(Args...)>;
    using Token = int;

    // Returns the token that removes this handler.
    Token Add(Handler handler) {
        if (!handler) return 0;
        Token token = ++lastToken;
        handlers.push_back({token, std::move(handler)});
        return token;
    }
    void Remove(Token token) {
        for (size_t i = 0; i < handlers.size(); ++i)
            if (handlers[i].token == token) {
                handlers.erase(handlers.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
    }
    void Clear() { handlers.clear(); }
    size_t Count() const { return handlers.size(); }

    void Invoke(Args... args) const {
        std::vector<Entry> snapshot = handlers;
        for (const Entry& e : snapshot) {
            try {
                e.handler(args...);
            } catch (const std::exception& ex) {
                Log::Error(std::string("service notification handler threw: ") + ex.what());
            } catch (...) {
                Log::Error("service notification handler threw an unknown exception");
            }
        }
    }

private:
    struct Entry {
        Token token;
        Handler handler;
    };
    std::vector<Entry> handlers;
    Token lastToken = 0;
};

} // namespace engine
