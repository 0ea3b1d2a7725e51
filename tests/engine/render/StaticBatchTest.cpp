// Static batching: props under a root that share a material and shadow setting become one mesh in
// world space, drawn in their place; what cannot be merged (an outlined prop, several materials, a
// lone member, a switched-off renderer) is left as it was, and the originals keep their names and
// hierarchy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/StaticBatch.h"

using namespace engine;

namespace {

class StaticBatchTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so world must stay above root, which is
    // created from it.
    World world;
    GameObject* root = world.CreateGameObject("Set");
    MaterialPtr paint = Material::Create("paint", "Lit");
    MaterialPtr wood = Material::Create("wood", "Lit");

    // The position and scale are local to the parent, so a nested box ends up in world space
    // through its parent's transform. The renderer is returned because the tests check its enabled
    // state and mesh after merging.
    MeshRenderer* Box(const std::string& name, Transform* parent, Vector3 at, const MaterialPtr& m,
                      Vector3 scale = Vector3::One()) {
        GameObject* go = world.CreateGameObject(name, parent);
        go->transform()->SetLocalPosition(at);
        go->transform()->SetLocalScale(scale);
        go->AddComponent<MeshFilter>(Mesh::CreatePrimitive(PrimitiveType::Box));
        return go->AddComponent<MeshRenderer>(m);
    }
    // Batches are recognised by " batch " in their object's name, so a prop in these tests must
    // not have that text in its own name.
    std::vector<MeshRenderer*> Batches() {
        std::vector<MeshRenderer*> out;
        for (MeshRenderer* r : world.FindObjectsOfType<MeshRenderer>(true))
            if (r->gameObject()->name.find(" batch ") != std::string::npos) out.push_back(r);
        return out;
    }
};

TEST_F(StaticBatchTest, PropsSharingAMaterialBecomeOneMeshInWorldSpace) {
    Transform* group = world.CreateGameObject("Group", root->transform())->transform();
    group->SetLocalPosition({10, 0, 0});
    MeshRenderer* a = Box("A", root->transform(), {0, 0, 0}, paint);
    // The group stands at x = 10, so B's centre is (10, 2, 0) in the world. Doubled in x, it
    // covers x from 9 to 11, which the bounds below rely on.
    MeshRenderer* b = Box("B", group, {0, 2, 0}, paint, {2, 1, 1}); // nested and scaled
    MeshRenderer* c = Box("C", root->transform(), {0, 0, 5}, wood);
    MeshRenderer* d = Box("D", root->transform(), {0, 0, 6}, wood);
    // This count also marks where the second box's vertices begin in the merged mesh, since both
    // boxes come from the same primitive.
    const size_t boxVertices = a->GetMesh()->vertices.size();

    const StaticBatchResult result = CombineStaticMeshes(*root);
    EXPECT_EQ(result.batches, 2u);
    EXPECT_EQ(result.renderersMerged, 4u);
    for (MeshRenderer* r : {a, b, c, d}) {
        EXPECT_FALSE(r->Enabled()) << r->gameObject()->name;
        EXPECT_EQ(r->transform()->Root(), root->transform()) << "the original stays in the hierarchy";
    }
    std::vector<MeshRenderer*> batches = Batches();
    ASSERT_EQ(batches.size(), 2u);
    // The order in which the two batches are found is not relied on; the material tells them
    // apart. The assertion after it covers the case where neither uses paint.
    MeshRenderer* painted = batches[0]->SharedMaterial() == paint ? batches[0] : batches[1];
    ASSERT_EQ(painted->SharedMaterial(), paint);
    const Mesh& mesh = *painted->GetMesh();
    ASSERT_EQ(mesh.vertices.size(), 2 * boxVertices);
    // B's box lands where B stood: centred at (10, 2, 0), two wide.
    const Bounds bb = painted->GetBounds();
    // In x the merged box runs from -0.5 to 11, so its centre is 10.5 / 2 = 5.25 and its half
    // width 11.5 / 2 = 5.75.
    EXPECT_NEAR(bb.center.x, 5.25f, 1e-4f); // from A's -0.5 to B's 11
    EXPECT_NEAR(bb.extents.x, 5.75f, 1e-4f);
    EXPECT_NEAR(bb.extents.y, 1.5f, 1e-4f); // from -0.5 to 2.5
    // Normals stay unit length and square to B's scaled faces.
    for (size_t i = boxVertices; i < mesh.vertices.size(); ++i) {
        ASSERT_NEAR(mesh.normals[i].Magnitude(), 1.0f, 1e-4f);
        // For a unit vector the absolute components add up to 1 only when it lies along an axis;
        // one tilted by 45 degrees would give about 1.41. Together with the length check this
        // proves that the uneven scale did not tilt B's normals.
        const float n = std::abs(mesh.normals[i].x) + std::abs(mesh.normals[i].y) + std::abs(mesh.normals[i].z);
        EXPECT_NEAR(n, 1.0f, 1e-4f);
    }
    // Every index points inside the merged vertices.
    for (uint32_t k : mesh.indices)
        ASSERT_LT(k, mesh.vertices.size());
}

TEST_F(StaticBatchTest, WhatCannotMergeIsLeftDrawingItself) {
    MeshRenderer* a = Box("A", root->transform(), {0, 0, 0}, paint);
    MeshRenderer* b = Box("B", root->transform(), {1, 0, 0}, paint);
    MeshRenderer* outlined = Box("Outlined", root->transform(), {2, 0, 0}, paint);
    outlined->gameObject()->AddComponent<Outline>();
    // The outline here sits on the parent, not on the renderer's own object, so the merge has to
    // look up the hierarchy to leave this child alone.
    GameObject* outlinedParent = world.CreateGameObject("Highlighted", root->transform());
    outlinedParent->AddComponent<Outline>();
    MeshRenderer* underOutline = Box("Child", outlinedParent->transform(), {3, 0, 0}, paint);
    MeshRenderer* lone = Box("Lone", root->transform(), {4, 0, 0}, wood);
    MeshRenderer* twoMaterials = Box("Two", root->transform(), {5, 0, 0}, paint);
    // Wood is one of this prop's two materials, yet it does not serve as a partner for Lone, which
    // stays unmerged.
    twoMaterials->SetSharedMaterials({paint, wood});
    MeshRenderer* off = Box("Off", root->transform(), {6, 0, 0}, paint);
    off->SetEnabled(false);
    MeshRenderer* noShadow = Box("NoShadow", root->transform(), {7, 0, 0}, paint);
    // The material matches A and B, so the shadow setting alone keeps this one apart, and it has
    // no partner with the same setting.
    noShadow->castShadows = false;

    const StaticBatchResult result = CombineStaticMeshes(*root);
    EXPECT_EQ(result.batches, 1u);
    // Only A and B are counted. Off was already disabled, so its state afterwards cannot show
    // whether it was merged; the vertex count below does, because a third box would make it three
    // times a box's count.
    EXPECT_EQ(result.renderersMerged, 2u);
    EXPECT_FALSE(a->Enabled());
    EXPECT_FALSE(b->Enabled());
    for (MeshRenderer* r : {outlined, underOutline, lone, twoMaterials, noShadow})
        EXPECT_TRUE(r->Enabled()) << r->gameObject()->name;
    EXPECT_FALSE(off->Enabled());
    ASSERT_EQ(Batches().size(), 1u);
    EXPECT_EQ(Batches()[0]->GetMesh()->vertices.size(), 2 * a->GetMesh()->vertices.size())
        << "the switched-off prop is not drawn by the batch either";
    EXPECT_TRUE(Batches()[0]->castShadows);
}

} // namespace
