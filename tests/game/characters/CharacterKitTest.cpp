// The character kit's data side: the animator's states and fades, the animation player, and the
// model maker's parts, its fixed number of random draws, its tints by copy and its elderly look.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "engine/anim/AnimationPlayer.h"
#include "engine/anim/Animator.h"
#include "game/characters/CharacterAnimations.h"
#include "game/characters/ModelMaker.h"
#include "engine/core/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"

using namespace engine;
using namespace CharacterKit;

namespace {

// The animators in these tests are given no rig and no clips, so what is checked is the
// bookkeeping of state names and fade weights, not any pose.
class AnimTest : public ::testing::Test {
protected:
    World world;
};

TEST_F(AnimTest, PlaySwitchesAtOnceAndUnknownStatesChangeNothing) {
    auto* a = world.CreateGameObject("model")->AddComponent<Animator>();
    // The list is filled so that there is something for a name to be missing from. The cross-fade
    // test leaves it empty, and there any name is accepted.
    for (const char* s : CharacterAnimations::ALL)
        a->states.emplace_back(s);
    a->Play("MaleWalk");
    EXPECT_EQ(a->CurrentState(), "MaleWalk");
    // Full weight straight after the call, with no step of the world in between, is what separates
    // Play from a fade.
    EXPECT_FLOAT_EQ(a->Weight(), 1.0f);
    // The capture has to exist before the call that is expected to warn.
    LogCapture log;
    a->Play("Dance");
    EXPECT_EQ(a->CurrentState(), "MaleWalk");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Dance"));
}

TEST_F(AnimTest, CrossFadeBlendsOverItsDurationAndOnlyWhileEnabled) {
    auto* a = world.CreateGameObject("model")->AddComponent<Animator>();
    a->Play("Idle");
    world.Step(0.1f);
    a->CrossFade("Walk", 0.4f);
    EXPECT_EQ(a->CurrentState(), "Walk");
    EXPECT_EQ(a->PreviousState(), "Idle");
    world.Step(0.1f);
    // One step of 0.1 into a fade of 0.4 gives 0.1 / 0.4 = 0.25.
    EXPECT_NEAR(a->Weight(), 0.25f, 1e-5f);
    // A step taken while the animator is off must not count towards the fade, so the weight is
    // still 0.25 afterwards.
    a->SetEnabled(false);
    world.Step(0.1f);
    EXPECT_NEAR(a->Weight(), 0.25f, 1e-5f);
    a->SetEnabled(true);
    // Three more steps bring the fade to 0.4 of 0.4. Only then does the weight reach 1 and the
    // previous state get cleared.
    for (int i = 0; i < 3; ++i)
        world.Step(0.1f);
    EXPECT_FLOAT_EQ(a->Weight(), 1.0f);
    EXPECT_EQ(a->PreviousState(), "");
}

TEST_F(AnimTest, ThePlayerDrivesTheAnimatorOfItsModel) {
    GameObject* model = world.CreateGameObject("model");
    GameObject* rig = world.CreateGameObject("rig", model->transform());
    auto* animator = rig->AddComponent<Animator>();
    // The animator is off both when the player looks for it and when Play is called, so neither
    // the search nor the change of state may depend on it being enabled.
    animator->SetEnabled(false);
    auto* player = model->AddComponent<AnimationPlayer>(); // finds the animator below itself
    ASSERT_EQ(player->GetAnimator(), animator);
    player->Play(CharacterAnimations::OLD_IDLE);
    EXPECT_EQ(animator->CurrentState(), "OldIdle");
    player->GetAnimator()->SetEnabled(true);
    EXPECT_TRUE(animator->Enabled());
}

TEST(CharacterAnimations, SixDistinctNames) {
    std::vector<std::string> names(CharacterAnimations::ALL.begin(), CharacterAnimations::ALL.end());
    // Comparing the whole list fixes the count, the spelling and the order together.
    EXPECT_EQ(names, (std::vector<std::string>{"MaleIdle", "MaleWalk", "FemaleIdle", "FemaleWalk", "OldIdle",
                                               "OldWalk"}));
}

class ModelMakerTest : public ::testing::Test {
protected:
    // A model with `hairs` hair styles and `outfits` outfits under their roots, one tint target.
    ModelMaker* Make(int hairs, int outfits, int colorSets) {
        GameObject* go = world.CreateGameObject("model");
        auto* maker = go->AddComponent<ModelMaker>();
        GameObject* hairRoot = world.CreateGameObject("Hair", go->transform());
        for (int i = 0; i < hairs; ++i)
            world.CreateGameObject("hair" + std::to_string(i), hairRoot->transform());
        GameObject* outfitRoot = world.CreateGameObject("Outfit", go->transform());
        for (int i = 0; i < outfits; ++i)
            world.CreateGameObject("outfit" + std::to_string(i), outfitRoot->transform());
        maker->hairRoot = hairRoot;
        maker->outfitRoot = outfitRoot;
        // The grey hair hangs from the model and not from the hair root, otherwise Prepare would
        // collect it as one more style to draw.
        maker->elderlyHair = world.CreateGameObject("grey", go->transform());
        // The member follows the latest call: after a second Make it refers to the new model's
        // body.
        body = world.CreateGameObject("body", go->transform())->AddComponent<SkinnedMeshRenderer>();
        // Two slots on the one tint target let a test see that both materials are replaced by
        // copies, not just the first.
        body->SetSharedMaterials({shared, shared2});
        maker->tintTargets = {{body, "_BaseColor"}};
        // Each set holds one colour for the one tint target. The reds run 0.1, 0.2 and so on, so
        // the sets differ and none of them is black.
        for (int i = 0; i < colorSets; ++i)
            maker->colorSets.push_back(
                {"set" + std::to_string(i), {Color(0.1f * static_cast<float>(i + 1), 0, 0)}});
        maker->elderlyColors = {"old", {Color(0.7f, 0.7f, 0.7f)}};
        return maker;
    }
    // Gives the index of the single visible part, -1 when none is visible and -2 when several are:
    // with parts 0 and 2 of three active the count is 2 and the result -2. The -1 matches the
    // maker's own index for an empty list, so the two can be compared directly.
    static int ShownIndex(const std::vector<Ref<GameObject>>& parts) {
        int shown = -1, count = 0;
        for (size_t i = 0; i < parts.size(); ++i)
            if (parts[i]->ActiveSelf()) {
                shown = static_cast<int>(i);
                ++count;
            }
        return count == 1 ? shown : (count == 0 ? -1 : -2);
    }

    World world;
    MaterialPtr shared = Material::Create("Skin");
    MaterialPtr shared2 = Material::Create("Cloth");
    SkinnedMeshRenderer* body = nullptr;
};

TEST_F(ModelMakerTest, PrepareCollectsTheChildrenOfTheRootsAndHidesThem) {
    ModelMaker* m = Make(3, 2, 1);
    m->Prepare();
    ASSERT_EQ(m->hairStyles.size(), 3u);
    ASSERT_EQ(m->outfits.size(), 2u);
    EXPECT_EQ(ShownIndex(m->hairStyles), -1);
    EXPECT_EQ(ShownIndex(m->outfits), -1);
    // Hidden by Prepare too, although it is not a child of either root.
    EXPECT_FALSE(m->elderlyHair->ActiveSelf());
}

struct DrawCountCase {
    int hairs, outfits, colorSets;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe the parameter in its
// messages; without it the struct would be printed as raw bytes.
void PrintTo(const DrawCountCase& c, std::ostream* os) {
    *os << c.hairs << " hairs, " << c.outfits << " outfits, " << c.colorSets << " colour sets";
}

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ModelMakerDrawTest : public ModelMakerTest, public ::testing::WithParamInterface<DrawCountCase> {};

TEST_P(ModelMakerDrawTest, RandomizeTakesExactlyThreeDrawsInHairOutfitColourOrder) {
    const DrawCountCase& c = GetParam();
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        ModelMaker* m = Make(c.hairs, c.outfits, c.colorSets);
        Random::InitState(seed);
        m->Prepare();
        m->Randomize();
        const uint32_t next = Random::NextU32();

        Random::InitState(seed);
        // The replay makes the draws in the order hair, outfit, colours, each in its own statement
        // so that the order is certain. An empty list still costs a draw: with no outfits the
        // range is 0 to max(1, 0) = 1, which can only give 0, and the maker must then report -1
        // instead of that 0.
        const int hair = Random::Range(0, std::max(1, c.hairs));
        const int outfit = Random::Range(0, std::max(1, c.outfits));
        const int colors = Random::Range(0, std::max(1, c.colorSets));
        EXPECT_EQ(next, Random::NextU32()) << "seed " << seed;
        EXPECT_EQ(m->HairIndex(), c.hairs ? hair : -1);
        EXPECT_EQ(m->OutfitIndex(), c.outfits ? outfit : -1);
        EXPECT_EQ(m->ColorSetIndex(), c.colorSets ? colors : -1);
        EXPECT_EQ(ShownIndex(m->hairStyles), m->HairIndex());
        EXPECT_EQ(ShownIndex(m->outfits), m->OutfitIndex());
        // All seeds share one world, so each model is removed before the next is made. The maker
        // goes with it and must not be touched after this.
        world.DestroyImmediate(m->gameObject());
    }
}

INSTANTIATE_TEST_SUITE_P(Lists, ModelMakerDrawTest,
                         ::testing::Values(DrawCountCase{3, 4, 2}, DrawCountCase{1, 1, 1},
                                           DrawCountCase{0, 0, 0}, DrawCountCase{2, 0, 5}));

TEST_F(ModelMakerTest, TintsAreCopiesAndTheSharedMaterialsKeepTheirColour) {
    ModelMaker* m = Make(1, 1, 1);
    // With a single colour set every draw picks set 0, so the expected red of 0.1 is known without
    // seeding.
    m->Randomize();
    const auto& mats = body->SharedMaterials();
    ASSERT_EQ(mats.size(), 2u);
    EXPECT_NE(mats[0], shared);
    EXPECT_NE(mats[1], shared2);
    EXPECT_EQ(mats[0]->GetColor("_BaseColor"), Color(0.1f, 0, 0));
    EXPECT_FALSE(shared->HasColor("_BaseColor"));
    EXPECT_FALSE(shared2->HasColor("_BaseColor"));
}

TEST_F(ModelMakerTest, ElderlyLookSwapsTheHairAndTintsWithoutDrawing) {
    ModelMaker* m = Make(2, 2, 2);
    m->Randomize();
    // Reseeded after Randomize, so only SetElderly lies between the seed and the next number. That
    // number must be the first of the sequence.
    Random::InitState(4);
    m->SetElderly();
    const uint32_t next = Random::NextU32();
    Random::InitState(4);
    EXPECT_EQ(next, Random::NextU32());
    EXPECT_TRUE(m->IsElderly());
    EXPECT_TRUE(m->elderlyHair->ActiveSelf());
    EXPECT_EQ(ShownIndex(m->hairStyles), -1);
    EXPECT_EQ(ShownIndex(m->outfits), m->OutfitIndex()) << "the outfit stays";
    EXPECT_EQ(body->SharedMaterials()[0]->GetColor("_BaseColor"), Color(0.7f, 0.7f, 0.7f));
}

TEST_F(ModelMakerTest, AClearColourLeavesItsTargetAlone) {
    // No colour sets, so Randomize has nothing to tint with. A material that is still the shared
    // one at the end then shows that the clear colour was skipped without even a copy being made.
    ModelMaker* m = Make(1, 1, 0);
    m->elderlyColors = {"none", {Color::Clear()}};
    m->Randomize();
    m->SetElderly();
    EXPECT_EQ(body->SharedMaterials()[0], shared);
}

} // namespace
