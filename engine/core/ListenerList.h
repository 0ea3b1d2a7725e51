#pragma once
// An ordered list of listeners, called in the order they were added: a button's onClick, a platform
// service's notifications, the application's pause and quit, a component's own subscribers. The
// game's event bus (game/core/GlobalEvent.h) is the one list that keeps a rule of its own.
//
//     ListenerId id = button->onClick.AddListener(this, [this] { OnContinueButtonClicked(); });
//     button->onClick.RemoveListener(id);                          // in OnDestroy
//
// The rule while the list is being invoked (from inside one of its listeners, at any depth):
//   - a listener removed is not called again from that moment: if the call in progress has not yet
//     reached it, it is skipped;
//   - a listener added is first called by a call that starts after every call in progress on this
//     list has returned;
//   - a listener that throws is logged, and the listeners after it are still called.
// A listener tied to a component (AddListener(owner, ...)) is skipped and dropped once that
// component is destroyed, so a captured `this` never dangles. Invoking allocates nothing. Main
// thread only. The list must outlive its calls (do not destroy its owner from inside a listener).
//
// `Callable` is std::function by default; a list of equality-comparable callables (the bus's
// Handler<P>) can also remove a listener by value, the earliest equal one.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace engine {

// Never 0, and unique across every list of the process: an id removes nothing from another list.
using ListenerId = uint64_t;

namespace detail {
inline ListenerId lastListenerId = 0;
} // namespace detail

template <class Signature, class Callable = std::function<Signature>> class ListenerList;

template <class... Args, class Callable> class ListenerList<void(Args...), Callable> {
public:
    ListenerList() = default;
    // A copy would share the ids of the original; lists stay where their owner put them.
    ListenerList(const ListenerList&) = delete;
    ListenerList& operator=(const ListenerList&) = delete;

    // Returns the id that removes it; an empty callable adds nothing and returns 0.
    ListenerId AddListener(Callable fn) { return Add(std::move(fn), nullptr); }
    // Tied to `owner`: dropped once it is destroyed.
    ListenerId AddListener(Component* owner, Callable fn) { return Add(std::move(fn), owner); }

    // Nothing happens for an id this list never gave, or gave and removed.
    void RemoveListener(ListenerId id) {
        if (id == 0) return;
        for (Entry& e : entries)
            if (e.id == id) e.removed = true;
        for (Entry& e : added)
            if (e.id == id) e.removed = true;
        Compact();
    }
    // The earliest listener equal to `fn` (lists of comparable callables only).
    void RemoveListener(const Callable& fn) requires std::equality_comparable<Callable> {
        for (std::vector<Entry>* list : {&entries, &added})
            for (Entry& e : *list)
                if (!e.removed && e.fn == fn) {
                    e.removed = true;
                    Compact();
                    return;
                }
    }
    void RemoveAllListeners() {
        for (Entry& e : entries)
            e.removed = true;
        for (Entry& e : added)
            e.removed = true;
        Compact();
    }
    // Listeners that a call would reach (removed ones and those of destroyed owners excluded).
    size_t ListenerCount() const {
        size_t n = 0;
        for (const std::vector<Entry>* list : {&entries, &added})
            for (const Entry& e : *list)
                n += e.Live() ? 1 : 0;
        return n;
    }

    void Invoke(Args... args) {
        ++depth;
        // `entries` neither grows nor shrinks while a call is in progress (additions wait in `added`,
        // removals only flag), so the reference to a running listener stays valid.
        const size_t count = entries.size();
        for (size_t i = 0; i < count; ++i) {
            Entry& e = entries[i];
            if (!e.Live()) {
                e.removed = true;
                continue;
            }
            try {
                e.fn(args...);
            } catch (const std::exception& ex) {
                Log::Error(std::string("a listener threw: ") + ex.what());
            } catch (...) {
                Log::Error("a listener threw an unknown exception");
            }
        }
        --depth;
        Compact();
    }

private:
    struct Entry {
        ListenerId id;
        Callable fn;
        Ref<Component> owner;
        bool owned;
        bool removed;
        bool Live() const { return !removed && (!owned || owner); }
    };

    ListenerId Add(Callable fn, Component* owner) {
        if constexpr (std::is_constructible_v<bool, const Callable&>)
            if (!static_cast<bool>(fn)) return 0;
        const ListenerId id = ++detail::lastListenerId;
        Entry e{id, std::move(fn), Ref<Component>(owner), owner != nullptr, false};
        (depth > 0 ? added : entries).push_back(std::move(e));
        return id;
    }

    void Compact() {
        if (depth > 0) return;
        size_t kept = 0;
        for (size_t i = 0; i < entries.size(); ++i)
            if (!entries[i].removed) {
                if (kept != i) entries[kept] = std::move(entries[i]);
                ++kept;
            }
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(kept), entries.end());
        for (Entry& e : added)
            if (!e.removed) entries.push_back(std::move(e));
        added.clear();
    }

    std::vector<Entry> entries;
    std::vector<Entry> added; // during a call, until every call in progress has returned
    int depth = 0;
};

} // namespace engine
