#pragma once
// A list of listeners an interface control calls (a button's onClick). A listener may be tied to a
// component: it is skipped, and dropped, once that component is destroyed, so a captured `this`
// never dangles. Listeners added or removed while the event runs take effect from the next Invoke.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

using ListenerId = uint64_t;

template <class... Args> class UIEvent {
public:
    // Returns an id for RemoveListener (never 0).
    ListenerId AddListener(std::function<void(Args...)> fn) { return Add(std::move(fn), nullptr); }
    ListenerId AddListener(Component* owner, std::function<void(Args...)> fn) {
        return Add(std::move(fn), owner);
    }
    void RemoveListener(ListenerId id) {
        for (auto& l : listeners)
            if (l.id == id) l.removed = true;
        Compact();
    }
    void RemoveAllListeners() {
        for (auto& l : listeners)
            l.removed = true;
        Compact();
    }
    size_t ListenerCount() const {
        size_t n = 0;
        for (const auto& l : listeners)
            n += !l.removed && (!l.owned || l.owner);
        return n;
    }
    // Calls the listeners in the order they were added.
    void Invoke(Args... args) {
        ++depth;
        size_t count = listeners.size();
        for (size_t i = 0; i < count; ++i) {
            if (listeners[i].removed) continue;
            if (listeners[i].owned && !listeners[i].owner) {
                listeners[i].removed = true;
                continue;
            }
            std::function<void(Args...)> fn = listeners[i].fn; // the listener may remove itself
            fn(args...);
        }
        --depth;
        Compact();
    }

private:
    struct Listener {
        ListenerId id;
        std::function<void(Args...)> fn;
        Ref<Component> owner;
        bool owned;
        bool removed;
    };
    ListenerId Add(std::function<void(Args...)> fn, Component* owner) {
        ListenerId id = ++lastId;
        bool empty = !fn;
        listeners.push_back({id, std::move(fn), Ref<Component>(owner), owner != nullptr, empty});
        return id;
    }
    void Compact() {
        if (depth > 0) return;
        size_t w = 0;
        for (size_t i = 0; i < listeners.size(); ++i)
            if (!listeners[i].removed) {
                if (w != i) listeners[w] = std::move(listeners[i]);
                ++w;
            }
        listeners.resize(w);
    }
    std::vector<Listener> listeners;
    ListenerId lastId = 0;
    int depth = 0;
};

} // namespace engine
