// The event bus: one instance per event class, subscription bookkeeping by receiver and method,
// delivery order, errors reaching the publisher, and re-entrant publication.
#include <gtest/gtest.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/StaticRegistry.h"
#include "game/core/Events.h"
#include "game/core/GlobalEventManager.h"

namespace {

// IntEvent and OtherEvent carry the same payload type on purpose: if the bus told events apart by
// payload instead of by class, both would resolve to one instance and the address check in the
// first test would fail.
class IntEvent : public GlobalEvent<int> {};
class OtherEvent : public GlobalEvent<int> {};
// The payload is a reference, so a handler can record the address of the list it receives and a
// test can tell the publisher's own list from a copy.
class ListEvent : public GlobalEvent<const std::vector<int>&> {};
// Used by one test only, so that its first GetEvent really is the first in the process.
class FreshEvent : public GlobalEvent<int> {};

using Log = std::vector<std::string>;

// A receiver that writes "<name>:<payload>" for each call. First and Second have identical bodies
// on purpose: identity must not depend on the code a method compiles to.
struct Recorder {
    // Borrowed, not owned: the log has to outlive every publication that can still reach this
    // receiver.
    Log* log;
    std::string name;

    void First(int v) { log->push_back(name + ":" + std::to_string(v)); }
    void Second(int v) { log->push_back(name + ":" + std::to_string(v)); }
    // Writes its entry before throwing, so the log shows that the handler was reached as well as
    // that the publisher saw the error.
    void Throw(int) {
        log->push_back(name + ":throw");
        throw std::runtime_error("handler failed");
    }
};

int freeCalls = 0;
// Together with CountFreeToo this gives two free functions with the same body, so equality between
// their handlers has to come from which function was named.
void CountFree(int) {
    ++freeCalls;
}
void CountFreeToo(int) {
    ++freeCalls;
}

// Looks the event up on each call instead of keeping a reference, so the tests and the handlers
// below go through the manager just as a publisher does.
IntEvent& Ints() {
    return GlobalEventManager::Get().GetEvent<IntEvent>();
}
OtherEvent& Others() {
    return GlobalEventManager::Get().GetEvent<OtherEvent>();
}

// The fixture is built anew for each test, so the log starts empty, while the events live on in
// the manager for the whole process. Tests that count calls without calling Clear first rely on
// the subscriber lists being empty when they begin.
class BusTest : public ::testing::Test {
protected:
    Log log;
    Recorder a{&log, "a"};
    Recorder b{&log, "b"};
    Recorder c{&log, "c"};
};

TEST_F(BusTest, GetEventReturnsOneInstancePerEventClass) {
    IntEvent& first = GlobalEventManager::Get().GetEvent<IntEvent>();
    EXPECT_EQ(&first, &GlobalEventManager::Get().GetEvent<IntEvent>());
    // Pointers to two unrelated classes cannot be compared directly, hence the casts to void*.
    EXPECT_NE(static_cast<void*>(&first), static_cast<void*>(&Others()));
}

TEST_F(BusTest, EveryCatalogueEventIsItsOwnInstance) {
    GlobalEventManager& m = GlobalEventManager::Get();
    const std::vector<const void*> events = {
        &m.GetEvent<OnClientReadyEvent>(),        &m.GetEvent<OnClientCheckedEvent>(),
        &m.GetEvent<OnUltravioletEnabledEvent>(), &m.GetEvent<OnInteractObjectSelectEvent>(),
        &m.GetEvent<OnItemPickupEvent>(),         &m.GetEvent<OnItemDropEvent>(),
        &m.GetEvent<OnUIButtonClickEvent>(),      &m.GetEvent<OnFirstAdsShowed>(),
        &m.GetEvent<OnAllSeatsFilledEvent>(),     &m.GetEvent<OnClientFinishEvent>(),
        &m.GetEvent<OnDayFinishedEvent>(),        &m.GetEvent<OnResultsFinishedEvent>(),
        &m.GetEvent<OnStartScreenShowedEvent>(),  &m.GetEvent<OnNewUpgradesUnlockedEvent>(),
        &m.GetEvent<OnMoneyChangedEvent>(),
    };
    // Compares each pair once: the inner loop starts after i, so no event meets itself, and the 15
    // events give 105 comparisons.
    for (std::size_t i = 0; i < events.size(); ++i) {
        for (std::size_t j = i + 1; j < events.size(); ++j)
            EXPECT_NE(events[i], events[j]) << i << " vs " << j;
    }
}

TEST_F(BusTest, FirstCallByAPublisherCreatesTheEventAndReachesNobody) {
    // Events outlive the reset, so only the first run in this process sees FreshEvent created.
    static bool firstRunInProcess = true;
    // The flag is static because a repeated run in the same process finds FreshEvent already
    // there; the count then stays the same and the check for one more event has to be skipped.
    GlobalEventManager& m = GlobalEventManager::Get();
    const std::size_t before = m.EventCount();
    m.GetEvent<FreshEvent>().Publish(7);
    const std::size_t created = m.EventCount();
    if (firstRunInProcess) {
        EXPECT_EQ(created, before + 1);
    }
    firstRunInProcess = false;

    // A later subscriber gets the event the publisher created, and only later publications.
    m.GetEvent<FreshEvent>().Subscribe<&Recorder::First>(&a);
    // Subscribing finds the event made by the publication of 7, so the count does not grow. The 7
    // was not kept for late subscribers either, which is why the log holds a:8 alone.
    EXPECT_EQ(m.EventCount(), created);
    m.GetEvent<FreshEvent>().Publish(8);
    EXPECT_EQ(log, (Log{"a:8"}));
}

struct DuplicateCase {
    int subscribes;
    int unsubscribes;
    // Works out as subscribes minus unsubscribes, but not below zero: 3 and 1 give 2 calls, while
    // 1 and 2 give 0.
    int expectedCalls;
};

TEST_F(BusTest, DuplicateSubscriptionsAreCountedNotMerged) {
    const DuplicateCase cases[] = {
        {1, 0, 1}, {2, 0, 2}, {2, 1, 1}, {2, 2, 0}, {1, 2, 0}, {3, 1, 2},
    };
    for (const DuplicateCase& tc : cases) {
        // The cases share one event, so leftovers would add up. Without this, the two entries left
        // by {2, 0, 2} would turn the next case, {2, 1, 1}, into three calls.
        Ints().Clear();
        log.clear();
        for (int i = 0; i < tc.subscribes; ++i)
            Ints().Subscribe<&Recorder::First>(&a);
        for (int i = 0; i < tc.unsubscribes; ++i)
            Ints().Unsubscribe<&Recorder::First>(&a);
        Ints().Publish(1);
        EXPECT_EQ(static_cast<int>(log.size()), tc.expectedCalls)
            << tc.subscribes << " subscribed, " << tc.unsubscribes << " unsubscribed";
    }
}

TEST_F(BusTest, HandlersAreEqualByReceiverAndMethod) {
    using H = Handler<int>;
    EXPECT_EQ(H::Of<&Recorder::First>(&a), H::Of<&Recorder::First>(&a));
    // MakeHandler is given no payload type, yet must yield a handler equal to the one built
    // through Handler<int>; otherwise subscribing one way and unsubscribing the other would leave
    // the entry behind.
    EXPECT_EQ(MakeHandler<&Recorder::First>(&a), H::Of<&Recorder::First>(&a));
    EXPECT_FALSE(H::Of<&Recorder::First>(&a) == H::Of<&Recorder::First>(&b));
    EXPECT_FALSE(H::Of<&Recorder::First>(&a) == H::Of<&Recorder::Second>(&a));
    EXPECT_EQ(H::Of<&CountFree>(), H::Of<&CountFree>());
    EXPECT_FALSE(H::Of<&CountFree>() == H::Of<&CountFreeToo>());
}

TEST_F(BusTest, UnsubscribingWithAFreshHandlerRemovesTheEarlierSubscription) {
    Ints().Subscribe(MakeHandler<&Recorder::First>(&a));
    Ints().Subscribe(Handler<int>::Of<&Recorder::Second>(&a));
    Ints().Subscribe(Handler<int>::Of<&Recorder::First>(&b));

    Ints().Unsubscribe(Handler<int>::Of<&Recorder::First>(&a));
    Ints().Publish(3);
    // Same receiver, other method (with an identical body) and same method, other receiver stay.
    EXPECT_EQ(log, (Log{"a:3", "b:3"}));
    // The log cannot settle this alone, since First and Second write the same text. Looking at the
    // list proves that it was First that went and Second that stayed.
    ASSERT_EQ(Ints().Subscribers().size(), 2u);
    EXPECT_EQ(Ints().Subscribers()[0], Handler<int>::Of<&Recorder::Second>(&a));
}

TEST_F(BusTest, UnsubscribeRemovesTheEarliestEqualEntry) {
    Ints().Subscribe<&Recorder::First>(&a);
    Ints().Subscribe<&Recorder::First>(&b);
    Ints().Subscribe<&Recorder::First>(&a);
    Ints().Unsubscribe<&Recorder::First>(&a);
    Ints().Publish(4);
    // From the list a, b, a the first entry goes, leaving b, a. Removing the last one instead
    // would log a:4 before b:4.
    EXPECT_EQ(log, (Log{"b:4", "a:4"}));
}

TEST_F(BusTest, UnsubscribingAnUnknownHandlerIsSilent) {
    EXPECT_NO_THROW(Ints().Unsubscribe<&Recorder::First>(&a));
    Ints().Subscribe<&Recorder::First>(&b);
    // A near miss on each half of the identity: here the method matches but not the receiver, on
    // the next line the receiver matches but not the method. Neither may remove b's entry.
    Ints().Unsubscribe<&Recorder::First>(&a);
    Ints().Unsubscribe<&Recorder::Second>(&b);
    Ints().Publish(5);
    EXPECT_EQ(log, (Log{"b:5"}));
}

TEST_F(BusTest, HandlersRunInSubscriptionOrderAndAThrowingOneStopsThePublication) {
    Ints().Subscribe<&Recorder::First>(&a);
    Ints().Subscribe<&Recorder::Throw>(&b);
    Ints().Subscribe<&Recorder::First>(&c);

    EXPECT_THROW(Ints().Publish(6), std::runtime_error);
    EXPECT_EQ(log, (Log{"a:6", "b:throw"}));

    // The failed publication leaves the event usable.
    log.clear();
    // The thrower has to go first, or the second publication would fail as well. That a and c then
    // both run shows that the exception left no trace of an unfinished publication.
    Ints().Unsubscribe<&Recorder::Throw>(&b);
    Ints().Publish(7);
    EXPECT_EQ(log, (Log{"a:7", "c:7"}));
}

// Publishes OtherEvent from inside an IntEvent handler; `depth` re-publishes IntEvent once.
struct Relay {
    Log* log;
    int depth = 0;
    void ToOther(int v) {
        log->push_back("relay:" + std::to_string(v));
        // Ten times the payload makes the inner publication's entries easy to tell from the outer
        // ones: 1 outside becomes 10 inside.
        Others().Publish(v * 10);
    }
    void ToSelf(int v) {
        log->push_back("self:" + std::to_string(v));
        // The increment takes effect before the nested publication starts, so the nested call sees
        // 1 and stops. Raising depth only after Publish returned would recurse without end.
        if (depth++ == 0) Ints().Publish(v + 1);
    }
};

TEST_F(BusTest, NestedPublicationOfAnotherEventCompletesBeforeTheOuterResumes) {
    Relay relay{&log};
    Ints().Subscribe<&Recorder::First>(&a);
    Ints().Subscribe<&Relay::ToOther>(&relay);
    Ints().Subscribe<&Recorder::First>(&c);
    Others().Subscribe<&Recorder::First>(&b);
    // A second handler on the inner event shows that the whole nested list runs, not just its
    // first entry, before c gets its turn.
    Others().Subscribe<&Recorder::Second>(&b);

    Ints().Publish(1);
    EXPECT_EQ(log, (Log{"a:1", "relay:1", "b:10", "b:10", "c:1"}));
}

TEST_F(BusTest, NestedPublicationOfTheSameEventCompletesBeforeTheOuterResumes) {
    Relay relay{&log};
    Ints().Subscribe<&Relay::ToSelf>(&relay);
    Ints().Subscribe<&Recorder::First>(&a);

    Ints().Publish(1);
    // The nested round delivers 2 to both handlers before the outer one moves on, so a sees 2
    // first and the older 1 last. A handler placed after one that republishes cannot assume that
    // values arrive in the order they were published.
    EXPECT_EQ(log, (Log{"self:1", "self:2", "a:2", "a:1"}));
}

// A handler that changes a list during a publication of IntEvent.
struct Meddler {
    // ResubscribeSelf is the hard case: one entry out and one in, so comparing the list's size
    // before and after a handler would miss the change.
    enum class Action { SubscribeSame, UnsubscribeSelf, UnsubscribeOther, ResubscribeSelf };
    Action action;
    Recorder* other;
    void Act(int) {
        switch (action) {
        case Action::SubscribeSame:
            Ints().Subscribe<&Recorder::First>(other);
            break;
        case Action::UnsubscribeSelf:
            Ints().Unsubscribe<&Meddler::Act>(this);
            break;
        case Action::UnsubscribeOther:
            Ints().Unsubscribe<&Recorder::First>(other);
            break;
        case Action::ResubscribeSelf: // leaves the size unchanged
            Ints().Unsubscribe<&Meddler::Act>(this);
            Ints().Subscribe<&Meddler::Act>(this);
            break;
        }
    }
};

TEST_F(BusTest, ChangingTheListOfTheEventBeingPublishedThrowsToThePublisher) {
    using A = Meddler::Action;
    for (A action : {A::SubscribeSame, A::UnsubscribeSelf, A::UnsubscribeOther, A::ResubscribeSelf}) {
        // In the middle, c is still waiting when the list changes; in last place nobody is left to
        // call, and the publisher must get the error all the same.
        for (bool meddlerLast : {false, true}) {
            // Each round's meddler is a local that dies with the round, so an entry left for it
            // must be gone before the next publication.
            Ints().Clear();
            log.clear();
            Meddler meddler{action, &c};
            Ints().Subscribe<&Recorder::First>(&a);
            if (!meddlerLast) Ints().Subscribe<&Meddler::Act>(&meddler);
            Ints().Subscribe<&Recorder::First>(&c);
            if (meddlerLast) Ints().Subscribe<&Meddler::Act>(&meddler);

            EXPECT_THROW(Ints().Publish(1), EventListModifiedError)
                << static_cast<int>(action) << (meddlerLast ? " last" : " middle");
            // Nothing after the change is called, even where the list still holds it.
            EXPECT_EQ(log, meddlerLast ? (Log{"a:1", "c:1"}) : (Log{"a:1"})) << static_cast<int>(action);
        }
    }
}

// Changes OtherEvent's list, or asks IntEvent to drop a handler it does not hold.
struct Neighbour {
    Recorder* other;
    void ChangeOther(int) { Others().Subscribe<&Recorder::First>(other); }
    // Second of this receiver is never subscribed to IntEvent, so the request leaves the list as
    // it was and must not count as a change during publication.
    void UnsubscribeUnknown(int) { Ints().Unsubscribe<&Recorder::Second>(other); }
};

TEST_F(BusTest, HandlersMayChangeOtherListsAndUnsubscribeUnknownHandlers) {
    Neighbour n{&b};
    Ints().Subscribe<&Neighbour::ChangeOther>(&n);
    Ints().Subscribe<&Neighbour::UnsubscribeUnknown>(&n);
    Ints().Subscribe<&Recorder::First>(&a);

    EXPECT_NO_THROW(Ints().Publish(2));
    EXPECT_EQ(log, (Log{"a:2"}));
    // Shows that the subscription made while IntEvent was being published really reached
    // OtherEvent's list.
    Others().Publish(3);
    EXPECT_EQ(log, (Log{"a:2", "b:3"}));
}

struct ListReader {
    // Keeps the address rather than the contents, because a copied list would hold equal numbers
    // and pass a comparison by value.
    const std::vector<int>* seen = nullptr;
    void Read(const std::vector<int>& list) { seen = &list; }
};

TEST_F(BusTest, ReferencePayloadsReachHandlersUncopied) {
    ListReader r1, r2;
    auto& e = GlobalEventManager::Get().GetEvent<ListEvent>();
    e.Subscribe<&ListReader::Read>(&r1);
    e.Subscribe<&ListReader::Read>(&r2);
    const std::vector<int> cards = {1, 2, 3};
    e.Publish(cards);
    EXPECT_EQ(r1.seen, &cards);
    EXPECT_EQ(r2.seen, &cards);
}

struct CatalogueReceiver {
    Log* log;
    void OnMoneyChanged(int32_t total) { log->push_back("money:" + std::to_string(total)); }
    void OnUIButtonClick(ButtonEventType t) {
        log->push_back("button:" + std::to_string(static_cast<int>(t)));
    }
    void OnSelect(InteractObject* o) { log->push_back(o == nullptr ? "select:none" : "select:some"); }
    void OnItemDrop(std::nullptr_t) { log->push_back("drop"); }
};

TEST_F(BusTest, CatalogueEventsCarryTheirPayloads) {
    GlobalEventManager& m = GlobalEventManager::Get();
    CatalogueReceiver r{&log};
    m.GetEvent<OnMoneyChangedEvent>().Subscribe<&CatalogueReceiver::OnMoneyChanged>(&r);
    m.GetEvent<OnUIButtonClickEvent>().Subscribe<&CatalogueReceiver::OnUIButtonClick>(&r);
    m.GetEvent<OnInteractObjectSelectEvent>().Subscribe<&CatalogueReceiver::OnSelect>(&r);
    m.GetEvent<OnItemDropEvent>().Subscribe<&CatalogueReceiver::OnItemDrop>(&r);

    m.GetEvent<OnMoneyChangedEvent>().Publish(-5);
    m.GetEvent<OnUIButtonClickEvent>().Publish(ButtonEventType::Toggle);
    m.GetEvent<OnInteractObjectSelectEvent>().Publish(nullptr);
    m.GetEvent<OnItemDropEvent>().Publish(nullptr);
    // The button entry prints the enumerator's number, so this also pins Toggle to 3; putting a
    // new enumerator ahead of it would fail here.
    EXPECT_EQ(log, (Log{"money:-5", "button:3", "select:none", "drop"}));
}

TEST_F(BusTest, ResetClearsSubscribersButKeepsTheEvents) {
    IntEvent* before = &Ints();
    Ints().Subscribe<&Recorder::First>(&a);
    engine::StaticRegistry::ResetAll();
    // The same address after the reset means that a reference to an event taken earlier stays
    // usable; only its subscribers have to sign up again.
    EXPECT_EQ(&Ints(), before);
    Ints().Publish(9);
    EXPECT_TRUE(log.empty());
}

} // namespace
