// A client's life: its running number across restarts, the draws that choose its look and age, the
// walk along a route, the verdicts and the card it delivers (killed at once, passed with a photo).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/anim/AnimationPlayer.h"
#include "engine/anim/Animator.h"
#include "game/characters/ModelMaker.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "game/checkpoint/EvacuationSlots.h"
#include "game/clients/CharacterPhoto.h"
#include "game/clients/Client.h"
#include "game/clients/ClientCard.h"
#include "game/clients/Health.h"
#include "game/clients/HealthConfig.h"
#include "game/core/Events.h"
#include "game/core/GlobalEventManager.h"
#include "support/ClientFixture.h"

using engine::Random;
using engine::Vector3;
using Tollvane::Client;

namespace {

// Gives each test a fresh in-memory store, its own world and a prefab built from a client kit.
// Tests change the kit or the started client and then step the world, so each result depends on
// fixed frame lengths and not on the clock.
class ClientTest : public ::testing::Test {
protected:
    // The store is opened before a client can start, because a starting client reads and writes
    // "clientNumber" there. The prefab is built from the kit, so the kit has to exist first.
    void SetUp() override {
        engine::PlayerPrefs::OpenInMemory();
        kit = testsupport::MakeClientKit();
        prefab = testsupport::MakeClientPrefab(kit);
    }

    // A client after its first frame.
    Client* Started(Vector3 at = {0, 0, 0}) {
        // Spawning alone is not enough: the number, the look and the health are settled in the
        // client's first frame, so one step is run before the pointer is handed out. The world
        // owns the client; the pointer dangles once the object is destroyed.
        Client* c = testsupport::SpawnClient(world, prefab, at);
        world.Step(DT);
        return c;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world.Step(DT);
    }

    // A quarter second is exact in binary, so four frames add up to exactly one second and the
    // timing checks need no tolerance. At a speed of 2 a frame covers 0.5 units.
    static constexpr float DT = 0.25f;
    engine::World world;
    std::shared_ptr<testsupport::ClientKit> kit;
    engine::Prefab prefab;
};

// ---- numbering ----

TEST_F(ClientTest, FirstClientOnAFreshInstallIsNumberZeroAndNumbersRunOn) {
    // Before a client has started the class-wide number is -1, so the first start, which adds one,
    // yields 0.
    EXPECT_EQ(Client::Number(), -1);
    Started();
    EXPECT_EQ(Client::Number(), 0);
    // The fallback -7 is a value that numbering does not produce here, so a missing key cannot
    // pass for a stored 0.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("clientNumber", -7), 0);
    Started();
    EXPECT_EQ(Client::Number(), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("clientNumber", -7), 1);
}

TEST_F(ClientTest, NumberingContinuesFromTheStoreAfterARestart) {
    Started();
    Started();
    // A new process: the class-wide number is back to -1, the store keeps "clientNumber".
    Client::number = -1;
    // Two starts left 1 in the store. With the class-wide number back at -1 the next start has to
    // pick up that 1 and go on to 2; counting from the static alone would give 0 again.
    Client* next = Started();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(Client::Number(), 2);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("clientNumber"), 2);

    Client::number = -1;
    // A stored value that no earlier start produced shows that the store is really read: 41 leads
    // to 42.
    engine::PlayerPrefs::SetInt("clientNumber", 41);
    Started();
    EXPECT_EQ(Client::Number(), 42);
}

TEST_F(ClientTest, TheNumberIsClassWideStateThatTheTestResetClears) {
    Started();
    ASSERT_EQ(Client::Number(), 0);
    engine::StaticRegistry::ResetAll();
    EXPECT_EQ(Client::Number(), -1);
}

// The second start moves the number from 0 to 1 while the first client is still alive, so the
// number cannot be used to identify a particular client.
TEST_F(ClientTest, TheNumberCountsTheLatestStartedClientNotTheOneAtTheCheckpoint) {
    Client* first = Started();
    Started();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Client::Number(), 1);
}

// ---- look and age ----

struct LookDraws {
    bool male;
    int model;
    int hair, outfit, colors;
    int age;
};

// The documented order of a client's first-frame draws: gender, model, the kit's three, age.
LookDraws ReplayLook(uint64_t seed) {
    // Seeding here lets the caller seed again with the same value and have a client repeat these
    // draws. The calls must stay in this order, since each one advances the shared generator.
    Random::InitState(seed);
    LookDraws d{};
    // The upper bound of an integer Range is excluded, so this gives 0 for female or 1 for male,
    // and the age below runs from 0 to 99.
    d.male = Random::Range(0, 2) != 0;
    d.model = Random::Range(0, 2);
    d.hair = Random::Range(0, 2);
    d.outfit = Random::Range(0, 2);
    d.colors = Random::Range(0, 2);
    d.age = Random::Range(0, 100);
    return d;
}

// Searches seeds upwards until the replayed age matches, which takes about a hundred tries on
// average. Seed 0 is not tried, so a return of 0 clearly means that none was found. The generator
// is left advanced, so callers must seed it again.
uint64_t SeedWithAge(int age) {
    for (uint64_t seed = 1; seed < 100000; ++seed)
        if (ReplayLook(seed).age == age) return seed;
    return 0;
}

TEST_F(ClientTest, LookFollowsTheDrawsInOrderGenderModelKitAge) {
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        const LookDraws d = ReplayLook(seed);
        // ReplayLook has used up the draws, so the generator is rewound to the same seed and the
        // client's first frame sees the same sequence.
        Random::InitState(seed);
        Client* c = Started();
        // The model index counts within the list of the drawn gender, so gender has to be applied
        // first: model 1 is a different object in each list.
        const auto& makers = d.male ? c->malePrefabMakers : c->femalePrefabMakers;
        CharacterKit::ModelMaker* chosen = makers[static_cast<size_t>(d.model)].Get();
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(c->activeCharacter.Get(), chosen->gameObject()) << "seed " << seed;
        EXPECT_TRUE(chosen->gameObject()->ActiveSelf());
        EXPECT_EQ(c->clientAnimation.Get(), chosen->GetComponent<engine::AnimationPlayer>());
        EXPECT_EQ(chosen->HairIndex(), d.hair);
        EXPECT_EQ(chosen->OutfitIndex(), d.outfit);
        EXPECT_EQ(chosen->ColorSetIndex(), d.colors);
        // Counts over both gender lists, so a model of the other gender left switched on would
        // fail too, not just a second one from the chosen list.
        int activeModels = 0;
        for (const auto* list : {&c->malePrefabMakers, &c->femalePrefabMakers})
            for (const auto& m : *list)
                activeModels += m->gameObject()->ActiveSelf() ? 1 : 0;
        EXPECT_EQ(activeModels, 1);
        world.Destroy(c->gameObject());
    }
}

// One age and the age group it must lead to. The suite takes both sides of the limit, 24 and 25,
// and both ends of the drawn range, 0 and 99.
struct AgeCase {
    int age;
    bool elderly;
};
void PrintTo(const AgeCase& c, std::ostream* os) {
    *os << "age " << c.age;
}

class ClientAgeTest : public ClientTest, public ::testing::WithParamInterface<AgeCase> {};

// The age cannot be set directly, as the client draws it, so the test looks for a seed whose sixth
// draw is the wanted age. The same replay tells which gender and model to inspect.
TEST_P(ClientAgeTest, TwentyFourOrLessIsElderlyAndAboveIsAdult) {
    const AgeCase& c = GetParam();
    const uint64_t seed = SeedWithAge(c.age);
    ASSERT_NE(seed, 0u);
    const LookDraws d = ReplayLook(seed);
    Random::InitState(seed);
    Client* client = Started();
    CharacterKit::ModelMaker* maker =
        (d.male ? client->malePrefabMakers : client->femalePrefabMakers)[static_cast<size_t>(d.model)].Get();
    EXPECT_EQ(maker->IsElderly(), c.elderly);
    // Elderly clients share one pair of animations whatever their gender; the gender decides the
    // names only from age 25 up.
    if (c.elderly) {
        EXPECT_EQ(client->idleAnimation, "OldIdle");
        EXPECT_EQ(client->walkAnimation, "OldWalk");
    } else {
        EXPECT_EQ(client->idleAnimation, d.male ? "MaleIdle" : "FemaleIdle");
        EXPECT_EQ(client->walkAnimation, d.male ? "MaleWalk" : "FemaleWalk");
    }
}

INSTANTIATE_TEST_SUITE_P(Threshold, ClientAgeTest,
                         ::testing::Values(AgeCase{0, true}, AgeCase{24, true}, AgeCase{25, false},
                                           AgeCase{99, false}),
                         [](const ::testing::TestParamInfo<AgeCase>& p) {
                             return "Age" + std::to_string(p.param.age);
                         });

TEST_F(ClientTest, HealthIsDrawnRightAfterTheLookOnTheChosenModel) {
    // With today's kinds empty an infected client draws r, a, n; a healthy one r, n.
    kit->healthConfig->infectChance = 1;
    kit->availableSymptoms = [] { return std::vector<Symptom>{}; };
    // SetUp built its prefab before the symptom source was replaced, so it is built again from the
    // changed kit.
    prefab = testsupport::MakeClientPrefab(kit);
    Random::InitState(5);
    Started();
    // The next raw number shows where the generator stands after the client's first frame. It
    // matches the replay below only if the client made the same draws, so an extra or missing one
    // shows up here.
    const uint32_t afterClient = Random::NextU32();

    ReplayLook(5);
    Random::Value();
    const int a = Random::Range(1, 4);
    // The bound depends on the draw before it: with a = 3 this is Range(0, 2), giving 0 or 1. The
    // draw happens even though there is no symptom to pick.
    Random::Range(0, 5 - a);
    EXPECT_EQ(afterClient, Random::NextU32());
}

// ---- walking ----

class ClientWalkTest : public ClientTest {
protected:
    // The client is started before its speed is set, so the walk tests begin with a client at the
    // origin that has finished its first frame and covers 0.5 units per step.
    void SetUp() override {
        ClientTest::SetUp();
        client = Started();
        client->moveSpeed = 2.0f;
    }
    Client* client = nullptr;
    int arrivals = 0;
    // Builds an arrival callback that checks it was handed the walking client and counts the call.
    // It holds a pointer to the fixture, so it must not be kept beyond the test.
    Client::RouteCallback Count() {
        return [this](Client* c) {
            EXPECT_EQ(c, client);
            ++arrivals;
        };
    }
};

// MoveTo goes to 0.5 and the next frame to 1.0, but arrival is noticed at the start of a later
// step, so the callback comes one frame after the position is reached. The three extra frames
// check that it is not repeated.
TEST_F(ClientWalkTest, StepsAtMostMoveSpeedTimesFrameTimeInAStraightLineWithoutOvershoot) {
    client->MoveTo(std::vector<Vector3>{{1.0f, 0, 0}}, Count());
    // MoveTo takes the first step itself, with the current frame time.
    EXPECT_NEAR(client->transform()->Position().x, 0.5f, 1e-5f);
    Frames(1);
    EXPECT_NEAR(client->transform()->Position().x, 1.0f, 1e-5f);
    EXPECT_EQ(arrivals, 0);
    Frames(1);
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(client->transform()->Position(), Vector3(1.0f, 0, 0));
    Frames(3);
    EXPECT_EQ(arrivals, 1);
}

TEST_F(ClientWalkTest, TurnsAtMostRotateSpeedTimesFrameTimeAlongTheShortestArc) {
    client->rotateSpeed = 40.0f; // 10 degrees a frame at DT
    // The client has to stay almost in place: at a normal speed the direction to the point could
    // change or the route could end before the turn is finished.
    client->moveSpeed = 0.0001f;
    client->MoveTo(std::vector<Vector3>{{-5.0f, 0, -5.0f}}, nullptr); // 135 degrees to the left
    const engine::Quaternion target = engine::Quaternion::LookRotation(Vector3(-1, 0, -1).Normalized());
    EXPECT_NEAR(engine::Quaternion::Angle(engine::Quaternion::Identity(), client->transform()->Rotation()),
                10.0f, 0.05f);
    // Shortest arc: the yaw goes negative (to the left), not round through the right.
    EXPECT_LT(client->transform()->Forward().x, 0.0f);
    // The step inside MoveTo and these 12 frames turn 13 times 10 degrees, 130 of 135, leaving 5.
    // The next frame has to stop at the target instead of turning the full 10.
    Frames(12);
    EXPECT_NEAR(engine::Quaternion::Angle(client->transform()->Rotation(), target), 5.0f, 0.1f);
    Frames(1);
    EXPECT_NEAR(engine::Quaternion::Angle(client->transform()->Rotation(), target), 0.0f, 0.1f);
}

// The point lies as far up as ahead, so the direction is (0, 1, 1) divided by the square root of
// 2, about 0.707 for y and z. A turn about the vertical axis alone would leave y at 0.
TEST_F(ClientWalkTest, APointAtAnotherHeightTiltsTheClient) {
    client->moveSpeed = 0.001f;
    client->MoveTo(std::vector<Vector3>{{0, 3.0f, 3.0f}}, nullptr);
    Frames(20);
    const Vector3 forward = client->transform()->Forward();
    EXPECT_NEAR(forward.y, std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(forward.z, std::sqrt(0.5f), 1e-3f);
}

TEST_F(ClientWalkTest, WalksEveryPointInOrderThenCallsBackOnce) {
    std::vector<Vector3> seen;
    client->MoveTo(std::vector<Vector3>{{1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, Count());
    // The position is recorded before each frame, beginning with the one after MoveTo's own step.
    // The limit of 20 frames makes a route that does not end fail the test instead of hanging it.
    for (int i = 0; i < 20 && arrivals == 0; ++i) {
        seen.push_back(client->transform()->Position());
        Frames(1);
    }
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(client->transform()->Position(), Vector3(0, 0, 1));
    // Gives the index of the first recorded position close to the point, or -1 if the client was
    // not seen there. The second check below therefore proves both that the second corner was
    // visited and that it came later.
    auto visited = [&](Vector3 p) {
        for (size_t i = 0; i < seen.size(); ++i)
            if (Vector3::Distance(seen[i], p) < 1e-4f) return static_cast<int>(i);
        return -1;
    };
    EXPECT_GE(visited({1, 0, 0}), 0);
    EXPECT_GT(visited({1, 0, 1}), visited({1, 0, 0}));
}

TEST_F(ClientWalkTest, TransformPointsAreFollowedWhereTheyAreAndDestroyedOnesCountAsReached) {
    engine::GameObject* a = world.CreateGameObject("a");
    a->transform()->SetPosition({1, 0, 0});
    engine::GameObject* gone = world.CreateGameObject("gone");
    gone->transform()->SetPosition({50, 0, 0});
    client->MoveTo(std::vector<engine::Ref<engine::Transform>>{a->transform(), gone->transform()}, Count());
    a->transform()->SetPosition({0, 0, 1}); // moved after the route was handed over
    world.DestroyImmediate(gone);
    Frames(4);
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(client->transform()->Position(), Vector3(0, 0, 1));
}

// Both points lie less than 0.01 from the client and count as reached, so the callback runs before
// MoveTo returns. Callers must be ready for that. The client is not moved onto such points, so its
// position stays exactly zero.
TEST_F(ClientWalkTest, ARouteAlreadyReachedFinishesInsideMoveTo) {
    client->MoveTo(std::vector<Vector3>{{0.005f, 0, 0}, {0, 0, 0.009f}}, Count());
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(client->transform()->Position(), Vector3(0, 0, 0));
}

TEST_F(ClientWalkTest, APausedGameStopsTheWalk) {
    client->MoveTo(std::vector<Vector3>{{1, 0, 0}}, Count());
    const Vector3 before = client->transform()->Position();
    // MoveTo has already taken its first step, so the position is read before the pause and not
    // assumed to be the origin. Scale 0 makes each frame advance by no time; the scale has to go
    // back to 1 before the walk can go on.
    engine::Time::SetTimeScale(0);
    Frames(10);
    EXPECT_EQ(client->transform()->Position(), before);
    engine::Time::SetTimeScale(1);
    Frames(3);
    EXPECT_EQ(arrivals, 1);
}

// Ten units at 0.5 per frame need about 20 steps, so 30 frames would be enough to arrive if the
// walk outlived its client.
TEST_F(ClientWalkTest, ADestroyedClientNeverCallsBack) {
    client->MoveTo(std::vector<Vector3>{{10, 0, 0}}, Count());
    world.Destroy(client->gameObject());
    Frames(30);
    EXPECT_EQ(arrivals, 0);
}

TEST_F(ClientWalkTest, WalkingEnablesTheAnimatorAndPlaysTheWalkUntilSomethingElsePlays) {
    engine::Animator* animator = client->clientAnimation->GetAnimator();
    ASSERT_NE(animator, nullptr);
    EXPECT_FALSE(animator->Enabled());
    client->MoveTo(std::vector<Vector3>{{0.5f, 0, 0}}, nullptr);
    EXPECT_TRUE(animator->Enabled());
    EXPECT_EQ(animator->CurrentState(), client->walkAnimation);
    // The half unit is covered by MoveTo's first step, so the client has arrived well within these
    // frames. Arrival does not change the animation; a caller has to ask for idle, here with
    // SetWaiting, which leaves the state as it was.
    Frames(4);
    EXPECT_EQ(animator->CurrentState(), client->walkAnimation);
    client->SetWaiting();
    EXPECT_EQ(animator->CurrentState(), client->idleAnimation);
    EXPECT_EQ(client->State(), ClientState::Spawned);
}

// ---- verdicts ----

struct BusProbe {
    std::vector<std::string> log;
    Client* lastReady = nullptr;
    Client* lastChecked = nullptr;
    void OnReady(Tollvane::Client* c) {
        lastReady = c;
        log.push_back("ready");
    }
    void OnChecked(Tollvane::Client* c) {
        lastChecked = c;
        // The state is read while the event runs, so the log shows whether it was already changed
        // at that time. Here 2 stands for Killed and 3 for Passed.
        log.push_back("checked:" + std::to_string(static_cast<int>(c->State())));
    }
    // The bus is given this object's address, so a probe must stay where it was built. The
    // destructor removes the same two pairs of method and object; without that the shared bus
    // would go on calling a dead probe in later tests.
    BusProbe() {
        GlobalEventManager::Get().GetEvent<OnClientReadyEvent>().Subscribe<&BusProbe::OnReady>(this);
        GlobalEventManager::Get().GetEvent<OnClientCheckedEvent>().Subscribe<&BusProbe::OnChecked>(this);
    }
    ~BusProbe() {
        GlobalEventManager::Get().GetEvent<OnClientReadyEvent>().Unsubscribe<&BusProbe::OnReady>(this);
        GlobalEventManager::Get().GetEvent<OnClientCheckedEvent>().Unsubscribe<&BusProbe::OnChecked>(this);
    }
};

TEST_F(ClientTest, SetReadyMakesTheClientReadyIdleAndAnnouncesIt) {
    BusProbe probe;
    Client* c = Started();
    c->SetReady(nullptr);
    EXPECT_EQ(c->State(), ClientState::Ready);
    EXPECT_EQ(probe.lastReady, c);
    EXPECT_EQ(c->clientAnimation->GetAnimator()->CurrentState(), c->idleAnimation);
}

// The state changes first, then the callback runs, then the event goes out, so both listeners see
// Passed. The log is compared before the second Pass and covers one verdict only.
TEST_F(ClientTest, PassRunsTheStoredCallbackOnceBeforeTheCheckedEvent) {
    BusProbe probe;
    Client* c = Started();
    int calls = 0;
    c->SetReady([&](Client* judged) {
        ++calls;
        EXPECT_EQ(judged, c);
        EXPECT_EQ(judged->State(), ClientState::Passed);
        probe.log.push_back("callback");
    });
    c->Pass();
    EXPECT_EQ(probe.log, (std::vector<std::string>{"ready", "callback", "checked:3"}));
    EXPECT_FALSE(c->onStateChange);
    c->Pass();
    EXPECT_EQ(calls, 1);
}

TEST_F(ClientTest, KillWithoutACallbackStillChangesTheStateAndAnnouncesIt) {
    BusProbe probe;
    Client* c = Started();
    // The client was not made ready, so there is no stored callback and no "ready" entry. The
    // verdict must cope with the empty function and still send its event.
    c->Kill();
    EXPECT_EQ(c->State(), ClientState::Killed);
    EXPECT_EQ(probe.lastChecked, c);
    EXPECT_EQ(probe.log, (std::vector<std::string>{"checked:2"}));
}

// The stored callback has to be cleared before it is run. Clearing it afterwards would wipe the
// replacement that the callback has just stored, and the second Kill would have nothing to call.
TEST_F(ClientTest, ACallbackThatStoresANewOneKeepsIt) {
    Client* c = Started();
    bool second = false;
    c->SetReady([&](Client* judged) { judged->onStateChange = [&](Client*) { second = true; }; });
    c->Kill();
    ASSERT_TRUE(c->onStateChange);
    c->Kill();
    EXPECT_TRUE(second);
}

// ---- finishing ----

class ClientFinishTest : public ClientTest {
protected:
    std::vector<ClientCard> cards;
    // Copies the card into the fixture, because the client that delivers it is destroyed soon
    // after. The copy also keeps whatever the card shares, such as the photo.
    Client::FinishCallback Collect() {
        return [this](const ClientCard& card) { cards.push_back(card); };
    }
};

// The card passed in is empty, so the killed and infected marks come from the client. No frame is
// run before the size check, which shows that delivery happens inside Finish, without photo or
// symptoms; the object itself lasts until the next step.
TEST_F(ClientFinishTest, AKilledClientDeliversItsCardAtOnceAndIsGoneAtTheEndOfTheFrame) {
    kit->healthConfig->infectChance = 1;
    Client* c = Started();
    engine::Ref<engine::GameObject> object = c->gameObject();
    c->Kill();
    c->Finish(ClientCard{}, Collect());
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_TRUE(cards[0].isKilled);
    EXPECT_TRUE(cards[0].isInfected);
    EXPECT_FALSE(cards[0].islast);
    EXPECT_EQ(cards[0].photo, nullptr);
    EXPECT_EQ(cards[0].symptomes, nullptr);
    EXPECT_TRUE(object);
    Frames(1);
    EXPECT_FALSE(object);
    EXPECT_EQ(cards.size(), 1u);
}

TEST_F(ClientFinishTest, APassedClientDeliversItsCardWithAPhotoAfterOneSecondAndGoesAFrameLater) {
    kit->healthConfig->infectChance = 0;
    Client* c = Started();
    engine::Ref<engine::GameObject> object = c->gameObject();
    c->Pass();
    c->SetSeatNumber(1);
    c->Finish(ClientCard{}, Collect());
    EXPECT_EQ(c->clientAnimation->GetAnimator()->CurrentState(), c->idleAnimation);
    // Eighths of a second are exact in binary, so seven steps stop just short of the second and
    // the eighth reaches it exactly.
    for (int i = 0; i < 7; ++i)
        world.Step(0.125f); // 0.875 s
    EXPECT_TRUE(cards.empty());
    world.Step(0.125f); // 1 s
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_TRUE(object);
    const ClientCard& card = cards[0];
    EXPECT_FALSE(card.isKilled);
    EXPECT_FALSE(card.isInfected);
    EXPECT_FALSE(card.islast);
    // This compares pointers, not contents, so a change to the list would show in both places. It
    // reads through the client and therefore has to come before the frame that destroys it.
    EXPECT_EQ(card.symptomes, c->health->symptomes) << "the card shares the very list of the health";
    ASSERT_NE(card.photo, nullptr);
    ASSERT_NE(card.photo->Texture(), nullptr);
    EXPECT_EQ(card.photo->Texture()->Width(), 512);
    EXPECT_EQ(card.photo->Texture()->Height(), 512);
    EXPECT_EQ(card.photo->GetRect(), engine::Rect(0, 0, 512, 512));
    EXPECT_EQ(card.photo->Pivot(), engine::Vector2(0.5f, 0.5f));
    Frames(1);
    EXPECT_FALSE(object);
    EXPECT_EQ(cards.size(), 1u);
}

// A seat, the number of active seats and whether the card must be marked as last. Cases that leave
// out the third value use the base count.
struct SeatCase {
    int32_t seat;
    bool last;
    int32_t activeSeats = EvacuationSlots::BASE_ACTIVE_SLOTS_COUNT;
};
void PrintTo(const SeatCase& c, std::ostream* os) {
    *os << "seat " << c.seat << " of " << c.activeSeats;
}

class ClientSeatTest : public ClientFinishTest, public ::testing::WithParamInterface<SeatCase> {};

// The mark depends on equality, not on "at least": with three active seats, seat 3 is last but
// seat 4 is not. With the count raised to four, seat 3 loses the mark and seat 4 gets it. The four
// frames make up the second before delivery.
TEST_P(ClientSeatTest, TheCardOfTheSeatEqualToTheActiveSeatCountIsTheLast) {
    EvacuationSlots::_activeSlotsCount = GetParam().activeSeats; // a seat upgrade during the day
    Client* c = Started();
    c->Pass();
    c->SetSeatNumber(GetParam().seat);
    c->Finish(ClientCard{}, Collect());
    Frames(4);
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].islast, GetParam().last);
}

INSTANTIATE_TEST_SUITE_P(Seats, ClientSeatTest,
                         ::testing::Values(SeatCase{1, false}, SeatCase{2, false}, SeatCase{3, true},
                                           SeatCase{4, false}, SeatCase{3, false, 4}, SeatCase{4, true, 4}),
                         [](const ::testing::TestParamInfo<SeatCase>& p) {
                             // Both numbers go into the name because seats 3 and 4 each occur with
                             // two counts, and the test names in a suite have to be unique.
                             return "Seat" + std::to_string(p.param.seat) + "Of" +
                                    std::to_string(p.param.activeSeats);
                         });

TEST_F(ClientFinishTest, APausedGameHoldsThePhoto) {
    Client* c = Started();
    c->Pass();
    c->Finish(ClientCard{}, Collect());
    // The pause comes after Finish, so it has to hold a wait that is already running. Twenty
    // frames would be five seconds of game time; once resumed, the full second is still to be
    // waited.
    engine::Time::SetTimeScale(0);
    Frames(20);
    EXPECT_TRUE(cards.empty());
    engine::Time::SetTimeScale(1);
    Frames(4);
    EXPECT_EQ(cards.size(), 1u);
}

TEST_F(ClientFinishTest, ADestroyedClientDeliversNoCard) {
    Client* c = Started();
    c->Pass();
    c->Finish(ClientCard{}, Collect());
    // Destroyed before the second is over, the client must take its pending delivery with it.
    // Eight frames are two seconds, twice the wait.
    world.Destroy(c->gameObject());
    Frames(8);
    EXPECT_TRUE(cards.empty());
}

TEST_F(ClientFinishTest, ThePhotoBelongsToItsCardAndGoesWithTheDaysCards) {
    Client* c = Started();
    c->Pass();
    c->Finish(ClientCard{}, Collect());
    // Four frames deliver the card and the fifth removes the client, so it can no longer hold the
    // photo when ownership is checked.
    Frames(5);
    ASSERT_EQ(cards.size(), 1u);
    // Weak pointers watch the sprite and its texture without keeping them alive. Both must expire
    // when the cards are cleared; another owner left anywhere would keep one of them alive.
    std::weak_ptr<engine::Sprite> sprite = cards[0].photo;
    std::weak_ptr<engine::Texture2D> picture = cards[0].photo->Texture();
    EXPECT_EQ(engine::RenderTexture::Active(), nullptr) << "the render target is not left active";
    EXPECT_FALSE(sprite.expired());
    cards.clear();
    EXPECT_TRUE(sprite.expired());
    EXPECT_TRUE(picture.expired());
}

TEST_F(ClientFinishTest, ThePhotoHasATransparentBackground) {
    Client* c = Started();
    auto* photo = c->characterPhoto.Get();
    ASSERT_NE(photo, nullptr);
    // A small size with unequal sides would reveal swapped width and height, which the square
    // default cannot.
    photo->photoSize = {64, 32};
    std::shared_ptr<engine::Sprite> sprite = photo->TakePhoto();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->Texture()->Width(), 64);
    EXPECT_EQ(sprite->Texture()->Height(), 32);
    EXPECT_EQ(sprite->Texture()->GetPixel32(10, 10), (engine::Color32{0, 0, 0, 0}));
    // The camera must let go of its render target after the shot, while the solid, fully
    // transparent clear settings stay on it.
    EXPECT_EQ(photo->photoCamera->targetTexture, nullptr);
    EXPECT_EQ(photo->photoCamera->clearFlags, engine::CameraClearFlags::SolidColor);
    EXPECT_EQ(photo->photoCamera->backgroundColor, engine::Color(0, 0, 0, 0));
}

} // namespace
