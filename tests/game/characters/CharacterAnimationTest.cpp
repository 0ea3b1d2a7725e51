// The kit's animations on a built character: walks swing legs and arms and keep a foot on the
// ground, idles barely move the legs, the elderly walk is shorter, slower and stooped, a paused
// game holds the pose, cross-fades blend, the skin follows the joints, and nothing draws random
// numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "game/characters/CharacterAnimations.h"
#include "game/characters/CharacterBuilder.h"
#include "engine/anim/SkinDeformer.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/SkinnedMeshRenderer.h"

using namespace engine;
using namespace CharacterKit;
namespace CA = CharacterKit::CharacterAnimations;

namespace {

const CharacterMeshes& Meshes() {
    static const CharacterMeshes m = GenerateCharacter({"Male0", false, 1.78f, 1.0f, 0});
    return m;
}

// The angle in degrees of a joint from its rest pose.
float Bend(const CharacterParts& p, HumanJoint j) {
    return Quaternion::Angle(Quaternion::Identity(), p.Joint(j)->LocalRotation());
}

// How far a joint leans its top forward, in degrees (a twist does not count).
float Lean(const CharacterParts& p, HumanJoint j) {
    return std::asin(Mathf::Clamp((p.Joint(j)->LocalRotation() * Vector3::Up()).z, -1.0f, 1.0f)) *
           Mathf::RAD2DEG;
}

class CharacterAnimationTest : public ::testing::Test {
protected:
    World world;
    CharacterParts parts;

    void SetUp() override {
        GameObject* model = world.CreateGameObject("model");
        parts = BuildCharacter(*model, Meshes(), CharacterMaterials::Create(nullptr, nullptr),
                               CharacterPalette::Default());
        parts.animator->SetEnabled(true);
    }
    void TearDown() override { Time::SetTimeScale(1); }

    struct Range {
        float hip = 0, knee = 0, shoulder = 0, spine = 0, pelvisRise = -1e9f, pelvisDrop = 1e9f;
    };
    // Plays `state` for `seconds` at 60 frames a second and records the largest bends seen.
    Range Watch(const char* state, float seconds) {
        parts.animator->Play(state);
        Range r;
        for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
            world.Step(1.0f / 60);
            r.hip = std::max({r.hip, Bend(parts, HumanJoint::HipL), Bend(parts, HumanJoint::HipR)});
            r.knee = std::max({r.knee, Bend(parts, HumanJoint::KneeL), Bend(parts, HumanJoint::KneeR)});
            r.shoulder = std::max(r.shoulder, Bend(parts, HumanJoint::ShoulderL));
            r.spine = std::max(r.spine, Lean(parts, HumanJoint::Spine));
            const float y = parts.Joint(HumanJoint::Pelvis)->LocalPosition().y;
            r.pelvisRise = std::max(r.pelvisRise, y);
            r.pelvisDrop = std::min(r.pelvisDrop, y);
        }
        return r;
    }
};

TEST_F(CharacterAnimationTest, WalksSwingTheLegsAndIdlesBarelyMoveThem) {
    struct Case {
        const char* state;
        bool walk;
    };
    for (const Case& c :
         {Case{CA::MALE_WALK, true}, Case{CA::FEMALE_WALK, true}, Case{CA::OLD_WALK, true},
          Case{CA::MALE_IDLE, false}, Case{CA::FEMALE_IDLE, false}, Case{CA::OLD_IDLE, false}}) {
        SCOPED_TRACE(c.state);
        Range r = Watch(c.state, 2.0f);
        if (c.walk) {
            EXPECT_GT(r.hip, 12.0f);
            EXPECT_GT(r.knee, 15.0f);
            EXPECT_GT(r.shoulder, 6.0f);
        } else {
            EXPECT_LT(r.hip, 3.0f);
            EXPECT_LT(r.pelvisRise - r.pelvisDrop, 0.01f);
        }
    }
}

TEST_F(CharacterAnimationTest, ArmsSwingAgainstTheLegsAndAFootStaysOnTheGround) {
    parts.animator->Play(CA::MALE_WALK);
    const AnimationClip* clip = parts.animator->FindClip(CA::MALE_WALK);
    ASSERT_TRUE(clip);
    // A quarter cycle in: the left leg forward, the left arm back.
    for (int f = 0; f < static_cast<int>(clip->cycle * 0.25f * 60); ++f)
        world.Step(1.0f / 60);
    Transform* root = parts.model->transform();
    const Vector3 forward = Vector3::Forward();
    const Vector3 kneeL = root->InverseTransformPoint(parts.Joint(HumanJoint::KneeL)->Position());
    const Vector3 hipL = root->InverseTransformPoint(parts.Joint(HumanJoint::HipL)->Position());
    const Vector3 elbowL = root->InverseTransformPoint(parts.Joint(HumanJoint::ElbowL)->Position());
    const Vector3 shoulderL = root->InverseTransformPoint(parts.Joint(HumanJoint::ShoulderL)->Position());
    EXPECT_GT(Vector3::Dot(kneeL - hipL, forward), 0.08f);
    EXPECT_LT(Vector3::Dot(elbowL - shoulderL, forward), -0.04f);

    // Over a whole cycle the lower shoe touches the ground and never sinks far into it.
    float lowest = 1e9f, highestLow = -1e9f;
    for (int f = 0; f < 60; ++f) {
        world.Step(1.0f / 60);
        float low = 1e9f;
        for (int i = 0; i < 2; ++i) {
            const Mesh& shoe = *(i == 0 ? Meshes().shoeL : Meshes().shoeR).mesh;
            for (const Vector3& v : shoe.vertices)
                low = std::min(low, parts.feet[static_cast<size_t>(i)]->TransformPoint(v).y);
        }
        lowest = std::min(lowest, low);
        highestLow = std::max(highestLow, low);
    }
    EXPECT_GT(lowest, -0.03f);
    EXPECT_LT(highestLow, 0.03f);
}

TEST_F(CharacterAnimationTest, TheElderlyWalkIsShorterSlowerAndStooped) {
    const AnimationClip* adult = parts.animator->FindClip(CA::MALE_WALK);
    const AnimationClip* old = parts.animator->FindClip(CA::OLD_WALK);
    ASSERT_TRUE(adult && old);
    EXPECT_GT(old->cycle, adult->cycle);
    Range a = Watch(CA::MALE_WALK, 2.0f);
    Range o = Watch(CA::OLD_WALK, 2.0f);
    EXPECT_LT(o.hip, a.hip * 0.75f);
    EXPECT_GT(o.spine, 10.0f);
    EXPECT_LT(a.spine, 8.0f);
    // Stooped at rest too.
    Range idle = Watch(CA::OLD_IDLE, 1.0f);
    EXPECT_GT(idle.spine, 10.0f);
}

TEST_F(CharacterAnimationTest, ATimeScaleOfZeroHoldsThePoseAndTheSkin) {
    parts.animator->Play(CA::FEMALE_WALK);
    for (int f = 0; f < 20; ++f)
        world.Step(1.0f / 60);
    SkinDeformer* legs = parts.legs->GetComponent<SkinDeformer>();
    legs->Deform();
    const Quaternion hip = parts.Joint(HumanJoint::HipL)->LocalRotation();
    const Vector3 pelvis = parts.Joint(HumanJoint::Pelvis)->LocalPosition();
    const float stateTime = parts.animator->StateTime();
    Time::SetTimeScale(0);
    for (int f = 0; f < 30; ++f)
        world.Step(1.0f / 60);
    EXPECT_EQ(parts.Joint(HumanJoint::HipL)->LocalRotation(), hip);
    EXPECT_EQ(parts.Joint(HumanJoint::Pelvis)->LocalPosition(), pelvis);
    EXPECT_EQ(parts.animator->StateTime(), stateTime);
    EXPECT_FALSE(legs->Deform()); // nothing moved: no rewrite
    Time::SetTimeScale(1);
    world.Step(1.0f / 60);
    EXPECT_NE(parts.Joint(HumanJoint::HipL)->LocalRotation(), hip);
    EXPECT_TRUE(legs->Deform());
}

TEST_F(CharacterAnimationTest, ACrossFadeBlendsFromTheWalkIntoTheIdle) {
    parts.animator->Play(CA::MALE_WALK);
    const AnimationClip* walk = parts.animator->FindClip(CA::MALE_WALK);
    // At a quarter cycle the thighs are furthest apart.
    for (int f = 0; f < static_cast<int>(walk->cycle * 0.25f * 60); ++f)
        world.Step(1.0f / 60);
    const float walking = Bend(parts, HumanJoint::HipL);
    parts.animator->CrossFade(CA::MALE_IDLE, 0.5f);
    EXPECT_EQ(parts.animator->CurrentState(), CA::MALE_IDLE);
    world.Step(0.1f);
    // A fifth of the way: mostly the walk (still swinging on), a little of the idle.
    const float early = Bend(parts, HumanJoint::HipL);
    EXPECT_LT(early, walking);
    EXPECT_GT(early, 10.0f);
    world.Step(0.3f);
    EXPECT_LT(Bend(parts, HumanJoint::HipL), early);
    world.Step(0.2f);
    EXPECT_LT(Bend(parts, HumanJoint::HipL), 3.0f);
}

TEST_F(CharacterAnimationTest, TheSkinFollowsTheJoints) {
    parts.animator->Play(CA::MALE_WALK);
    const AnimationClip* walk = parts.animator->FindClip(CA::MALE_WALK);
    for (int f = 0; f < static_cast<int>(walk->cycle * 0.25f * 60); ++f)
        world.Step(1.0f / 60);
    SkinDeformer* legs = parts.legs->GetComponent<SkinDeformer>();
    ASSERT_TRUE(legs->Deform());
    const Mesh& bent = *parts.legs->sharedMesh;
    const Mesh& rest = *Meshes().legs.mesh;
    // A vertex near the left ankle moved forward with the swing; all normals stay unit length.
    size_t ankle = 0;
    for (size_t i = 0; i < rest.vertices.size(); ++i)
        if (rest.vertices[i].x < 0 && rest.vertices[i].y < rest.vertices[ankle].y) ankle = i;
    EXPECT_GT(bent.vertices[ankle].z - rest.vertices[ankle].z, 0.1f);
    for (const Vector3& n : bent.normals)
        ASSERT_NEAR(n.Magnitude(), 1.0f, 1e-3f);
    // The skin point stays where the knee joint takes it: the knee's offset is kept.
    const Vector3 restOffset = rest.vertices[ankle] - Meshes().Joint(HumanJoint::KneeL);
    const Transform* knee = parts.Joint(HumanJoint::KneeL);
    const Vector3 expected =
        parts.model->transform()->InverseTransformPoint(knee->TransformPoint(restOffset));
    EXPECT_LT(Vector3::Distance(bent.vertices[ankle], expected), 1e-3f);
}

// Parts bind one after another to the same joints, and a bind takes again the inverses of the one
// before where a joint stands as it did: a joint that moved in between must be worked out afresh.
TEST_F(CharacterAnimationTest, APartBoundInANewPoseTakesThatPoseAsItsRest) {
    SkinDeformer* legs = parts.legs->GetComponent<SkinDeformer>();
    legs->Bind(Meshes().legs.mesh, Meshes().legs.weights); // the rest pose, as the builder bound it
    parts.Joint(HumanJoint::KneeL)->SetLocalRotation(Quaternion::Euler(40, 0, 0));
    legs->Bind(Meshes().legs.mesh, Meshes().legs.weights);
    EXPECT_FALSE(legs->Deform()) << "bound where it stands: nothing to bend";
    EXPECT_FALSE(legs->OwnsMesh());
    parts.Joint(HumanJoint::KneeL)->SetLocalRotation(Quaternion::Identity());
    EXPECT_TRUE(legs->Deform()) << "the knee left the pose it was bound in";
}

TEST_F(CharacterAnimationTest, AnimatingDrawsNoRandomNumbers) {
    Random::InitState(99);
    for (const char* s : CA::ALL) {
        parts.animator->CrossFade(s, 0.2f);
        for (int f = 0; f < 30; ++f)
            world.Step(1.0f / 60);
        parts.legs->GetComponent<SkinDeformer>()->Deform();
    }
    const uint32_t after = Random::NextU32();
    Random::InitState(99);
    EXPECT_EQ(after, Random::NextU32());
}

// Characters on the same clip share the poses it has worked out; what they get must be what the clip
// gives when worked out afresh, bit for bit, whatever a copy changed and whatever its legs measure.
TEST(AnimationClipMemoTest, ASharedPoseIsTheFreshPoseForEveryCopyTimeAndLegLength) {
    auto fresh = [](AnimationClip clip, float time, float thigh, float shin) {
        clip.memo.reset();
        return clip.Evaluate(time, thigh, shin);
    };
    auto same = [](const HumanPose& a, const HumanPose& b) {
        return std::memcmp(a.rotations.data(), b.rotations.data(), sizeof a.rotations) == 0 &&
               std::memcmp(&a.pelvisOffset, &b.pelvisOffset, sizeof a.pelvisOffset) == 0;
    };
    const AnimationClip walk = CA::DefaultCharacterClips()[1];
    ASSERT_EQ(walk.name, CA::MALE_WALK);
    const float t = 0.35f;
    struct Case {
        const char* what;
        void (*change)(AnimationClip&);
        float time, thigh, shin;
        bool asBefore; // the same pose as the first copy's
    };
    const Case cases[] = {
        {"another copy, same moment", [](AnimationClip&) {}, t, 0.43f, 0.43f, true},
        {"a copy with a wider swing", [](AnimationClip& c) { c.legSwing = 40; }, t, 0.43f, 0.43f, false},
        {"a copy stooping more", [](AnimationClip& c) { c.stoop = 9; }, t, 0.43f, 0.43f, false},
        {"longer legs", [](AnimationClip&) {}, t, 0.5f, 0.47f, false},
        {"the next float of time", [](AnimationClip&) {}, std::nextafter(t, 1.0f), 0.43f, 0.43f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnimationClip first = walk, second = walk;
        const HumanPose before = first.Evaluate(t, 0.43f, 0.43f); // in the memo now
        c.change(second);
        const HumanPose got = second.Evaluate(c.time, c.thigh, c.shin);
        EXPECT_TRUE(same(got, fresh(second, c.time, c.thigh, c.shin)));
        EXPECT_EQ(same(got, before), c.asBefore);
        EXPECT_TRUE(same(first.Evaluate(t, 0.43f, 0.43f), before)); // unchanged by the copy
    }
}

} // namespace
