#pragma once
// A typed, synchronous publish/subscribe channel. Each bus event is a class derived from
// GlobalEvent<P>; the one instance of each lives in GlobalEventManager.
//
// Handlers are bound to a receiver object and one of its member functions:
//
//     auto& e = GlobalEventManager::Get().GetEvent<OnMoneyChangedEvent>();
//     e.Subscribe<&UpgradesWindow::OnMoneyChanged>(this);      // in Start
//     e.Unsubscribe<&UpgradesWindow::OnMoneyChanged>(this);    // in OnDestroy
//
// or, holding the handler as a value: Handler<int32_t>::Of<&UpgradesWindow::OnMoneyChanged>(this),
// or MakeHandler<&UpgradesWindow::OnMoneyChanged>(this) which takes the payload type from the method.
//
// Payload convention (the P of GlobalEvent<P> is exactly the handler's parameter type):
//   - small values by value: bool, int32_t, enums, std::nullptr_t for events that only signal;
//   - components by pointer: Tollvane::Client*, InteractObject* (null where the event allows none);
//   - plain records and lists by const reference: const ClientCard&, const std::vector<ClientCard>&.
// So a receiver declares e.g. `void OnClientReady(Tollvane::Client* client)` or
// `void OnDayFinished(const std::vector<ClientCard>& cards)`.
//
// Pitfalls: the subscriber list holds non-owning receiver pointers, so a receiver must unsubscribe
// before it dies. A handler must not subscribe or unsubscribe on the event that is calling it: the
// publication then throws EventListModifiedError to the publisher. Changing other events' lists, or
// publishing any event (this one included) from a handler, is fine.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

// Common base of every event, so that the registry can keep events of different payloads in one
// table. Deliberately empty and non-virtual; the registry reaches each event through its own type.
class BaseEvent {};

// Thrown by Publish when the event's own subscriber list changed while it was being published.
class EventListModifiedError : public std::logic_error {
public:
    EventListModifiedError()
        : std::logic_error("event subscriber list was modified during its publication") {}
};

namespace EventDetail {

template <typename M> struct MemberTraits;

template <typename C, typename P> struct MemberTraits<void (C::*)(P)> {
    using Class = C;
    using Param = P;
};

template <typename C, typename P> struct MemberTraits<void (C::*)(P) const> {
    using Class = const C;
    using Param = P;
};

template <typename C, typename P>
struct MemberTraits<void (C::*)(P) noexcept> : MemberTraits<void (C::*)(P)> {};

template <typename C, typename P>
struct MemberTraits<void (C::*)(P) const noexcept> : MemberTraits<void (C::*)(P) const> {};

} // namespace EventDetail

// One subscriber: a receiver pointer and a trampoline that calls the bound member function.
// Each member function gets its own trampoline instantiation, so two handlers are equal exactly when
// they name the same receiver and the same member function, however often they are recreated.
// Trivially copyable and two pointers wide, so making and calling one never allocates.
template <typename P> class Handler {
    static_assert(!std::is_rvalue_reference_v<P>, "a payload is delivered to several handlers; "
                                                  "use a value or an lvalue reference");

public:
    using Trampoline = void (*)(void*, P);

    // Handler for `(receiver->*Method)(payload)`. Method must take exactly P and return void.
    template <auto Method>
    static Handler Of(typename EventDetail::MemberTraits<decltype(Method)>::Class* receiver) {
        using Traits = EventDetail::MemberTraits<decltype(Method)>;
        static_assert(std::is_same_v<typename Traits::Param, P>,
                      "the handler's parameter type must be exactly the event's payload type");
        using C = typename Traits::Class;
        return Handler(const_cast<std::remove_const_t<C>*>(receiver), &CallMember<C, Method>);
    }

    // Handler for a free (or static member) function `void Function(P)`; no receiver.
    template <void (*Function)(P)> static Handler Of() { return Handler(nullptr, &CallFree<Function>); }

    void operator()(P payload) const { trampoline(receiver, static_cast<P>(payload)); }

    const void* Receiver() const { return receiver; }

    friend bool operator==(const Handler& a, const Handler& b) {
        return a.receiver == b.receiver && a.trampoline == b.trampoline;
    }

private:
    Handler(void* r, Trampoline t) : receiver(r), trampoline(t) {}

    template <typename C, auto Method> static void CallMember(void* r, P payload) {
        (static_cast<C*>(r)->*Method)(static_cast<P>(payload));
    }

    template <void (*Function)(P)> static void CallFree(void*, P payload) {
        Function(static_cast<P>(payload));
    }

    void* receiver;
    Trampoline trampoline;
};

// Handler whose payload type is taken from the member function's parameter:
//     MakeHandler<&FinishScreen::OnDayFinished>(this)
template <auto Method>
Handler<typename EventDetail::MemberTraits<decltype(Method)>::Param>
MakeHandler(typename EventDetail::MemberTraits<decltype(Method)>::Class* receiver) {
    using P = typename EventDetail::MemberTraits<decltype(Method)>::Param;
    return Handler<P>::template Of<Method>(receiver);
}

// The generic channel. Targs is the payload type as handlers receive it (see the convention above).
template <typename Targs> class GlobalEvent : public BaseEvent {
public:
    using HandlerType = ::Handler<Targs>;

    GlobalEvent() = default;
    // The registry hands out the one instance by reference; a copy would be a second, silent bus.
    GlobalEvent(const GlobalEvent&) = delete;
    GlobalEvent& operator=(const GlobalEvent&) = delete;

    // Appends s; no duplicate check, so a handler subscribed twice runs twice per publication.
    void Subscribe(HandlerType s) {
        subscribers.push_back(s);
        ++version;
    }

    // Removes the earliest handler equal to s; does nothing if there is none.
    void Unsubscribe(HandlerType s) {
        for (auto it = subscribers.begin(); it != subscribers.end(); ++it) {
            if (*it == s) {
                subscribers.erase(it);
                ++version;
                return;
            }
        }
    }

    template <auto Method, typename C> void Subscribe(C* receiver) {
        Subscribe(HandlerType::template Of<Method>(receiver));
    }

    template <auto Method, typename C> void Unsubscribe(C* receiver) {
        Unsubscribe(HandlerType::template Of<Method>(receiver));
    }

    // Calls every handler in subscription order, synchronously, over the live list (no copy, no
    // allocation). An exception from a handler ends the publication and reaches the caller. A change
    // of this event's list by a handler makes the next step throw EventListModifiedError. Re-entrant:
    // a handler may publish, and each nested publication completes before this one continues.
    void Publish(Targs param) {
        const std::uint64_t startVersion = version;
        // Every list change bumps `version`, so while it is unchanged the storage has not moved and
        // the bounds taken here still describe the live list.
        const HandlerType* it = subscribers.data();
        const HandlerType* const end = it + subscribers.size();
        for (; it != end; ++it) {
            (*it)(static_cast<Targs>(param));
            if (version != startVersion) throw EventListModifiedError();
        }
    }

    const std::vector<HandlerType>& Subscribers() const { return subscribers; }

    // Drops every subscription; used by the registry's reset between tests.
    void Clear() {
        subscribers.clear();
        ++version;
    }

private:
    std::vector<HandlerType> subscribers;
    // Bumped on every list change; Publish compares it after each handler, so a change of the list
    // during its own publication is detected even when the size stays the same.
    std::uint64_t version = 0;
};
