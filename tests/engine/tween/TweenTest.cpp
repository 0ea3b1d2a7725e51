// Single tweens on a world stepped with fixed deltas: timing, exact ends, options, time scale,
// killing, destroyed targets and callbacks that change the set of tweens.
#include <stdexcept>

#include "TweenTestSupport.h"

using namespace engine;
using tweentest::TweenFixture;

namespace {

using TweenTest = TweenFixture;

// Runs single tweens mostly on the fixture's box, stepping the world in frames of 0.25 s, so four
// frames complete a one-second tween. Linear easing is set where a test reads values as elapsed
// time. A tween runs by its delay, a read of the start value, the eased steps and finally the
// exact end value with its completion callback. Handles are kept to check when a tween stops being
// active, and callbacks change counters or start and kill other tweens. The last two tests work
// without the fixture's world.
TEST_F(TweenTest, AMoveReachesItsExactTargetAndCompletesOnce) {
    int completed = 0;
    // 0.7 + (0.1 - 0.7) * 1 is not 0.1 in float: the end must be set, not computed.
    t->SetLocalPosition({3, 0.7f, 7});
    Tween move = TweenLocalMoveY(t, 0.1f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    struct Checkpoint {
        int frames;
        float y;
        bool active;
    };
    // From 0.7 to 0.1 each quarter second takes off 0.15. The last row runs three frames past the
    // end, which must neither move the value nor complete it again.
    const Checkpoint table[] = {
        {1, 0.55f, true}, {1, 0.4f, true}, {1, 0.25f, true}, {1, 0.1f, false}, {3, 0.1f, false}};
    for (const Checkpoint& c : table) {
        Frames(c.frames);
        EXPECT_NEAR(Y(), c.y, 1e-6f);
        EXPECT_EQ(move.IsActive(), c.active);
    }
    EXPECT_EQ(Y(), 0.1f) << "the last frame sets the end value itself";
    EXPECT_EQ(t->LocalPosition().x, 3.0f);
    EXPECT_EQ(t->LocalPosition().z, 7.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(TweenManager::ActiveTweenCount(), 0);
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndConfigurable) {
    TweenLocalMoveY(t, 2, 1);
    Frames(2);
    EXPECT_FLOAT_EQ(Y(), 1.5f); // out-quad at half time is three quarters of the way
    TweenManager::SetDefaultEase(Ease::Linear);
    // The first tween is only half done and would keep writing the height beside the new one.
    TweenManager::KillTweensOf(t);
    t->SetLocalPosition({});
    TweenLocalMoveY(t, 2, 1);
    Frames(2);
    EXPECT_FLOAT_EQ(Y(), 1.0f);
}

// A component that starts a tween from its Update, the way game code does.
class Starter : public Component {
public:
    // Runs once, in the first Update after it is set.
    std::function<void()> onFirstUpdate;

protected:
    void Update() override {
        // The exchange empties the member before the call, so the function cannot run again on a
        // later frame, and the moved-out copy lives until the call returns.
        if (onFirstUpdate) std::exchange(onFirstUpdate, nullptr)();
    }
};

TEST_F(TweenTest, ATweenStartedInUpdateCountsTimeFromTheNextFrame) {
    auto* starter = box->AddComponent<Starter>();
    long long doneFrame = -1;
    starter->onFirstUpdate = [&] {
        TweenLocalMoveY(t, 1, 0.5f).SetEase(Ease::Linear).OnComplete([&] { doneFrame = Time::FrameCount(); });
    };
    Frames(1); // Start, then Update starts the tween: this frame's time came before it
    EXPECT_EQ(Y(), 0.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(Y(), 0.5f);
    Frames(1);
    // Started in frame 1, it plays 0.25 s in each of frames 2 and 3.
    EXPECT_EQ(doneFrame, 3) << "0.5 s after the frame that started it";
}

TEST_F(TweenTest, TransformTweensOfEveryKind) {
    GameObject* parent = world.CreateGameObject("parent");
    parent->transform()->SetPosition({10, 0, 0});
    t->SetParent(parent->transform(), false);
    t->SetLocalPosition({1, 1, 1});
    t->SetLocalScale({2, 2, 2});
    // The target is in world space: the box starts at 10 + 1 = 11, so half way to 12 is 11.5,
    // while its local x is 1.5.
    TweenMove(t, {12, 4, 0}, 1).SetEase(Ease::Linear);
    TweenLocalScale(t, 4.0f, 1).SetEase(Ease::Linear);
    GameObject* other = world.CreateGameObject("other");
    TweenLocalMove(other->transform(), {2, 4, 6}, 1).SetEase(Ease::Linear);
    Frames(2);
    EXPECT_NEAR(t->Position().x, 11.5f, 1e-4f);
    EXPECT_NEAR(t->Position().y, 2.5f, 1e-4f);
    EXPECT_NEAR(t->LocalScale().y, 3.0f, 1e-6f);
    EXPECT_NEAR(other->transform()->LocalPosition().z, 3.0f, 1e-6f);
    Frames(2);
    // The world position passes through the parent's transform, so it gets a tolerance; the local
    // values below must match exactly.
    EXPECT_NEAR(Vector3::Distance(t->Position(), {12, 4, 0}), 0.0f, 1e-4f);
    EXPECT_EQ(t->LocalScale(), (Vector3{4, 4, 4}));
    EXPECT_EQ(other->transform()->LocalPosition(), (Vector3{2, 4, 6}));
}

TEST_F(TweenTest, RotationsTakeTheShortTurnOrTheLiteralAngles) {
    TweenLocalRotation(t, Quaternion::Euler(0, 90, 0), 1).SetEase(Ease::Linear);
    GameObject* spinner = world.CreateGameObject("spinner");
    Transform* s = spinner->transform();
    // As a rotation, 360 degrees equals no turn at all, so the angles themselves must be
    // interpolated for the spinner to move.
    TweenLocalEulerAngles(s, {0, 360, 0}, 1).SetEase(Ease::Linear);
    auto facing = [s] { return s->LocalRotation() * Vector3::Forward(); };
    Frames(2);
    EXPECT_NEAR(Quaternion::Angle(t->LocalRotation(), Quaternion::Euler(0, 45, 0)), 0.0f, 0.05f);
    EXPECT_NEAR(Vector3::Distance(facing(), Vector3::Back()), 0.0f, 1e-4f) << "a whole turn is half done";
    // 0.75 s is 270 degrees, which faces left. A turn the other way would face right here, though
    // it looks the same at half time.
    Frames(1);
    EXPECT_NEAR(Vector3::Distance(facing(), Vector3::Left()), 0.0f, 1e-4f);
    Frames(1);
    EXPECT_NEAR(Quaternion::Angle(t->LocalRotation(), Quaternion::Euler(0, 90, 0)), 0.0f, 0.05f);
    EXPECT_NEAR(Quaternion::Angle(s->LocalRotation(), Quaternion::Identity()), 0.0f, 0.05f);
}

// Plain values owned by a component, the way interface code exposes its fields.
class Holder : public Component {
public:
    float alpha = 0;
    Vector2 anchored;
    Vector3 v3;
    // Zero in each channel, alpha included, makes the half-time colour exactly half of the target.
    Color color{0, 0, 0, 0};
    int sets = 0;
};

TEST_F(TweenTest, GetterSetterTweensOfEveryValueType) {
    auto* h = box->AddComponent<Holder>();
    TweenFloat(
        h, [h] { return h->alpha; }, [h](float a) { h->alpha = a; }, 1, 1)
        .SetEase(Ease::Linear);
    TweenVector2(
        h, [h] { return h->anchored; }, [h](Vector2 p) { h->anchored = p; }, {4, -8}, 1)
        .SetEase(Ease::Linear);
    TweenVector3(
        h, [h] { return h->v3; }, [h](Vector3 p) { h->v3 = p; }, {1, 2, 3}, 1)
        .SetEase(Ease::Linear);
    TweenColor(
        h, [h] { return h->color; }, [h](Color c) { h->color = c; }, {1, 0.5f, 0.25f, 1}, 1)
        .SetEase(Ease::Linear);
    float free = 10;
    // This tween has no component as owner; it reads and writes a local, which must outlive the
    // frames below.
    TweenTo([&] { return free; }, [&](float v) { free = v; }, 20, 1).SetEase(Ease::Linear);
    Frames(2);
    EXPECT_FLOAT_EQ(h->alpha, 0.5f);
    // These binary fractions are exact in float, so the halves can be compared without a
    // tolerance.
    EXPECT_EQ(h->anchored, (Vector2{2, -4}));
    EXPECT_EQ(h->v3, (Vector3{0.5f, 1, 1.5f}));
    EXPECT_EQ(h->color, (Color{0.5f, 0.25f, 0.125f, 0.5f}));
    EXPECT_FLOAT_EQ(free, 15);
    Frames(2);
    EXPECT_EQ(h->alpha, 1.0f);
    EXPECT_EQ(h->anchored, (Vector2{4, -8}));
    EXPECT_EQ(h->v3, (Vector3{1, 2, 3}));
    EXPECT_EQ(h->color, (Color{1, 0.5f, 0.25f, 1}));
    EXPECT_EQ(free, 20.0f);
}

TEST_F(TweenTest, TheStartValueIsReadWhenTheDelayEnds) {
    Tween move = TweenLocalMoveY(t, 1, 1).SetEase(Ease::Linear).SetDelay(0.5f);
    Frames(1);
    t->SetLocalPosition({0, 0.5f, 0}); // moved by someone else while the tween waits
    Frames(1);
    EXPECT_EQ(Y(), 0.5f) << "the delay just ended: nothing played yet";
    Frames(2);
    // Half of the way from 0.5 to 1. A start read at creation would give 0.5 here.
    EXPECT_FLOAT_EQ(Y(), 0.75f);
    EXPECT_TRUE(move.IsActive());
}

TEST_F(TweenTest, TimeLeftOverFromADelayPlaysInTheSameFrame) {
    TweenLocalMoveY(t, 1, 1).SetEase(Ease::Linear).SetDelay(0.375f);
    // 0.5 - 0.375 leaves 0.125 s of the frame for the move.
    Frames(2); // 0.5 s: the last 0.125 s play
    EXPECT_FLOAT_EQ(Y(), 0.125f);
}

TEST_F(TweenTest, LoopsRestartOrYoyoAndEndOnTheRightValue) {
    struct Case {
        LoopType type;
        float at1_25, at2_5, final;
    };
    // Two loops of 0 -> 1 over 1 s (linear), then one more restart loop.
    const Case cases[] = {{LoopType::Restart, 0.25f, 0.5f, 1.0f}, {LoopType::Yoyo, 0.75f, 0.5f, 1.0f}};
    for (const Case& c : cases) {
        t->SetLocalPosition({});
        int done = 0;
        TweenLocalMoveY(t, 1, 1).SetEase(Ease::Linear).SetLoops(3, c.type).OnComplete([&] { ++done; });
        Frames(5);
        EXPECT_FLOAT_EQ(Y(), c.at1_25);
        Frames(5);
        EXPECT_FLOAT_EQ(Y(), c.at2_5);
        Frames(2);
        EXPECT_EQ(Y(), c.final);
        EXPECT_EQ(done, 1);
    }
    t->SetLocalPosition({});
    TweenLocalMoveY(t, 1, 1).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
    // Eight frames are two loops, one up and one back down.
    Frames(8);
    EXPECT_EQ(Y(), 0.0f) << "an even number of yoyo loops ends where it began";
}

TEST_F(TweenTest, InfiniteLoopsRunUntilKilledAndCompleteToTheEnd) {
    Tween spin = TweenLocalMoveY(t, 1, 1).SetEase(Ease::Linear).SetLoops(-1);
    // 10.25 s are ten whole loops and a quarter of the next.
    Frames(41);
    EXPECT_TRUE(spin.IsActive());
    EXPECT_FLOAT_EQ(Y(), 0.25f);
    // With no last loop to run to, completing sets the end value of a loop.
    spin.Complete();
    EXPECT_EQ(Y(), 1.0f);
    EXPECT_FALSE(spin.IsActive());
}

TEST_F(TweenTest, TimeScaleZeroStopsScaledTweensWhileUnscaledOnesAndDelayedCallsGoOn) {
    GameObject* ui = world.CreateGameObject("ui");
    TweenLocalMoveY(t, 1, 1).SetEase(Ease::Linear);
    TweenLocalMoveY(ui->transform(), 1, 1).SetEase(Ease::Linear).SetUpdate(true);
    int realCalls = 0, scaledCalls = 0;
    // Delayed calls follow real time by default; the false passed to the next one puts it on
    // scaled time.
    TweenDelayedCall(0.5f, [&] { ++realCalls; });
    TweenDelayedCall(
        0.5f, [&] { ++scaledCalls; }, false);
    Time::SetTimeScale(0);
    Frames(2);
    EXPECT_EQ(Y(), 0.0f);
    EXPECT_FLOAT_EQ(ui->transform()->LocalPosition().y, 0.5f);
    EXPECT_EQ(realCalls, 1);
    EXPECT_EQ(scaledCalls, 0);
    Time::SetTimeScale(0.5f);
    // 0.5 s of real time at half speed is 0.25 s of scaled time, half of what the scaled call
    // waits for.
    Frames(2);
    EXPECT_FLOAT_EQ(Y(), 0.25f);
    EXPECT_EQ(scaledCalls, 0);
    // Now 0.5 s of scaled time have passed, and the scaled call is due.
    Frames(2);
    EXPECT_EQ(scaledCalls, 1);
    EXPECT_EQ(realCalls, 1);
}

TEST_F(TweenTest, PausedTweensHoldUntilPlayed) {
    Tween move = TweenLocalMoveY(t, 1, 1).SetEase(Ease::Linear);
    Frames(1);
    move.Pause();
    EXPECT_TRUE(move.IsActive());
    EXPECT_FALSE(move.IsPlaying());
    // A full second, enough to finish the move if the pause did not hold it.
    Frames(4);
    EXPECT_FLOAT_EQ(Y(), 0.25f);
    move.Play();
    Frames(1);
    EXPECT_FLOAT_EQ(Y(), 0.5f);
    EXPECT_TRUE(move.IsPlaying());
}

TEST_F(TweenTest, KillLeavesTheValueAndKillWithCompleteJumpsToTheEnd) {
    GameObject* other = world.CreateGameObject("other");
    int done = 0;
    Tween a = TweenLocalMoveY(t, 1, 1).SetEase(Ease::Linear).OnComplete([&] { ++done; });
    Tween b = TweenLocalMoveY(other->transform(), 1, 1).SetEase(Ease::Linear).OnComplete([&] { ++done; });
    Frames(1);
    a.Kill();
    EXPECT_FALSE(a.IsActive());
    EXPECT_FLOAT_EQ(Y(), 0.25f);
    // Passing true sets the end value and runs OnComplete before returning, which accounts for the
    // single completion counted below.
    b.Kill(true);
    EXPECT_EQ(other->transform()->LocalPosition().y, 1.0f);
    EXPECT_EQ(done, 1);
    Frames(4);
    EXPECT_FLOAT_EQ(Y(), 0.25f);
    // A finished handle is harmless.
    a.Kill(true);
    b.Kill(true);
    b.Kill();
    EXPECT_EQ(done, 1);
    // A default handle refers to no tween, and killing it does nothing.
    EXPECT_FALSE(Tween().IsActive());
    Tween().Kill(true);
}

TEST_F(TweenTest, CompletingATweenThatHasNotStartedReadsItsStartFirst) {
    t->SetLocalPosition({0, 5, 0});
    float seen = -1;
    Tween move = TweenLocalMoveY(t, 1, 1).SetDelay(3).OnComplete([&] { seen = Y(); });
    // Completing skips the three-second delay, and the end value is in place before OnComplete
    // reads it.
    move.Complete();
    EXPECT_EQ(seen, 1.0f);
    EXPECT_FALSE(move.IsActive());
}

TEST_F(TweenTest, AStaleHandleNeverReachesTheTweenThatReusedItsSlot) {
    Tween old = TweenLocalMoveY(t, 1, 0.25f);
    Frames(1);
    // The rest of the test depends on the first tween being over, so that its handle is stale when
    // the next tween is created.
    ASSERT_FALSE(old.IsActive());
    TweenLocalMoveY(t, 2, 1).SetEase(Ease::Linear);
    // Calls through the stale handle must leave the new tween alone, so it still reaches 2 after
    // its full second.
    old.Kill();
    old.OnComplete([] { FAIL() << "set through a stale handle"; });
    old.Pause();
    Frames(4);
    EXPECT_EQ(Y(), 2.0f);
}

TEST_F(TweenTest, KillTweensOfATargetKillsItsTweensAndTheSequencesHoldingThem) {
    GameObject* other = world.CreateGameObject("other");
    auto* h = other->AddComponent<Holder>();
    Tween a = TweenLocalMoveY(t, 1, 1);
    Tween b = TweenLocalScale(t, 2.0f, 1);
    TweenSequence s = TweenSequence::Create();
    // The nested tween is still waiting behind the interval, yet it already ties the sequence to
    // the transform.
    s.AppendInterval(0.5f).Append(TweenLocalMoveY(t, 3, 1));
    // SetTarget ties a tween that has only a getter and a setter to an object, so it can be found
    // by that target.
    Tween linked = TweenTo([] { return 0.0f; }, [](float) {}, 1, 1).SetTarget(t);
    Tween kept = TweenFloat(
        h, [h] { return h->alpha; }, [h](float v) { h->alpha = v; }, 1, 1);
    // Two plain tweens, the sequence counted once, and the linked tween.
    EXPECT_EQ(TweenManager::KillTweensOf(t), 4);
    EXPECT_FALSE(a.IsActive() || b.IsActive() || s.IsActive() || linked.IsActive());
    EXPECT_TRUE(kept.IsActive());
    EXPECT_EQ(TweenManager::KillTweensOf(t), 0);
    // Completing while killing by target sets the end value, as Kill(true) does on a handle.
    EXPECT_EQ(TweenManager::KillTweensOf(h, true), 1);
    EXPECT_EQ(h->alpha, 1.0f);
    EXPECT_EQ(TweenManager::KillTweensOf(nullptr), 0);
}

TEST_F(TweenTest, KillAllWithAndWithoutCompleting) {
    int done = 0;
    TweenLocalMoveY(t, 1, 1).OnComplete([&] { ++done; });
    TweenDelayedCall(1, [&] { ++done; });
    // The delayed call counts as a tween, so completing it runs its function.
    EXPECT_EQ(TweenManager::KillAll(true), 2);
    EXPECT_EQ(done, 2);
    TweenLocalMoveY(t, 5, 1).OnComplete([&] { ++done; });
    EXPECT_EQ(TweenManager::KillAll(), 1);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(TweenManager::ActiveTweenCount(), 0);
}

TEST_F(TweenTest, ADestroyedTargetEndsItsTweenSilently) {
    auto* h = box->AddComponent<Holder>();
    int done = 0;
    Tween move = TweenLocalMoveY(t, 1, 1).OnComplete([&] { ++done; });
    Tween fade = TweenFloat(
                     h, [h] { return h->alpha; },
                     [h](float v) {
                         h->alpha = v;
                         ++h->sets;
                     },
                     1, 1)
                     .OnComplete([&] { ++done; });
    GameObject* linkedOwner = world.CreateGameObject("linked");
    float value = 0;
    // The value itself is a local; the tween ends with linkedOwner only because of SetTarget.
    Tween linked = TweenTo([&] { return value; }, [&](float v) { value = v; }, 1, 1).SetTarget(linkedOwner);
    Tween waiting = TweenLocalScale(t, 2.0f, 1).SetDelay(1).OnComplete([&] { ++done; });
    Frames(1);
    world.Destroy(box);
    world.Destroy(linkedOwner);
    Frames(1); // destroyed at the end of this frame, after the tweens moved
    // Taken after the last frame in which the target still existed; a later change would mean that
    // the tween had gone on.
    const float valueAtDestroy = value;
    // Brings the total to 1.75 s, beyond the one-second length of the running tweens, so a
    // completion would have been counted.
    Frames(5);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(fade.IsActive());
    EXPECT_FALSE(linked.IsActive());
    EXPECT_FALSE(waiting.IsActive()) << "ended while it waited, without reading its start";
    EXPECT_EQ(done, 0);
    EXPECT_EQ(value, valueAtDestroy);
    EXPECT_EQ(TweenManager::ActiveTweenCount(), 0);
}

TEST_F(TweenTest, ACompletionCallbackMayStartTheNextTween) {
    // The press of a button: down, held on real time, back up.
    t->SetLocalPosition({0, 1, 0});
    bool animating = true;
    long long releasedAt = -1;
    TweenLocalMoveY(t, 0.9f, 0.25f).OnComplete([&] {
        // Started from a completion callback in frame 1, the delay runs through frames 2 and 3,
        // and the way back up takes frames 4 and 5.
        TweenDelayedCall(0.5f, [&] {
            TweenLocalMoveY(t, 1, 0.5f).SetEase(Ease::OutCubic).OnComplete([&] {
                animating = false;
                releasedAt = Time::FrameCount();
            });
        });
    });
    Frames(1);
    EXPECT_FLOAT_EQ(Y(), 0.9f);
    Frames(2);
    EXPECT_FLOAT_EQ(Y(), 0.9f) << "held";
    Frames(1);
    EXPECT_GT(Y(), 0.9f);
    EXPECT_TRUE(animating);
    Frames(1);
    EXPECT_EQ(Y(), 1.0f);
    EXPECT_FALSE(animating);
    EXPECT_EQ(releasedAt, 5) << "0.25 + 0.5 + 0.5 s";
}

TEST_F(TweenTest, ACallbackMayKillOthersAndItself) {
    GameObject* other = world.CreateGameObject("other");
    GameObject* last = world.CreateGameObject("last");
    // Created first, so it is updated before the tween whose callback kills it. Its ten seconds
    // would keep it active at the end of the test if the kill failed.
    Tween earlier = TweenLocalMoveY(last->transform(), 5, 10);
    // Declared ahead of the callback, which captures it by reference and sees the handle assigned
    // below.
    Tween later;
    int laterDone = 0, selfDone = 0;
    TweenLocalMoveY(t, 1, 0.25f).OnComplete([&] {
        later.Kill();
        earlier.Kill(); // one that already had its turn this frame
    });
    later = TweenLocalMoveY(other->transform(), 1, 1).OnComplete([&] { ++laterDone; });
    Tween self;
    // The callback reads self when a frame runs, and by then the assignment has been made.
    self = TweenLocalScale(t, 2.0f, 1).OnUpdate([&] { self.Kill(); }).OnComplete([&] { ++selfDone; });
    float lastScale = 1;
    TweenTo([&] { return lastScale; }, [&](float v) { lastScale = v; }, 2, 1);
    Frames(1);
    EXPECT_EQ(other->transform()->LocalPosition().y, 0.0f) << "killed before its turn in the same frame";
    EXPECT_FALSE(self.IsActive());
    EXPECT_GT(lastScale, 1.0f) << "the kills must not make the frame skip the tweens after them";
    Frames(4);
    EXPECT_EQ(laterDone + selfDone, 0);
    EXPECT_EQ(TweenManager::ActiveTweenCount(), 0);
}

TEST_F(TweenTest, KillingFromACallbackNeitherSkipsNorRepeatsTheTweensAfterIt) {
    float victim = 0, c1 = 0, c2 = 0;
    auto value = [](float& v) {
        return TweenTo([&v] { return v; }, [&v](float x) { v = x; }, 1, 1).SetEase(Ease::Linear);
    };
    // Created first, so it has already moved in frame 1 when the next tween kills it; hence it
    // stays at 0.25.
    Tween first = value(victim);
    TweenLocalMoveY(t, 1, 1).OnUpdate([&] { first.Kill(); }); // stays alive, kills every frame
    value(c1);
    value(c2);
    Frames(1);
    // A skipped tween would still be at 0, and one updated twice would be at 0.5.
    EXPECT_FLOAT_EQ(c1, 0.25f);
    EXPECT_FLOAT_EQ(c2, 0.25f);
    Frames(1);
    EXPECT_FLOAT_EQ(c1, 0.5f);
    EXPECT_FLOAT_EQ(c2, 0.5f);
    EXPECT_FLOAT_EQ(victim, 0.25f);
}

TEST_F(TweenTest, InsideItsOwnCompletionATweenIsAlreadyInactive) {
    Tween move;
    // Starts as true so that the check fails unless the callback has stored false.
    bool activeInside = true;
    int done = 0;
    move = TweenLocalMoveY(t, 1, 0.25f).OnComplete([&] {
        activeInside = move.IsActive();
        ++done;
        // The tween is already inactive at this point, so completing it from its own callback does
        // not call back again.
        move.Kill(true); // no second completion
    });
    Frames(2);
    EXPECT_FALSE(activeInside);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, ThrowingCallbacksAreLoggedAndThrowingSettersEndTheirTween) {
    LogCapture capture;
    int updates = 0;
    Tween noisy = TweenLocalMoveY(t, 1, 1)
                      .OnUpdate([&] {
                          ++updates;
                          throw std::runtime_error("update boom");
                      })
                      .OnComplete([] { throw std::runtime_error("complete boom"); });
    // Without a working setter the tween cannot go on, so this exception ends it, unlike one
    // thrown from OnUpdate.
    Tween broken = TweenTo([] { return 0.0f; }, [](float) { throw std::runtime_error("setter boom"); }, 1, 1);
    Frames(4);
    // All four frames still call OnUpdate, and the move reaches its end in spite of the
    // exceptions.
    EXPECT_EQ(updates, 4) << "a throwing OnUpdate ends that call only";
    EXPECT_EQ(Y(), 1.0f);
    EXPECT_FALSE(noisy.IsActive());
    EXPECT_FALSE(broken.IsActive());
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "update boom"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "complete boom"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "setter boom"));
}

TEST_F(TweenTest, BadArgumentsAreReportedAndGiveAnInactiveHandle) {
    LogCapture capture;
    // Creation with bad arguments logs an error and still returns a handle, so callers can chain
    // or query it.
    Tween none = TweenLocalMove(nullptr, {1, 1, 1}, 1);
    Tween noSetter = TweenFloat(
        nullptr, [] { return 0.0f; }, nullptr, 1, 1);
    EXPECT_FALSE(none.IsActive());
    EXPECT_FALSE(noSetter.IsActive());
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "TweenLocalMove: no transform"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "TweenFloat: a getter and a setter"));
    // A negative duration is an instant tween.
    TweenLocalMoveY(t, 4, -1);
    Frames(1);
    EXPECT_EQ(Y(), 4.0f);
}

TEST_F(TweenTest, ResettingClassWideStateKillsEverythingAndRestoresTheDefaults) {
    TweenManager::SetDefaultEase(Ease::InBack);
    int done = 0;
    Tween move = TweenLocalMoveY(t, 1, 1).OnComplete([&] { ++done; });
    // The tweens are dropped without completing, so done stays 0, and the default ease set above
    // goes back to out-quad.
    StaticRegistry::ResetAll();
    EXPECT_FALSE(move.IsActive());
    EXPECT_EQ(TweenManager::ActiveTweenCount(), 0);
    EXPECT_EQ(TweenManager::DefaultEase(), Ease::OutQuad);
    // The next tween attaches to the world again.
    TweenLocalMoveY(t, 1, 0.25f);
    Frames(1);
    EXPECT_EQ(Y(), 1.0f);
    EXPECT_EQ(done, 0);
}

TEST(TweenWorldTest, ANewWorldInTheOldOnesPlaceIsAttachedAgain) {
    for (int round = 0; round < 2; ++round) {
        // The first world is destroyed at the end of its round, and the second may be given the
        // same address. An address alone therefore cannot tell whether a world is already
        // attached.
        auto world = std::make_unique<World>();
        Transform* box = world->CreateGameObject("box")->transform();
        TweenLocalMoveY(box, 1, 0.25f);
        world->Step(0.25f);
        EXPECT_EQ(box->LocalPosition().y, 1.0f) << "round " << round;
    }
}

TEST(TweenWorldTest, ManualUpdatesAdvanceTweensWithoutAWorld) {
    float v = 0;
    Tween tw = TweenTo([&] { return v; }, [&](float x) { v = x; }, 1, 1).SetEase(Ease::Linear);
    // Both time arguments are 0.5, so the result does not depend on which clock the tween follows.
    TweenManager::Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(v, 0.5f);
    TweenManager::Update(0.5f, 0.5f);
    EXPECT_EQ(v, 1.0f);
    EXPECT_FALSE(tw.IsActive());
}

} // namespace
