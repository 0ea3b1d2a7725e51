// Generated primitives: complete, outward-facing, textured, and of the documented size.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Mesh.h"

using namespace engine;

namespace {

// A case pairs a shape with its full extent along each axis, not its half extent. A flat shape has
// 0 on the axis it has no thickness in.
struct PrimitiveCase {
    PrimitiveType type;
    Vector3 size;
};

class PrimitiveTest : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(PrimitiveTest, IsValidFacesOutwardHasUvsAndTheDocumentedSize) {
    const PrimitiveCase c = GetParam();
    auto mesh = Mesh::CreatePrimitive(c.type);
    EXPECT_EQ(mesh->Primitive(), c.type);
    ASSERT_TRUE(mesh->IsValid());
    ASSERT_GT(mesh->TriangleCount(), 0);
    // The two size checks are ASSERTs because the loops below index normals and vertices with the
    // same counter; a shorter array would be read past its end.
    ASSERT_EQ(mesh->normals.size(), mesh->vertices.size());
    ASSERT_EQ(mesh->uv.size(), mesh->vertices.size());

    Vector3 size = mesh->GetBounds().Size();
    EXPECT_NEAR(size.x, c.size.x, 1e-4f);
    EXPECT_NEAR(size.y, c.size.y, 1e-4f);
    EXPECT_NEAR(size.z, c.size.z, 1e-4f);
    EXPECT_NEAR(mesh->GetBounds().center.Magnitude(), 0.0f, 1e-4f);

    // Dotting a normal with its vertex position works as an outward test only for a solid around
    // the origin. Plane and Quad lie in a plane through the origin, so their dot product is 0 and
    // the strict check would fail.
    const bool closed = c.type != PrimitiveType::Plane && c.type != PrimitiveType::Quad;
    for (size_t i = 0; i < mesh->normals.size(); ++i) {
        ASSERT_NEAR(mesh->normals[i].Magnitude(), 1.0f, 1e-4f);
        if (closed) {
            ASSERT_GT(Vector3::Dot(mesh->normals[i], mesh->vertices[i]), 0.0f)
                << "normal " << i << " points in";
        }
    }
    for (const Vector2& t : mesh->uv) {
        ASSERT_GE(t.x, -1e-5f);
        ASSERT_LE(t.x, 1 + 1e-5f);
        ASSERT_GE(t.y, -1e-5f);
        ASSERT_LE(t.y, 1 + 1e-5f);
    }
    for (int k = 0; k < mesh->TriangleCount(); ++k) {
        uint32_t a = mesh->indices[k * 3], b = mesh->indices[k * 3 + 1], d = mesh->indices[k * 3 + 2];
        // The cross product of two edges is perpendicular to the triangle, with a length of twice
        // its area, so near zero means collapsed corners. Its direction depends on the index
        // order, so comparing it with the summed vertex normals catches a triangle wound the wrong
        // way.
        Vector3 face =
            Vector3::Cross(mesh->vertices[b] - mesh->vertices[a], mesh->vertices[d] - mesh->vertices[a]);
        ASSERT_GT(face.Magnitude(), 1e-7f) << "degenerate triangle " << k;
        Vector3 normal = mesh->normals[a] + mesh->normals[b] + mesh->normals[d];
        ASSERT_GT(Vector3::Dot(face, normal), 0.0f) << "triangle " << k << " faces inward";
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, PrimitiveTest,
                         ::testing::Values(PrimitiveCase{PrimitiveType::Box, {1, 1, 1}},
                                           PrimitiveCase{PrimitiveType::Sphere, {1, 1, 1}},
                                           PrimitiveCase{PrimitiveType::Capsule, {1, 2, 1}},
                                           PrimitiveCase{PrimitiveType::Cylinder, {1, 2, 1}},
                                           PrimitiveCase{PrimitiveType::Plane, {10, 0, 10}},
                                           PrimitiveCase{PrimitiveType::Quad, {1, 1, 0}}));

TEST(MeshTest, TheQuadFacesACameraLookingAlongPlusZ) {
    auto quad = Mesh::CreatePrimitive(PrimitiveType::Quad);
    for (const Vector3& n : quad->normals)
        EXPECT_EQ(n, Vector3(0, 0, -1));
}

TEST(MeshTest, CustomGeometryGetsBoundsNormalsAndAValidityCheck) {
    auto m = Mesh::Create("tri");
    m->SetGeometry({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {0, 1, 2});
    EXPECT_EQ(m->GetBounds().Min(), Vector3(0, 0, 0));
    EXPECT_EQ(m->GetBounds().Max(), Vector3(1, 1, 0));
    m->RecalculateNormals();
    // cross((0,1,0), (1,0,0)) = (0,0,-1): the front of a clockwise triangle seen from -z.
    EXPECT_EQ(m->normals[0], Vector3(0, 0, -1));
    EXPECT_TRUE(m->IsValid());
    // With three vertices the valid indices are 0 to 2, so 7 points at nothing. The mesh was valid
    // just before, which leaves this index as the cause.
    m->indices.push_back(7);
    EXPECT_FALSE(m->IsValid());
    uint64_t r = m->Revision();
    m->MarkModified();
    EXPECT_GT(m->Revision(), r);
}

} // namespace
