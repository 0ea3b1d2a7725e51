// Materials and their copies, renderers' material instances, and global shader parameters.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/Render.h"

using namespace engine;

namespace {

// Sets one of each kind of property, plus a keyword and a queue, so a copy that leaves out a kind
// is noticed. Each call builds a new material and a new texture, so tests can change them freely.
MaterialPtr Skin() {
    auto m = Material::Create("Skin", "Lit");
    m->SetColor("_BaseColor", Color(0.8f, 0.6f, 0.5f, 1));
    m->SetFloat("_Smoothness", 0.3f);
    m->SetTexture("_BaseMap", Texture2D::Create(4, 4));
    m->EnableKeyword("_SKIN");
    m->renderQueue = 2100;
    return m;
}

TEST(MaterialTest, ACopyCarriesEverythingAndChangingItNeverReachesTheOriginal) {
    MaterialPtr original = Skin();
    auto texture = original->GetTexture("_BaseMap");
    MaterialPtr copy = original->Copy();

    // Compares the pointers, so this asks for a separate object; the lines below ask for equal
    // contents.
    EXPECT_NE(copy, original);
    EXPECT_EQ(copy->name, "Skin");
    EXPECT_EQ(copy->shaderName, "Lit");
    EXPECT_EQ(copy->renderQueue, 2100);
    EXPECT_EQ(copy->GetColor("_BaseColor"), original->GetColor("_BaseColor"));
    EXPECT_EQ(copy->GetTexture("_BaseMap"), texture); // pictures are shared, not duplicated
    EXPECT_TRUE(copy->IsKeywordEnabled("_SKIN"));

    copy->SetColor("_BaseColor", Color::Red());
    copy->SetFloat("_Smoothness", 0.9f);
    // Skin() does not set this one, so it checks that a property added to the copy stays out of
    // the original, besides the changed values.
    copy->SetFloat("_Opacity", 1.0f);
    // Puts another texture in the copy's slot. The texture object itself is shared, so changing
    // its pixels instead would show in both materials.
    copy->SetTexture("_BaseMap", Texture2D::Create(2, 2));
    copy->DisableKeyword("_SKIN");
    copy->name = "Other";

    EXPECT_EQ(original->name, "Skin");
    EXPECT_EQ(original->GetColor("_BaseColor"), Color(0.8f, 0.6f, 0.5f, 1));
    EXPECT_FLOAT_EQ(original->GetFloat("_Smoothness"), 0.3f);
    EXPECT_FALSE(original->HasFloat("_Opacity"));
    EXPECT_EQ(original->GetTexture("_BaseMap"), texture);
    EXPECT_TRUE(original->IsKeywordEnabled("_SKIN"));
}

TEST(MaterialTest, UnsetParametersReadAsZeroAndTheMainColourAsWhite) {
    Material m;
    EXPECT_EQ(m.GetColor("_Tint"), Color::Clear());
    // An unset float reads the same as one set to zero; HasFloat or HasProperty is what tells them
    // apart.
    EXPECT_EQ(m.GetFloat("_Opacity"), 0.0f);
    EXPECT_EQ(m.GetVector("_Dir"), Vector4{});
    EXPECT_EQ(m.GetTexture("_BaseMap"), nullptr);
    EXPECT_FALSE(m.HasProperty("_Opacity"));
    // The main colour is kept under _BaseColor, as the lines below show, but unset it reads as
    // white here, where another unset colour reads as clear.
    EXPECT_EQ(m.MainColor(), Color::White());
    m.SetMainColor(Color::Blue());
    EXPECT_EQ(m.GetColor("_BaseColor"), Color::Blue());
    EXPECT_TRUE(m.HasColor("_BaseColor"));
    EXPECT_FALSE(m.HasFloat("_BaseColor")); // kinds are separate
}

class RendererMaterialTest : public ::testing::Test {
protected:
    World world;
    // Declared before the renderers because their initialisers use it. Both hold this same
    // material, so a change that leaks from one shows on the other.
    MaterialPtr shared = Skin();
    MaterialPtr eyes = Material::Create("Eyes_Mat");
    MeshRenderer* a = world.CreateGameObject("a")->AddComponent<MeshRenderer>(shared);
    MeshRenderer* b = world.CreateGameObject("b")->AddComponent<MeshRenderer>(shared);
};

TEST_F(RendererMaterialTest, FirstAccessReplacesTheSharedMaterialWithAnOwnCopyOnlyOnThatRenderer) {
    // Not a plain read: the first call puts a copy into the renderer's slot 0, which is why
    // SharedMaterial() returns the copy from then on.
    MaterialPtr own = a->Material();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, shared);
    EXPECT_EQ(own->name, "Skin (Instance)");
    EXPECT_EQ(a->SharedMaterial(), own);
    EXPECT_TRUE(a->IsInstance(0));
    EXPECT_EQ(a->Material(), own) << "later calls return the same copy";

    own->SetColor("_BaseColor", Color::Green());
    // The other renderer still points at the shared material, whose colour has not turned green.
    EXPECT_EQ(b->SharedMaterial(), shared);
    EXPECT_EQ(shared->GetColor("_BaseColor"), Color(0.8f, 0.6f, 0.5f, 1));
    EXPECT_FALSE(b->IsInstance(0));
}

TEST_F(RendererMaterialTest, AssigningAListTakesItAsGivenAndForgetsEarlierInstances) {
    // Made so that there is an instance to forget. Holding it here also keeps its address in use,
    // so the comparison with the later copy is sound.
    MaterialPtr own = a->Material();
    a->SetSharedMaterials({shared, eyes});
    EXPECT_FALSE(a->IsInstance(0));
    EXPECT_EQ(a->SharedMaterials()[0], shared);
    MaterialPtr again = a->Material();
    EXPECT_NE(again, own);
    EXPECT_NE(again, shared);
    EXPECT_EQ(a->SharedMaterials()[1], eyes) << "only the first slot is copied by Material()";

    // Materials() copies the slots that are still shared. Slot 0 already has its own copy, so it
    // must stay the same object and not be copied a second time.
    const auto& all = a->Materials();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], again);
    EXPECT_NE(all[1], eyes);
    EXPECT_EQ(all[1]->name, "Eyes_Mat (Instance)");
}

TEST_F(RendererMaterialTest, ReplacingOneSlotOfACopiedListKeepsTheOtherSlotsShared) {
    a->SetSharedMaterials({shared, eyes});
    // A copy of the list, so changing an entry does nothing to the renderer until the list is
    // assigned. The entries are pointers, and the materials behind them are still the shared ones.
    std::vector<MaterialPtr> list = a->SharedMaterials();
    MaterialPtr newEyes = list[1]->Copy();
    newEyes->SetMainTexture(Texture2D::Create(2, 2));
    list[1] = newEyes;
    // Takes the pointers as they are and makes no instances, so slot 0 is still the shared
    // material afterwards.
    a->SetMaterials(list);

    EXPECT_EQ(a->SharedMaterials()[0], shared);
    EXPECT_EQ(a->SharedMaterials()[1], newEyes);
    // The picture went to the copy; without the Copy() above it would have appeared on each user
    // of the eyes material.
    EXPECT_EQ(eyes->MainTexture(), nullptr);
}

TEST(ShaderGlobalsTest, GlobalsAreReadBackByNameAndClearedByTheReset) {
    EXPECT_FALSE(Shader::HasGlobal("_ScanRadius"));
    EXPECT_EQ(Shader::GetGlobalFloat("_ScanRadius"), 0.0f);
    // Read before the first change; the check below asks that the number has grown, not by how
    // much.
    uint64_t before = Shader::GlobalsRevision();

    Shader::SetGlobalVector("_ScanCenter", Vector4(Vector3(1, 2, 3), 0));
    Shader::SetGlobalFloat("_ScanRadius", 0.4f);
    Shader::SetGlobalFloat("_ScanRadius", 0.6f);

    EXPECT_EQ(Shader::GetGlobalVector("_ScanCenter"), Vector4(1, 2, 3, 0));
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_ScanRadius"), 0.6f);
    // The name is set as a float, and a lookup of another kind reads as unset instead of
    // converting the value.
    EXPECT_EQ(Shader::GetGlobalVector("_ScanRadius"), Vector4{}) << "a float is not a vector";
    EXPECT_GT(Shader::GlobalsRevision(), before);

    // Globals belong to no world or material, so they last until this reset, after which they read
    // as unset again.
    StaticRegistry::ResetAll();
    EXPECT_FALSE(Shader::HasGlobal("_ScanCenter"));
    EXPECT_EQ(Shader::GetGlobalFloat("_ScanRadius"), 0.0f);
}

TEST(ShaderGlobalsTest, FindGivesOneShaderPerName) {
    auto a = Shader::Find("Lit");
    // The same object and not just an equal one, so shaders found by name can be compared by
    // pointer.
    EXPECT_EQ(Shader::Find("Lit"), a);
    EXPECT_EQ(a->Name(), "Lit");
    EXPECT_NE(Shader::Find("Unlit"), a);
}

} // namespace
