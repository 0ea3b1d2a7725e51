// The day's flow through the queue: when clients come, the one-waiting-client rule, who idles, the
// seats, the end of the day with the last seat's card, seat upgrades during a day, and the clearing.
#include <gtest/gtest.h>

#include <vector>

#include "CheckpointScene.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/anim/Animator.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/clients/Client.h"

using namespace checkpointtest;
using engine::Vector3;
using Tollvane::Client;

namespace {

// Arrival uses the client's own ARRIVAL_DISTANCE, boundary included, so a client that stops a
// little short of a point still counts as being there.
bool At(const Client* c, const engine::Transform* point) {
    return Vector3::Distance(c->transform()->Position(), point->Position()) <= Client::ARRIVAL_DISTANCE;
}

// Returns an empty string when there is no animation player or no animator, so a comparison with a
// named state fails cleanly instead of dereferencing null. The client itself must not be null.
std::string Animation(const Client* c) {
    return c->clientAnimation && c->clientAnimation->GetAnimator()
               ? c->clientAnimation->GetAnimator()->CurrentState()
               : std::string();
}

// The base set-up comes first because the queue, seats and gate are placed in the scene it
// prepares. The single frame at the end matters: a test may call StartDay() as its first action,
// and the start screen has to find its listeners already subscribed.
class QueueTest : public CheckpointTest {
protected:
    void SetUp() override {
        CheckpointTest::SetUp();
        MakeQueue();
        MakeSeats();
        MakeGate();
        Frames(1); // first frames: everyone subscribes
    }
};

TEST_F(QueueTest, TheFirstClientComesOneSecondAfterTheStartScreen) {
    Run(3);
    EXPECT_TRUE(Clients().empty()) << "idle until the start screen is done";
    StartDay();
    // A frame is 1/16 s, or 0.0625, which binary floating point holds exactly. Sixteen of them add
    // up to exactly 1, so the check just before the limit and the one on it cannot drift.
    Frames(15); // 0.9375 s
    EXPECT_TRUE(Clients().empty());
    Frames(1); // 1 s
    ASSERT_EQ(Clients().size(), 1u);
    Client* first = Clients()[0];
    EXPECT_EQ(first->transform()->Position(), spawnPoint->Position());
    EXPECT_EQ(first->transform()->Rotation(), engine::Quaternion::Identity());
    // The newcomer holds the waiting slot from the moment it spawns, while it still stands on the
    // spawn point. That is what keeps another from being sent while it walks.
    EXPECT_EQ(queue->waitingClient.Get(), first);
}

TEST_F(QueueTest, NeverMoreThanOneClientOnTheWayToOrAtTheWaitingPoint) {
    StartDay();
    StartDay(); // a second spawning routine keeps the same rule
    Run(12);
    ASSERT_EQ(Clients().size(), 2u) << "one at the checkpoint, one at the waiting point, none more";
    // Two clients exist, yet the number is 1. It reaches 2 below once the second has taken over
    // the checkpoint, so it does not count spawned clients.
    EXPECT_EQ(Client::Number(), 1);
    Client* current = queue->currentClient.Get();
    Client* waiting = queue->waitingClient.Get();
    ASSERT_NE(current, nullptr);
    ASSERT_NE(waiting, nullptr);
    EXPECT_TRUE(At(current, checkPoint));
    EXPECT_EQ(current->State(), ClientState::Ready);
    EXPECT_TRUE(At(waiting, waitingPoint));
    EXPECT_EQ(waiting->State(), ClientState::Spawned);

    // The verdict frees the checkpoint; the next client comes at the latest a frame after the
    // waiting one has left for it.
    current->Kill();
    int framesWithoutWaiting = 0;
    // Eight frames are half a second. The slot may be empty at the end of one of them, between the
    // waiting client's departure and the next spawn; a second empty frame would mean the spawning
    // lags behind.
    for (int i = 0; i < 8; ++i) {
        Frames(1);
        if (!queue->waitingClient) ++framesWithoutWaiting;
    }
    EXPECT_LE(framesWithoutWaiting, 1);
    EXPECT_EQ(queue->currentClient.Get(), waiting);
    EXPECT_EQ(Client::Number(), 2);
    Run(10);
    EXPECT_EQ(Client::Number(), 2) << "the new one waits for the checkpoint; nobody else comes";
    EXPECT_EQ(Clients().size(), 2u);
    // Routes are copies: the designer's lists are as they were.
    EXPECT_EQ(queue->walkingPoints.size(), 1u);
    EXPECT_EQ(queue->killPoints.size(), 2u);
    EXPECT_EQ(queue->exitPoints.size(), 2u);
}

TEST_F(QueueTest, OnlyAClientThatMustWaitPlaysIdleAtTheWaitingPoint) {
    StartDay();
    // Before reaching the checkpoint, the first client never idles: it walks straight on.
    std::vector<std::string> firstWhileSpawned;
    Client* first = nullptr;
    // The predicate also collects samples: it remembers the first client and notes its animation
    // after each check until it is Ready. Samples on the spawn point are skipped, because the walk
    // has not begun there.
    ASSERT_TRUE(RunUntil(
        [&] {
            if (!first && !Clients().empty()) first = Clients()[0];
            if (first && first->State() == ClientState::Spawned &&
                first->transform()->Position() != spawnPoint->Position())
                firstWhileSpawned.push_back(Animation(first));
            return first && first->State() == ClientState::Ready;
        },
        10));
    // Without this check the loop below would pass on an empty list and prove nothing.
    ASSERT_FALSE(firstWhileSpawned.empty());
    for (const std::string& a : firstWhileSpawned)
        EXPECT_EQ(a, first->walkAnimation);

    // The second finds the checkpoint taken and idles at the waiting point.
    Client* second = nullptr;
    ASSERT_TRUE(RunUntil(
        [&] {
            // The slot is read afresh on each check because it can be empty or still change hands;
            // the null test comes before At(), which needs a client.
            second = queue->waitingClient.Get();
            return second && At(second, waitingPoint);
        },
        10));
    Frames(2);
    EXPECT_EQ(second->State(), ClientState::Spawned);
    EXPECT_EQ(Animation(second), second->idleAnimation);
    // Once the checkpoint is free it walks on.
    first->Pass();
    Frames(2);
    EXPECT_EQ(Animation(second), second->walkAnimation);
    EXPECT_EQ(queue->currentClient.Get(), second);
}

TEST_F(QueueTest, TheLastSeatsPassAnnouncesTheFilledSeatsBeforeTheClientSetsOff) {
    StartDay();
    Vector3 before, atEvent;
    // Starts at -1, a value no seat has, so the check for seat 3 also fails if the hook is never
    // called.
    int seatAtEvent = -1;
    Client* last = nullptr;
    for (int i = 0; i < 3; ++i) {
        Client* c = NextReady();
        ASSERT_NE(c, nullptr);
        if (i == 2) {
            last = c;
            before = c->transform()->Position();
            // The hook looks at the client from inside the Pass() call, the only moment at which
            // the order of announcement and departure can be seen. It is set for the third client
            // alone, since the scene has three seats.
            bus->onSeatsFilled = [&] {
                atEvent = last->transform()->Position();
                seatAtEvent = last->SeatNumber();
            };
        }
        c->Pass();
        EXPECT_EQ(c->SeatNumber(), i + 1);
        EXPECT_EQ(bus->Count("seats"), i == 2 ? 1u : 0u);
    }
    EXPECT_EQ(seatAtEvent, 3);
    EXPECT_EQ(atEvent, before) << "the exit route had not started when the seats were announced";
    // No frame runs between Pass() and this line, so the first step of the exit route is taken
    // within the call itself.
    EXPECT_NE(last->transform()->Position(), before) << "it sets off right after";

    // The gate goes down; the waiting client stays where it is for as long as the day lasts.
    Run(1);
    EXPECT_FLOAT_EQ(gateModel->LocalPosition().y, 0.0f);
    Client* waiting = queue->waitingClient.Get();
    ASSERT_NE(waiting, nullptr);
    Run(10);
    EXPECT_EQ(queue->waitingClient.Get(), waiting);
    EXPECT_TRUE(At(waiting, waitingPoint));
    EXPECT_EQ(queue->currentClient.Get(), nullptr);
    EXPECT_EQ(bus->days.size(), 1u);

    // Taken before the clearing, because the raw pointer is useless once the object is destroyed,
    // whereas the Ref then turns false.
    engine::Ref<engine::GameObject> waitingObject = waiting->gameObject();
    FinishResults();
    Frames(1);
    EXPECT_FALSE(waitingObject) << "cleared with the day";
    EXPECT_EQ(queue->waitingClient.Get(), nullptr);
}

TEST_F(QueueTest, TheCardOfTheLastSeatAdvancesTheDayAndThenEndsIt) {
    StartDay();
    NextReady()->Pass();
    NextReady()->Kill();
    NextReady()->Pass();
    NextReady()->Pass();
    // A card arrives only when its client has finished its route, so the day ends some time after
    // the last Pass().
    ASSERT_TRUE(RunUntil([&] { return !bus->days.empty(); }));
    // Five more seconds give a second day end the chance to show up; there must be just one.
    Run(5);
    ASSERT_EQ(bus->days.size(), 1u);
    const BusLog::DayEnd& end = bus->days[0];
    EXPECT_EQ(end.list, &queue->clientCards) << "the queue's own list, not a copy";
    // Three passed clients and one killed: every verdict leaves a card, but only passes fill
    // seats.
    EXPECT_EQ(end.size, 4u);
    EXPECT_EQ(end.progressDay, 2) << "the day counter advanced before the event";
    EXPECT_EQ(end.storedDay, 2) << "and was stored";
    ASSERT_EQ(bus->cards.size(), 4u);
    EXPECT_TRUE(bus->cards.back().islast);
    // Written as i + 1 < size() rather than i < size() - 1, which would wrap around to a huge
    // number on an empty list.
    for (size_t i = 0; i + 1 < bus->cards.size(); ++i)
        EXPECT_FALSE(bus->cards[i].islast);
    // Each card is announced after it joined the list; the day comes right after the last card.
    ASSERT_GE(bus->lines.size(), 2u);
    EXPECT_EQ(bus->lines[bus->lines.size() - 2], "card");
    EXPECT_EQ(bus->lines.back(), "day");
}

TEST_F(QueueTest, KilledClientsNeverEndADay) {
    StartDay();
    // Six kills are twice the number of seats, so a queue that counted verdicts instead of passes
    // would end a day here.
    for (int i = 0; i < 6; ++i) {
        Client* c = NextReady();
        ASSERT_NE(c, nullptr);
        c->Kill();
    }
    ASSERT_TRUE(RunUntil([&] { return queue->clientCards.size() == 6; }));
    Run(3);
    EXPECT_TRUE(bus->days.empty());
    EXPECT_EQ(queue->passedCount, 0);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("Day"));
    for (const ClientCard& card : queue->clientCards) {
        EXPECT_TRUE(card.isKilled);
        EXPECT_FALSE(card.islast);
        EXPECT_EQ(card.photo, nullptr);
    }
}

TEST_F(QueueTest, AKilledClientWalksEveryPointOfTheKillRouteInOrder) {
    StartDay();
    Client* c = NextReady();
    engine::Ref<engine::GameObject> object = c->gameObject();
    c->Kill();
    std::vector<int> reached;
    ASSERT_TRUE(RunUntil(
        [&] {
            // Checked first, since the client pointer may no longer be used once its object is
            // gone. The object's disappearance also ends the run.
            if (!object) return true;
            // A client stays near a point for several frames, so a point is added only when it
            // differs from the last one noted. Going back to the first point would give 0, 1, 0
            // and fail.
            for (int i = 0; i < 2; ++i)
                if (At(c, killPoints[static_cast<size_t>(i)]) && (reached.empty() || reached.back() != i))
                    reached.push_back(i);
            return false;
        },
        5));
    EXPECT_EQ(reached, (std::vector<int>{0, 1}));
    ASSERT_EQ(queue->clientCards.size(), 1u);
    EXPECT_TRUE(queue->clientCards[0].isKilled);
}

TEST_F(QueueTest, ASeatBoughtDuringTheDayLetsTheWaitingClientOnAndMovesTheDaysEnd) {
    StartDay();
    for (int i = 0; i < 3; ++i)
        NextReady()->Pass();
    Client* waiting = queue->waitingClient.Get();
    ASSERT_NE(waiting, nullptr);
    ASSERT_TRUE(RunUntil([&] { return At(waiting, waitingPoint); }, 3));
    Frames(4);
    EXPECT_EQ(queue->currentClient.Get(), nullptr) << "all seats filled: it waits";

    seats->AddActiveSlots(1); // bought before the third client's card has arrived
    Client* fourth = NextReady(3);
    EXPECT_EQ(fourth, waiting);
    ASSERT_TRUE(RunUntil([&] { return bus->cards.size() == 3; }));
    // The last card is decided when it arrives, not at the verdict. Seat 3 was the last when its
    // client passed, but there are four seats by the time the card joins the list.
    EXPECT_FALSE(bus->cards[2].islast) << "seat 3 is no longer the last";
    EXPECT_TRUE(bus->days.empty());

    fourth->Pass();
    EXPECT_EQ(fourth->SeatNumber(), 4);
    ASSERT_TRUE(RunUntil([&] { return !bus->days.empty(); }));
    EXPECT_EQ(bus->days[0].size, 4u);
    EXPECT_TRUE(bus->cards[3].islast);
    // The first announcement came with the third pass, the second with the fourth.
    EXPECT_EQ(bus->Count("seats"), 2u) << "the new last seat is announced as well";
}

TEST_F(QueueTest, ClientsStillOnARouteWhenTheDayIsClearedFinishIntoTheNextDay) {
    // A long kill route, so the killed client is still walking when the day ends.
    engine::Transform* far = engine::World::Current()->CreateGameObject("KillFar")->transform();
    far->SetPosition({-1, 0, -10});
    queue->killPoints = {killPoints[0], far};
    StartDay();
    NextReady()->Pass();
    NextReady()->Pass();
    Client* walker = NextReady();
    engine::Ref<engine::GameObject> walkerObject = walker->gameObject();
    walker->Kill();
    NextReady()->Pass(); // the last seat
    ASSERT_TRUE(RunUntil([&] { return !bus->days.empty(); }));
    // Three passes and no fourth card: the killed client is still walking, so the day ends without
    // waiting for it.
    ASSERT_EQ(bus->days[0].size, 3u);
    Client* waiting = queue->waitingClient.Get();
    ASSERT_NE(waiting, nullptr);
    engine::Ref<engine::GameObject> waitingObject = waiting->gameObject();

    // Clearing empties the cards and the passed count together and removes the waiting client, but
    // leaves clients on a route alone. They need their objects to finish and deliver their cards.
    FinishResults();
    EXPECT_TRUE(queue->clientCards.empty());
    EXPECT_EQ(queue->passedCount, 0);
    Frames(1);
    EXPECT_FALSE(waitingObject);
    EXPECT_TRUE(walkerObject) << "a client on its route is not destroyed";

    ASSERT_TRUE(RunUntil([&] { return !walkerObject; }, 10));
    ASSERT_EQ(queue->clientCards.size(), 1u) << "its card opens the next day's list";
    EXPECT_TRUE(queue->clientCards[0].isKilled);
    // The late card comes from a killed client and the passed count is back at zero, so it cannot
    // end a second day.
    EXPECT_EQ(bus->days.size(), 1u);
    EXPECT_TRUE(Clients().empty()) << "nobody comes before the next start screen";

    StartDay();
    Frames(16);
    EXPECT_EQ(Clients().size(), 1u);
}

TEST_F(QueueTest, TheGateRisesOnEveryStartScreen) {
    EXPECT_EQ(gateModel->LocalPosition(), Vector3(0, 2, 0));
    // The gate already stands at its raised height of 2, so it is put down by hand to make the
    // rise visible.
    gateModel->SetLocalPosition({0, 0, 0});
    StartDay();
    // Out-quad covers 1 - (1 - 0.5)² = 0.75 of the way at half time, which is 1.5 of 2. The bounds
    // of 1 and 2 rule out a linear rise and a jump without depending on the exact frame.
    Run(0.5f);
    const float halfway = gateModel->LocalPosition().y;
    EXPECT_GT(halfway, 1.0f) << "out-quad: more than half the way in half the time";
    EXPECT_LT(halfway, 2.0f);
    Run(0.6f);
    EXPECT_FLOAT_EQ(gateModel->LocalPosition().y, 2.0f);
}

TEST_F(QueueTest, AClientTemplateWithoutAClientStopsSpawningWithOneError) {
    queue->clientPrefab = engine::Prefab{"Crate", [](engine::GameObject&) {}};
    engine::LogCapture log;
    StartDay();
    // The first spawn is due after 1 s, so a routine that kept trying would have time to log
    // further errors.
    Run(3);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("'Crate' has no Client component"));
    EXPECT_EQ(world.Find("Crate"), nullptr) << "the object made from it is removed, and no more are made";
}

} // namespace
