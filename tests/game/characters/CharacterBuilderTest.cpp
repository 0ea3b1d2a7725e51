// A kit character assembled under a model object: the parts a symptom canvas needs, the shaders
// that the X-ray and the scanners rely on, hidden layers, and the model maker's looks: its three
// draws, tints by copy, and the elderly look's grey hair and paler skin.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "engine/anim/AnimationPlayer.h"
#include "engine/anim/Animator.h"
#include "game/characters/CharacterAnimations.h"
#include "game/characters/CharacterBuilder.h"
#include "game/characters/ModelMaker.h"
#include "engine/anim/SkinDeformer.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture2D.h"

using namespace engine;
using namespace CharacterKit;

namespace {

// Generated on the first call and kept for the rest of the run, so every character built from it
// starts from the same mesh objects. Tests below compare those mesh pointers, and a change written
// into this geometry would carry over into whatever test runs next.
const CharacterMeshes& Man() {
    static const CharacterMeshes m = GenerateCharacter({"Male0", false, 1.78f, 1.0f, 0});
    return m;
}
const CharacterMeshes& Woman() {
    static const CharacterMeshes m = GenerateCharacter({"Female0", true, 1.67f, 0.95f, 2});
    return m;
}

class CharacterBuilderTest : public ::testing::Test {
protected:
    World world;
    // Made anew for each test and shared by every character that test builds. That sharing is what
    // lets a test tell a tinted copy from the kit's own material by comparing pointers.
    CharacterMaterials materials =
        CharacterMaterials::Create(Texture2D::Create(8, 8), Texture2D::Create(8, 8));

    // Each call adds another model object to the same world, so one test can hold several
    // characters side by side. The parts returned belong to that world and must not be used once
    // the fixture is gone.
    CharacterParts Build(const CharacterMeshes& meshes,
                         const CharacterPalette& palette = CharacterPalette::Default()) {
        GameObject* model = world.CreateGameObject(meshes.shape.name);
        return BuildCharacter(*model, meshes, materials, palette);
    }
};

std::string Lower(std::string s) {
    // The characters pass through unsigned char because std::tolower is undefined for negative
    // values, which a plain char can hold where it is signed.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

TEST_F(CharacterBuilderTest, EveryPartTheSymptomsNeedIsThere) {
    for (const CharacterMeshes* meshes : {&Man(), &Woman()}) {
        CharacterParts p = Build(*meshes);
        SCOPED_TRACE(meshes->shape.name);
        // These are assertions, not expectations, because the rest of the loop dereferences the
        // parts and a missing one would crash the run instead of failing it.
        ASSERT_TRUE(p.head && p.face && p.chest && p.legs && p.chestUltraviolet && p.legsUltraviolet &&
                    p.lungs);
        ASSERT_TRUE(p.animator && p.player && p.maker);
        // The head holds the eye material, found by "eye" in its name.
        const auto& headMaterials = p.head->SharedMaterials();
        EXPECT_TRUE(std::any_of(headMaterials.begin(), headMaterials.end(), [](const MaterialPtr& m) {
            return Lower(m->name).find("eye") != std::string::npos;
        }));
        // The face's skin is under the head, so marks painted on the head reach it.
        EXPECT_TRUE(p.face->transform()->IsChildOf(p.head->transform()));
        // Skin decals go on skin meshes with texture coordinates.
        for (SkinnedMeshRenderer* r : {p.chest, p.legs, p.face}) {
            ASSERT_TRUE(r->sharedMesh);
            EXPECT_EQ(r->SharedMaterial()->shaderName, "Skin");
            EXPECT_FALSE(r->sharedMesh->uv.empty());
        }
        // The ultraviolet layers and the lungs start hidden.
        for (SkinnedMeshRenderer* r : {p.chestUltraviolet, p.legsUltraviolet}) {
            EXPECT_FALSE(r->gameObject()->ActiveSelf());
            EXPECT_EQ(r->SharedMaterial()->shaderName, "Ultraviolet");
        }
        EXPECT_FALSE(p.lungs->ActiveSelf());
        auto* lungs = p.lungs->GetComponent<MeshRenderer>();
        ASSERT_TRUE(lungs && p.lungs->GetComponent<MeshFilter>()->mesh);
        EXPECT_EQ(lungs->SharedMaterial()->shaderName, "Lungs");
        EXPECT_TRUE(lungs->SharedMaterial()->MainTexture());
        EXPECT_TRUE(p.lungs->transform()->IsChildOf(p.Joint(HumanJoint::Spine)));
        // The tint reaches every piece of skin and nothing else.
        EXPECT_EQ(p.bodyRenderers.size(), 7u);
        for (SkinnedMeshRenderer* r : p.bodyRenderers)
            EXPECT_EQ(r->SharedMaterial()->shaderName, "Skin");
        EXPECT_NE(std::find(p.bodyRenderers.begin(), p.bodyRenderers.end(), p.chest), p.bodyRenderers.end());
        // Spots for wounds and face marks, under joints.
        EXPECT_EQ(p.chestSpots.size(), meshes->chestSpots.size());
        EXPECT_EQ(p.legsSpots.size(), meshes->legsSpots.size());
        for (const WoundSpotPlacement& s : p.chestSpots) {
            EXPECT_TRUE(s.joint);
            EXPECT_GT(s.depth, SPOT_DISTANCE);
        }
        // There is one position for each face shape, not only for the shape this mesh was
        // generated with, so the lists can be indexed directly by a face shape number.
        EXPECT_EQ(p.nosePositions.size(), static_cast<size_t>(FACE_SHAPES));
        EXPECT_EQ(p.mouthPositions.size(), static_cast<size_t>(FACE_SHAPES));
        // The six states with their clips; off until the first walk.
        EXPECT_FALSE(p.animator->Enabled());
        for (const char* s : CharacterAnimations::ALL) {
            EXPECT_TRUE(p.animator->HasState(s));
            EXPECT_TRUE(p.animator->FindClip(s)) << s;
        }
        EXPECT_TRUE(p.animator->rig.IsBound());
        EXPECT_EQ(p.player->GetAnimator(), p.animator);
    }
}

TEST_F(CharacterBuilderTest, ClothesAreClothAndEveryLookIsAnAlternative) {
    CharacterParts p = Build(Man());
    ModelMaker& maker = *p.maker;
    // Prepare gathers the children of the hair and outfit roots into these lists and hides them,
    // so it has to run before the sizes are compared and before anything is expected to be hidden.
    maker.Prepare();
    ASSERT_EQ(maker.outfits.size(), Man().outfits.size());
    ASSERT_EQ(maker.hairStyles.size(), Man().hairStyles.size());
    for (const auto& outfit : maker.outfits) {
        EXPECT_FALSE(outfit->ActiveSelf());
        std::vector<SkinnedMeshRenderer*> pieces;
        // The true argument asks for inactive objects as well. The outfit has just been checked to
        // be hidden, so a search of active objects alone would find no pieces to check.
        outfit->GetComponentsInChildren<SkinnedMeshRenderer>(pieces, true);
        ASSERT_FALSE(pieces.empty());
        for (SkinnedMeshRenderer* r : pieces) {
            EXPECT_EQ(r->SharedMaterial()->shaderName, "Cloth");
            // A garment needs its own deformer to bend with the joints. Hair, checked further
            // down, gets by without one because it is only carried along by the head.
            EXPECT_TRUE(r->GetComponent<SkinDeformer>()) << r->gameObject()->name;
        }
    }
    // Hair rides the head joint.
    for (const auto& hair : maker.hairStyles)
        EXPECT_TRUE(hair->transform()->IsChildOf(p.Joint(HumanJoint::Head)));
}

TEST_F(CharacterBuilderTest, RandomizeDrawsThreeNumbersAndShowsOneOfEach) {
    for (uint64_t seed : {1ull, 7ull, 12345ull}) {
        CharacterParts p = Build(seed % 2 ? Man() : Woman());
        // Seeding comes after Build and before Prepare, so a draw made while building is not
        // counted but one made by Prepare is.
        Random::InitState(seed);
        p.maker->Prepare();
        p.maker->Randomize();
        // The count is measured by position in the random sequence. If the calls above took
        // exactly RANDOM_DRAWS numbers, the next one equals the number found by reseeding and
        // skipping that many; one draw more or fewer would shift the sequence.
        const uint32_t after = Random::NextU32();
        Random::InitState(seed);
        for (int i = 0; i < ModelMaker::RANDOM_DRAWS; ++i)
            Random::NextU32();
        EXPECT_EQ(after, Random::NextU32()) << "seed " << seed;
        // Each flag adds 0 or 1, so the sums tell two looks shown at once (2) from none shown (0),
        // where a search for a visible one would miss the first case.
        int shownHair = 0, shownOutfits = 0;
        for (const auto& h : p.maker->hairStyles)
            shownHair += h->ActiveSelf();
        for (const auto& o : p.maker->outfits)
            shownOutfits += o->ActiveSelf();
        EXPECT_EQ(shownHair, 1);
        EXPECT_EQ(shownOutfits, 1);
        EXPECT_GE(p.maker->ColorSetIndex(), 0);
        // The kit's shared materials keep their colour: tints go to copies.
        EXPECT_NE(p.chest->SharedMaterial(), materials.skin);
        // The colour is written out here, not read back before the tint, so a tint that reached
        // the shared material under an earlier seed fails as well.
        EXPECT_EQ(materials.skin->MainColor(), Color(0.87f, 0.69f, 0.56f, 1));
    }
}

TEST_F(CharacterBuilderTest, ColourSetsDressEveryRoleFromThePalette) {
    // The same palette goes into the build and answers the questions below, so set number i of the
    // maker and set number i of the palette can be compared.
    CharacterPalette palette = CharacterPalette::Default();
    CharacterParts p = Build(Woman(), palette);
    ASSERT_EQ(p.maker->colorSets.size(), palette.SetCount());
    ASSERT_EQ(palette.SetCount(), palette.skinTones.size() * palette.clothes.size());
    // Every skin tone meets every set of clothes once.
    for (size_t s = 0; s < palette.skinTones.size(); ++s)
        for (size_t c = 0; c < palette.clothes.size(); ++c) {
            int found = 0;
            // The && binds before the +=, so a set adds 1 only when both its skin and its top
            // match. Two equal tones or two equal tops in the palette would bring the count to 2
            // and fail, just as a missing pairing gives 0.
            for (size_t i = 0; i < palette.SetCount(); ++i)
                found += palette.ColorOf(i, ColorRole::Skin) == palette.skinTones[s] &&
                         palette.ColorOf(i, ColorRole::Top) == palette.clothes[c].top;
            EXPECT_EQ(found, 1);
        }
    // A chosen set reaches the skin and the clothes.
    Random::InitState(3);
    p.maker->Randomize();
    // The index is -1 when a maker has no colour sets, so this cast relies on the palette offering
    // at least one.
    const size_t set = static_cast<size_t>(p.maker->ColorSetIndex());
    EXPECT_EQ(p.chest->SharedMaterial()->MainColor(), palette.ColorOf(set, ColorRole::Skin));
    EXPECT_EQ(p.face->SharedMaterial()->MainColor(), palette.ColorOf(set, ColorRole::Skin));
}

float Brightness(Color c) {
    // A plain sum of the channels, from 0 to 3, with alpha left out. The kit's skin of 0.87, 0.69
    // and 0.56 comes to 2.12. It is good enough to rank two tones, not to measure how bright they
    // look.
    return c.r + c.g + c.b;
}

TEST_F(CharacterBuilderTest, TheElderlyLookGreysTheHairAndPalesTheSkinKeepingItsTone) {
    CharacterPalette palette = CharacterPalette::Default();
    for (const CharacterMeshes* meshes : {&Man(), &Woman()}) {
        SCOPED_TRACE(meshes->shape.name);
        CharacterParts p = Build(*meshes, palette);
        Random::InitState(11);
        p.maker->Randomize();
        const size_t set = static_cast<size_t>(p.maker->ColorSetIndex());
        const Color skin = palette.ColorOf(set, ColorRole::Skin);
        // The drawn hair has to be noted before SetElderly, which may hide it in favour of another
        // object.
        GameObject* hair = p.maker->hairStyles[static_cast<size_t>(p.maker->HairIndex())].Get();
        p.maker->SetElderly();
        const Color paler = p.chest->SharedMaterial()->MainColor();
        EXPECT_GT(Brightness(paler), Brightness(skin));
        // Brighter, yet not the palette's elderly colour itself: replacing the skin outright would
        // pass the line above but fail here, because the drawn tone would be lost.
        EXPECT_NE(paler, palette.elderlySkin);
        // Grey: close to the palette's grey, whatever colour the hair had.
        std::vector<SkinnedMeshRenderer*> strands;
        // A maker with an elderly hair object shows that one. Without it the style drawn earlier
        // stays on show and is recoloured, so the same colour check applies to either.
        GameObject* shown = p.maker->elderlyHair ? p.maker->elderlyHair.Get() : hair;
        EXPECT_TRUE(shown->ActiveSelf());
        shown->GetComponentsInChildren<SkinnedMeshRenderer>(strands, true);
        ASSERT_FALSE(strands.empty());
        for (SkinnedMeshRenderer* r : strands) {
            if (r->SharedMaterial()->shaderName == "Cloth") continue; // a cap stays a cap
            Color c = r->SharedMaterial()->MainColor();
            EXPECT_NEAR(c.r, palette.elderlyHair.r, 0.08f);
            EXPECT_NEAR(c.g, palette.elderlyHair.g, 0.08f);
        }
    }
}

TEST_F(CharacterBuilderTest, TwoCharactersOfOneKitShareMeshesUntilTheyBend) {
    CharacterParts a = Build(Man()), b = Build(Man());
    EXPECT_EQ(a.legs->sharedMesh, b.legs->sharedMesh);
    EXPECT_EQ(a.legs->sharedMesh, Man().legs.mesh);
    // One turned hip is enough for Deform to rewrite the legs, and that is when this character
    // gets a mesh of its own. The other one has not moved and must go on pointing at the kit's
    // mesh.
    a.Joint(HumanJoint::HipL)->SetLocalRotation(Quaternion::Euler(-30, 0, 0));
    SkinDeformer* d = a.legs->GetComponent<SkinDeformer>();
    ASSERT_TRUE(d->Deform());
    EXPECT_TRUE(d->OwnsMesh());
    EXPECT_NE(a.legs->sharedMesh, Man().legs.mesh);
    EXPECT_EQ(b.legs->sharedMesh, Man().legs.mesh);
    // The shared rest mesh itself is untouched.
    EXPECT_EQ(Man().legs.mesh->vertices, d->RestMesh()->vertices);
}

} // namespace
