// Sequences: where appended, joined, inserted and prepended items fall on the timeline, the order
// of their callbacks, completing and killing a sequence, and a nested tween whose target goes.
#include "TweenTestSupport.h"

using namespace engine;
using tweentest::Notes;
using tweentest::TweenFixture;

namespace {

// Checks sequences against a timeline sampled in frames of 0.25 s unless a test passes another
// length. Callbacks made by Note() append their names to a shared log, so the log shows both what
// ran and in which order. Build() supplies a two-second sequence that several tests play, complete
// or kill at different moments. Other tests build their own sequences to check placement, nesting,
// ownership and changes made from callbacks. Items have to be added before the sequence's first
// frame, because a started sequence refuses them.
class TweenSequenceTest : public TweenFixture {
protected:
    float x = 0; // a plain value beside the box's height and scale

    // A (height 0 -> 1, 1 s) with B (x 0 -> 1, 0.5 s) joined, 0.5 s interval, callback cb1, then C
    // (scale 1 -> 2, 0.5 s), callback cb2. Linear, so the values read as times.
    TweenSequence Build() {
        TweenSequence s = TweenSequence::Create();
        // A fills 0 to 1 s and B 0 to 0.5 s. The interval counts from the end of A, the longer of
        // the two, so cb1 falls at 1.5 s, and C ends at 2 s together with cb2 and done.
        s.Append(TweenLocalMoveY(t, 1, 1).SetEase(Ease::Linear).OnComplete(Note("A")))
            .Join(TweenTo([this] { return x; }, [this](float v) { x = v; }, 1, 0.5f)
                      .SetEase(Ease::Linear)
                      .OnComplete(Note("B")))
            .AppendInterval(0.5f)
            .AppendCallback(Note("cb1"))
            .Append(TweenLocalScale(t, 2.0f, 0.5f).SetEase(Ease::Linear).OnComplete(Note("C")))
            .AppendCallback(Note("cb2"))
            .OnComplete(Note("done"));
        return s;
    }
};

TEST_F(TweenSequenceTest, AppendJoinIntervalAndCallbacksFollowTheTimeline) {
    TweenSequence s = Build();
    struct Checkpoint {
        float a, b, c;
        Notes log;
    };
    // Row i holds the state after (i + 1) * 0.25 s. B is logged before A although it was added
    // later, because it ends first.
    const Checkpoint table[] = {
        {0.25f, 0.5f, 1, {}},
        {0.5f, 1, 1, {"B"}},
        {0.75f, 1, 1, {"B"}},
        {1, 1, 1, {"B", "A"}},
        {1, 1, 1, {"B", "A"}},                            // 1.25 s: the interval
        {1, 1, 1, {"B", "A", "cb1"}},                     // 1.5 s: C starts from scale 1
        {1, 1, 1.5f, {"B", "A", "cb1"}},                  //
        {1, 1, 2, {"B", "A", "cb1", "C", "cb2", "done"}}, // 2 s
        {1, 1, 2, {"B", "A", "cb1", "C", "cb2", "done"}}, // and nothing more
    };
    for (size_t i = 0; i < std::size(table); ++i) {
        SCOPED_TRACE(testing::Message() << "after " << (i + 1) * 0.25 << " s");
        Frames(1);
        EXPECT_FLOAT_EQ(Y(), table[i].a);
        EXPECT_FLOAT_EQ(x, table[i].b);
        EXPECT_FLOAT_EQ(t->LocalScale().x, table[i].c);
        EXPECT_EQ(log, table[i].log);
    }
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenSequenceTest, OneLongFrameRunsEverythingDueInTimelineOrder) {
    Build().SetUpdate(true); // real time is not clamped per frame
    // One frame of 5 s covers the whole two-second timeline, so C must still start after A and cb1
    // within that frame.
    Frames(1, 5.0f);
    EXPECT_EQ(log, (Notes{"B", "A", "cb1", "C", "cb2", "done"}));
    EXPECT_EQ(Y(), 1.0f);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(t->LocalScale(), (Vector3{2, 2, 2}));
}

TEST_F(TweenSequenceTest, CompletingMidwayRunsWhatWasStillDueInOrder) {
    TweenSequence s = Build();
    Frames(3);
    // At 0.75 s B has already reported. Complete() runs the remaining steps before it returns,
    // without another frame, and does not report B again.
    s.Complete();
    EXPECT_EQ(log, (Notes{"B", "A", "cb1", "C", "cb2", "done"}));
    EXPECT_EQ(t->LocalScale(), (Vector3{2, 2, 2}));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenSequenceTest, KillingStopsEverythingWhereItIs) {
    TweenSequence s = Build();
    Frames(3);
    s.Kill();
    // Two more seconds would carry the sequence past its end if anything in it were still running.
    Frames(8);
    EXPECT_EQ(log, (Notes{"B"}));
    // A stopped three quarters of the way through its second, and C had not begun.
    EXPECT_FLOAT_EQ(Y(), 0.75f);
    EXPECT_EQ(t->LocalScale(), (Vector3{1, 1, 1}));
}

TEST_F(TweenSequenceTest, ADayTitleFadesAndSlidesThenHoldsBeforeItsEndStep) {
    // The opening title: a fade with a shorter slide starting together, a one-second hold, then the
    // end step, all started from a component's Update at 60 frames a second.
    struct Title : Component {
        float alpha = 0;
        float y = -40;
        // -1 means that the end step has not run yet.
        long long endFrame = -1;
        bool shown = false;

    protected:
        void Update() override {
            // Update runs on every frame, and without this guard each one would start another
            // sequence on the same fields.
            if (shown) return;
            shown = true;
            TweenSequence s = TweenSequence::Create();
            s.Append(TweenFloat(
                         this, [this] { return alpha; }, [this](float a) { alpha = a; }, 1, 1.5f))
                .Join(TweenFloat(
                    this, [this] { return y; }, [this](float v) { y = v; }, 0, 0.5f))
                .AppendInterval(1)
                .AppendCallback([this] { endFrame = Time::FrameCount(); });
        }
    };
    auto* title = box->AddComponent<Title>();
    // The sequence starts during this frame's Update, so its time counts from frame 2.
    Frames(1, 1.0f / 60); // frame 1 shows the title
    Frames(30, 1.0f / 60);
    EXPECT_EQ(title->y, 0.0f) << "the slide is over after 0.5 s";
    EXPECT_LT(title->alpha, 1.0f);
    Frames(60, 1.0f / 60);
    // 30 + 60 frames make 1.5 s, the full length of the fade.
    EXPECT_EQ(title->alpha, 1.0f);
    // Leaves the count at frame 150, one short of the end step.
    Frames(59, 1.0f / 60);
    EXPECT_EQ(title->endFrame, -1);
    Frames(1, 1.0f / 60);
    // 1.5 s of fade and 1 s of hold are 150 frames, counted from frame 1.
    EXPECT_EQ(title->endFrame, 151) << "2.5 s after the frame that showed it";
}

TEST_F(TweenSequenceTest, APopReadsEachStepsStartWhenThatStepBegins) {
    t->SetLocalScale({0, 0, 0});
    TweenSequence pop = TweenSequence::Create();
    // The second tween must start from the 1.25 left by the first. Had it read its start while the
    // sequence was being built, it would grow from 0 instead.
    pop.Append(TweenLocalScale(t, 1.25f, 0.25f)).Append(TweenLocalScale(t, 1.0f, 0.5f));
    Frames(1);
    EXPECT_EQ(t->LocalScale().x, 1.25f);
    Frames(1);
    // Out-quad, half way from 1.25 to 1.
    EXPECT_FLOAT_EQ(t->LocalScale().x, 1.25f + (1.0f - 1.25f) * 0.75f);
    Frames(1);
    EXPECT_EQ(t->LocalScale().x, 1.0f);
    EXPECT_FALSE(pop.IsActive());
}

TEST_F(TweenSequenceTest, InsertAndPrependPlaceTweensByTime) {
    TweenSequence s = TweenSequence::Create();
    // The order of these calls matters: the two prepends move what is already there by 0.5 + 0.25
    // s, so x goes from 0.5 to 1.25 s. The callback is inserted afterwards and stays at 1 s.
    s.Append(TweenLocalMoveY(t, 1, 1).SetEase(Ease::Linear))
        .Insert(0.5f,
                TweenTo([this] { return x; }, [this](float v) { x = v; }, 1, 0.5f).SetEase(Ease::Linear))
        .Prepend(TweenLocalScale(t, 3.0f, 0.5f).SetEase(Ease::Linear))
        .PrependInterval(0.25f)
        .InsertCallback(1.0f, Note("at 1"))
        .OnComplete(Note("done"));
    // Timeline: 0.25 wait, scale 0.25-0.75, height 0.75-1.75, x 1.25-1.75, callback at 1.
    struct Checkpoint {
        float scale, y, x;
        size_t notes;
    };
    // Columns are scale, height, x and the number of notes. The last row is 1.75 s, where height
    // and x end together and done is logged.
    const Checkpoint table[] = {
        {1, 0, 0, 0},    {2, 0, 0, 0},        {3, 0, 0, 0}, {3, 0.25f, 0, 1},
        {3, 0.5f, 0, 1}, {3, 0.75f, 0.5f, 1}, {3, 1, 1, 2},
    };
    for (size_t i = 0; i < std::size(table); ++i) {
        SCOPED_TRACE(testing::Message() << "after " << (i + 1) * 0.25 << " s");
        Frames(1);
        EXPECT_FLOAT_EQ(t->LocalScale().x, table[i].scale);
        EXPECT_FLOAT_EQ(Y(), table[i].y);
        EXPECT_FLOAT_EQ(x, table[i].x);
        EXPECT_EQ(log.size(), table[i].notes);
    }
    EXPECT_EQ(log, (Notes{"at 1", "done"}));
}

TEST_F(TweenSequenceTest, SequencesNestAndDelaysShiftTheirItems) {
    TweenSequence inner = TweenSequence::Create();
    inner.Append(TweenLocalMoveY(t, 1, 0.5f).SetEase(Ease::Linear)).AppendCallback(Note("inner"));
    TweenSequence outer = TweenSequence::Create();
    // The two delays add up: scaling runs from 0.5 to 0.75 s, and the inner sequence from 0.75 to
    // 1.25 s.
    outer.Append(TweenLocalScale(t, 2.0f, 0.25f).SetDelay(0.25f).OnComplete(Note("scaled")))
        .Append(inner)
        .AppendCallback(Note("outer"))
        .SetDelay(0.25f);
    Frames(2);
    EXPECT_EQ(t->LocalScale().x, 1.0f) << "sequence delay, then the tween's own delay";
    Frames(1);
    EXPECT_EQ(log, (Notes{"scaled"}));
    Frames(1);
    EXPECT_FLOAT_EQ(Y(), 0.5f);
    // The handle of a nested sequence still reports its state while the outer one plays it.
    EXPECT_TRUE(inner.IsActive());
    Frames(1);
    // The inner callback and the outer one both fall due at 1.25 s, and the inner one must run
    // first.
    EXPECT_EQ(log, (Notes{"scaled", "inner", "outer"}));
    EXPECT_FALSE(inner.IsActive());
    EXPECT_FALSE(outer.IsActive());
}

TEST_F(TweenSequenceTest, ADestroyedTargetInsideEndsTheWholeSequenceSilently) {
    GameObject* tile = world.CreateGameObject("tile");
    TweenSequence s = TweenSequence::Create();
    s.Append(TweenLocalScale(t, 2.0f, 0.5f))
        .AppendCallback(Note("first"))
        .Append(TweenLocalScale(tile->transform(), 2.0f, 0.5f))
        .AppendCallback(Note("second"))
        .OnComplete(Note("done"));
    Frames(1);
    // The first step is still playing on a living target. The sequence ends when it comes to the
    // tile's step, so "first" is still logged.
    world.Destroy(tile);
    Frames(6);
    EXPECT_EQ(log, (Notes{"first"}));
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(TweenManager::ActiveTweenCount(), 0);
}

TEST_F(TweenSequenceTest, NestedTweensBelongToTheirSequence) {
    LogCapture capture;
    Tween step = TweenLocalMoveY(t, 1, 1).SetEase(Ease::Linear);
    TweenSequence s = TweenSequence::Create();
    s.Append(step);
    EXPECT_EQ(TweenManager::ActiveTweenCount(), 1) << "the tween is the sequence's now";
    // Kill and Pause on a nested tween have no effect, since its time is driven by the sequence;
    // the kill also logs a warning.
    step.Kill();
    step.Pause();
    EXPECT_TRUE(step.IsActive());
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "killed with its sequence"));
    Frames(2);
    EXPECT_FLOAT_EQ(Y(), 0.5f);
    EXPECT_TRUE(step.IsPlaying());
    s.Pause();
    // The nested tween reports the paused state of its sequence.
    EXPECT_FALSE(step.IsPlaying());
    s.Play();
    Frames(2);
    EXPECT_FALSE(step.IsActive()) << "its part of the sequence is over";
}

TEST_F(TweenSequenceTest, AStartedSequenceOrAStartedTweenCannotBeAddedTo) {
    LogCapture capture;
    Tween running = TweenLocalMoveY(t, 1, 1);
    TweenSequence s = TweenSequence::Create();
    s.AppendInterval(1);
    // One frame starts both the tween and the sequence, which is what makes the later additions
    // invalid.
    Frames(1);
    TweenSequence late = TweenSequence::Create();
    late.Append(running);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "must be new"));
    s.AppendCallback(Note("late"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "cannot change once it has started"));
    // Appending a sequence to itself must not upset the frames that follow.
    late.Append(late);
    Frames(4);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(Y(), 1.0f) << "the refused tween plays on its own";
}

TEST_F(TweenSequenceTest, ACallbackMayStartTweensAndCompleteItsOwnSequence) {
    TweenSequence s = TweenSequence::Create();
    // The tween is started during the first frame but gets its first time in the second. That is
    // why "started" is logged last, when its 0.25 s have passed.
    s.AppendCallback([this] { TweenLocalMoveY(t, 1, 0.25f).OnComplete(Note("started")); })
        .AppendInterval(1)
        .AppendCallback(Note("never twice"))
        .OnComplete(Note("done"));
    // Completes the sequence from inside its own callback at 0.5 s. What was due at 1 s runs at
    // once, and must not run again when the outer pass goes on.
    s.InsertCallback(0.5f, [&s] { s.Complete(); });
    Frames(2);
    // The sequence comes first in the frame: it completes, then the tween it started ends.
    EXPECT_EQ(log, (Notes{"never twice", "done", "started"}));
    Frames(4);
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(TweenSequenceTest, AnEmptySequenceCompletesOnItsFirstFrame) {
    TweenSequence s = TweenSequence::Create().OnComplete(Note("done"));
    // A sequence without items still waits for a frame before it completes.
    EXPECT_TRUE(s.IsActive());
    Frames(1);
    EXPECT_EQ(log, (Notes{"done"}));
}

} // namespace
