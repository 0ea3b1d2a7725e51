// The kit's generated geometry: every mesh is sound (indices, unit normals, texture coordinates,
// weights), the chest and legs lay the front of the body out in texture space without overlaps,
// the wound and face spots aim at the skin they are for, and the parts sit where a body has them.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "game/characters/CharacterBuilder.h"
#include "game/characters/CharacterMeshes.h"
#include "engine/render/Mesh.h"

using namespace engine;
using namespace CharacterKit;

namespace {

const std::vector<CharacterMeshes>& Kit() {
    // Built once, on first use, because generating six characters for each test would be repeated
    // work. Tests pick entries by position (0 is a man, 2 a woman), so new shapes belong at the
    // end.
    static const std::vector<CharacterMeshes> kit = [] {
        std::vector<CharacterMeshes> k;
        k.push_back(GenerateCharacter({"Male0", false, 1.78f, 1.0f, 0}));
        k.push_back(GenerateCharacter({"Male1", false, 1.71f, 1.16f, 1}));
        k.push_back(GenerateCharacter({"Female0", true, 1.67f, 0.95f, 2}));
        k.push_back(GenerateCharacter({"Female1", true, 1.61f, 1.1f, 3}));
        // The extremes content may ask for.
        k.push_back(GenerateCharacter({"Tall", false, 2.05f, 1.35f, 3}));
        k.push_back(GenerateCharacter({"Small", true, 1.35f, 0.7f, 0}));
        return k;
    }();
    return kit;
}

// The geometry is borrowed from the character it was listed from, which has to outlive the list.
// The name serves only to say which mesh failed.
struct Named {
    std::string name;
    const SkinnedGeometry* geometry;
};

std::vector<Named> AllMeshes(const CharacterMeshes& m) {
    std::vector<Named> out = {{"chest", &m.chest},
                              {"back", &m.back},
                              {"legs", &m.legs},
                              {"legsBack", &m.legsBack},
                              {"arms", &m.arms},
                              {"chestUltraviolet", &m.chestUltraviolet},
                              {"legsUltraviolet", &m.legsUltraviolet},
                              {"eyes", &m.eyes},
                              {"face", &m.face},
                              {"scalp", &m.scalp},
                              {"lips", &m.lips},
                              {"brows", &m.brows},
                              {"lungs", &m.lungs},
                              {"shoeL", &m.shoeL},
                              {"shoeR", &m.shoeR}};
    // Looks are walked, so new hair styles and outfits are covered by themselves. A new mesh held
    // directly by the character has to be added to the list above or the soundness test passes it
    // by.
    for (const auto* looks : {&m.hairStyles, &m.outfits})
        for (const CharacterLook& l : *looks)
            for (const CharacterPart& p : l.parts)
                out.push_back({l.name + "/" + p.name, &p.geometry});
    for (const CharacterPart& p : m.elderlyHair.parts)
        out.push_back({"elderly/" + p.name, &p.geometry});
    return out;
}

TEST(CharacterMeshes, EveryMeshIsSound) {
    for (const CharacterMeshes& m : Kit())
        for (const Named& n : AllMeshes(m)) {
            SCOPED_TRACE(m.shape.name + " " + n.name);
            const Mesh& mesh = *n.geometry->mesh;
            // Validity and the sizes of the lists are asserted first, since the loops below use
            // the indices and read normals and texture coordinates by vertex number without
            // checking again.
            ASSERT_TRUE(mesh.IsValid());
            ASSERT_GT(mesh.TriangleCount(), 8);
            ASSERT_EQ(mesh.normals.size(), mesh.vertices.size());
            ASSERT_EQ(mesh.uv.size(), mesh.vertices.size());
            for (size_t i = 0; i < mesh.vertices.size(); ++i) {
                const Vector3& p = mesh.vertices[i];
                ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << i;
                ASSERT_NEAR(mesh.normals[i].Magnitude(), 1.0f, 1e-3f) << i;
                ASSERT_GE(mesh.uv[i].x, 0.0f) << i;
                ASSERT_LE(mesh.uv[i].x, 1.0f) << i;
                ASSERT_GE(mesh.uv[i].y, 0.0f) << i;
                ASSERT_LE(mesh.uv[i].y, 1.0f) << i;
            }
            // Every triangle faces the way its corners' normals point (nothing drawn inside out).
            for (size_t k = 0; k + 2 < mesh.indices.size(); k += 3) {
                const Vector3 &a = mesh.vertices[mesh.indices[k]], &b = mesh.vertices[mesh.indices[k + 1]],
                              &c = mesh.vertices[mesh.indices[k + 2]];
                // The sum is left unnormalised, as only the sign of the dot product counts. For
                // corners (0,0,0), (1,0,0), (0,1,0) the cross product is (0,0,1), which agrees
                // with normals along +z; swapping the last two corners turns it to (0,0,-1) and
                // fails. A triangle without area gives 0 and passes.
                Vector3 n3 = mesh.normals[mesh.indices[k]] + mesh.normals[mesh.indices[k + 1]] +
                             mesh.normals[mesh.indices[k + 2]];
                ASSERT_GE(Vector3::Dot(Vector3::Cross(b - a, c - a), n3), 0.0f) << "triangle " << k / 3;
            }
            // Weights are optional, and geometry that has none skips these checks.
            if (n.geometry->weights) {
                const auto& w = *n.geometry->weights;
                ASSERT_EQ(w.size(), mesh.vertices.size());
                for (const BoneWeight& bw : w) {
                    ASSERT_LT(bw.bone0, HUMAN_JOINT_COUNT);
                    ASSERT_LT(bw.bone1, HUMAN_JOINT_COUNT);
                    // The two weights share out one vertex between two joints. A sum other than 1
                    // would scale the blended position and pull the vertex off the body as soon as
                    // it is skinned.
                    ASSERT_NEAR(bw.weight0 + bw.weight1, 1.0f, 1e-5f);
                }
            }
        }
}

// Texels of a size × size texture whose centres lie inside more than one triangle, and the share of
// texels covered at all.
struct UvCoverage {
    int overlapping = 0;
    float covered = 0;
};

UvCoverage Coverage(const Mesh& mesh, int size = 256) {
    // One counter per texel, stored row by row, so a texel is found at y * size + x.
    std::vector<int> hits(static_cast<size_t>(size * size), 0);
    for (size_t k = 0; k + 2 < mesh.indices.size(); k += 3) {
        Vector2 a = mesh.uv[mesh.indices[k]] * static_cast<float>(size),
                b = mesh.uv[mesh.indices[k + 1]] * static_cast<float>(size),
                c = mesh.uv[mesh.indices[k + 2]] * static_cast<float>(size);
        // Twice the signed area of the triangle in texels. The sign is kept on purpose: it cancels
        // when the weights below are divided by it, so mirrored triangles are counted just like
        // the others.
        float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        // A triangle that is flat in texture space covers no texel, and dividing by its area would
        // give meaningless weights.
        if (std::fabs(area) < 1e-9f) continue;
        // Only the texels in the triangle's bounding box are tried, cut to the texture so that no
        // index falls outside the counters.
        int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
        int x1 = std::min(size - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
        int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
        int y1 = std::min(size - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                // The texel's centre is tested by its three corner weights. With size 4 and
                // corners (0,0), (4,0), (0,4) the area value is 16; the centre (0.5, 0.5) gets
                // 0.75, 0.125 and 0.125 and counts, while (3.5, 0.5) lies on the long edge, gets a
                // first weight of 0 and does not.
                Vector2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
                float w0 = ((b.x - p.x) * (c.y - p.y) - (b.y - p.y) * (c.x - p.x)) / area;
                float w1 = ((c.x - p.x) * (a.y - p.y) - (c.y - p.y) * (a.x - p.x)) / area;
                float w2 = 1 - w0 - w1;
                // Strictly inside: texels on an edge shared by two neighbours count once.
                constexpr float E = 1e-4f;
                if (w0 > E && w1 > E && w2 > E) ++hits[static_cast<size_t>(y * size + x)];
            }
    }
    UvCoverage c;
    int covered = 0;
    for (int h : hits) {
        // A texel hit several times is counted here once, however many triangles cover it, and is
        // still part of the covered share.
        if (h > 1) ++c.overlapping;
        if (h > 0) ++covered;
    }
    c.covered = static_cast<float>(covered) / static_cast<float>(size * size);
    return c;
}

TEST(CharacterMeshes, ChestAndLegsTexturesHoldTheFrontOnceEach) {
    for (const CharacterMeshes& m : Kit()) {
        SCOPED_TRACE(m.shape.name);
        for (const SkinnedGeometry* g : {&m.chest, &m.legs, &m.chestUltraviolet, &m.legsUltraviolet}) {
            SCOPED_TRACE(g->mesh->name);
            // At the default size this means that more than 49,152 of the 65,536 texels have to be
            // covered, without a single one being covered twice.
            UvCoverage c = Coverage(*g->mesh);
            EXPECT_EQ(c.overlapping, 0);
            // Most of the texture is in use, so decals get their resolution.
            EXPECT_GT(c.covered, 0.75f);
        }
        // The face: marks at the nose and mouth land in one place of its texture too.
        EXPECT_EQ(Coverage(*m.face.mesh).overlapping, 0);
    }
}

TEST(CharacterMeshes, ChestAndLegsAreTheFrontAndTheBacksAreSeparate) {
    for (const CharacterMeshes& m : Kit()) {
        SCOPED_TRACE(m.shape.name);
        // The limits for front and back overlap between -0.2 and 0.2, about 11.5 degrees either
        // side of sideways, so normals along the side seam are accepted in both meshes.
        for (const Vector3& n : m.chest.mesh->normals)
            ASSERT_GT(n.z, -0.2f);
        for (const Vector3& n : m.back.mesh->normals)
            ASSERT_LT(n.z, 0.2f);
        // The legs are counted instead of asserted one by one, so a failure tells how many normals
        // face backwards.
        int frontFacing = 0;
        for (const Vector3& n : m.legs.mesh->normals)
            frontFacing += n.z > -0.2f;
        EXPECT_EQ(frontFacing, static_cast<int>(m.legs.mesh->normals.size()));
    }
}

// Nearest hit of a ray on a mesh (mesh space), by distance.
std::optional<float> RayHit(const Mesh& mesh, Vector3 origin, Vector3 dir) {
    // Each triangle is solved for u and v, the position within it, and d, the distance along the
    // ray. From (0.25, 0.25, 2) towards -z, the triangle (0,0,0), (1,0,0), (0,1,0) gives u = v =
    // 0.25 and d = 2. The result is a true distance only if the direction has unit length, and it
    // stays empty when nothing is hit.
    std::optional<float> best;
    for (size_t k = 0; k + 2 < mesh.indices.size(); k += 3) {
        const Vector3 &a = mesh.vertices[mesh.indices[k]], &b = mesh.vertices[mesh.indices[k + 1]],
                      &c = mesh.vertices[mesh.indices[k + 2]];
        Vector3 e1 = b - a, e2 = c - a, p = Vector3::Cross(dir, e2);
        float det = Vector3::Dot(e1, p);
        // A determinant near zero means a ray running along the triangle's plane or a triangle
        // without area, and dividing by it would blow up. Either sign is accepted otherwise, so a
        // surface is hit from behind as well as from in front.
        if (std::fabs(det) < 1e-12f) continue;
        Vector3 t = origin - a;
        float u = Vector3::Dot(t, p) / det;
        if (u < 0 || u > 1) continue;
        Vector3 q = Vector3::Cross(t, e1);
        float v = Vector3::Dot(dir, q) / det;
        // Each of u and v can be in range while the point is still past the edge opposite corner
        // a; the sum rules that out.
        if (v < 0 || u + v > 1) continue;
        float d = Vector3::Dot(e2, q) / det;
        // Hits behind the origin, or exactly at it, are dropped, and the nearest of the others is
        // kept.
        if (d > 0 && (!best || d < *best)) best = d;
    }
    return best;
}

TEST(CharacterMeshes, WoundSpotsLookAtTheSkinOfTheirRegion) {
    for (const CharacterMeshes& m : Kit()) {
        SCOPED_TRACE(m.shape.name);
        ASSERT_GE(m.chestSpots.size(), 4u);
        ASSERT_GE(m.legsSpots.size(), 4u);
        // Ties each list of spots to the skin it must land on and to the back of the same region,
        // so both regions go through the same checks.
        struct Region {
            const std::vector<SkinSpot>* spots;
            const Mesh* skin;
            const Mesh* back;
        };
        for (const Region& r : {Region{&m.chestSpots, m.chest.mesh.get(), m.back.mesh.get()},
                                Region{&m.legsSpots, m.legs.mesh.get(), m.legsBack.mesh.get()}})
            for (const SkinSpot& s : *r.spots) {
                EXPECT_NEAR(s.normal.Magnitude(), 1.0f, 1e-4f);
                // For a unit normal this means less than 60 degrees away from straight ahead.
                EXPECT_GT(s.normal.z, 0.5f); // on the front
                // The marker stands off the skin along the normal and looks back along it, so a
                // spot that lies on the surface is hit at just SPOT_DISTANCE. A spot sunk into the
                // skin or floating above it shows up as a different distance.
                const Vector3 marker = s.position + s.normal * SPOT_DISTANCE;
                auto hit = RayHit(*r.skin, marker, -s.normal);
                ASSERT_TRUE(hit.has_value()) << s.position.ToString();
                EXPECT_NEAR(*hit, SPOT_DISTANCE, 0.01f);
                // The back of the body is further along than the front: the mark lands in front.
                auto behind = RayHit(*r.back, marker, -s.normal);
                // The ray may miss the back altogether, which is fine. If it does meet it, the gap
                // of 0.03 keeps the two surfaces clearly apart along the mark's path.
                if (behind) {
                    EXPECT_GT(*behind, *hit + 0.03f);
                }
            }
        // No two spots of a region share a place.
        for (const auto* spots : {&m.chestSpots, &m.legsSpots})
            for (size_t i = 0; i < spots->size(); ++i)
                for (size_t j = i + 1; j < spots->size(); ++j)
                    EXPECT_GT(Vector3::Distance((*spots)[i].position, (*spots)[j].position), 0.05f);
    }
}

TEST(CharacterMeshes, FaceSpotsSitAtTheNoseAndMouthAndTheEyesShow) {
    for (const CharacterMeshes& m : Kit()) {
        SCOPED_TRACE(m.shape.name);
        const int f = m.shape.face;
        // The lists hold a spot for each face shape, but the meshes were generated for one. Only
        // the entry of that shape can be expected to lie on this skin.
        const Vector3 nose = m.noseTips[static_cast<size_t>(f)], mouth = m.mouths[static_cast<size_t>(f)];
        EXPECT_GT(nose.y, mouth.y + 0.02f);
        EXPECT_GT(nose.z, mouth.z); // the nose sticks out
        // Looking back at the face from each spot meets the skin (or the lips) right there.
        auto face = RayHit(*m.face.mesh, nose + Vector3{0, 0, SPOT_DISTANCE}, {0, 0, -1});
        ASSERT_TRUE(face.has_value());
        EXPECT_NEAR(*face, SPOT_DISTANCE, 0.004f);
        auto lips = RayHit(*m.lips.mesh, mouth + Vector3{0, 0, SPOT_DISTANCE}, {0, 0, -1});
        ASSERT_TRUE(lips.has_value());
        // Nearer than the spot itself: the lips lie in front of the mouth position, so a mark
        // aimed there meets them first.
        EXPECT_LT(*lips, SPOT_DISTANCE);
        // Face shapes differ where the marks go.
        for (int g = 0; g < FACE_SHAPES; ++g)
            if (g != f) {
                EXPECT_GT(Vector3::Distance(m.noseTips[static_cast<size_t>(g)], nose), 1e-3f);
            }
        // Each eyeball's front is not buried in the face.
        const Mesh& eyes = *m.eyes.mesh;
        Vector3 front = eyes.vertices[0];
        for (const Vector3& v : eyes.vertices)
            if (v.x < 0 && v.z > front.z) front = v;
        // Both rays start from the same point in front of the eye, so their distances can be
        // compared and the smaller one is the surface that is seen. No skin along the ray at all
        // also counts as an eye that shows.
        const Vector3 from = front + Vector3{0, 0, 0.05f};
        auto eye = RayHit(eyes, from, {0, 0, -1});
        auto skin = RayHit(*m.face.mesh, from, {0, 0, -1});
        ASSERT_TRUE(eye.has_value());
        if (skin) {
            EXPECT_LT(*eye, *skin);
        }
    }
}

TEST(CharacterMeshes, PartsSitWhereABodyHasThem) {
    for (const CharacterMeshes& m : Kit()) {
        SCOPED_TRACE(m.shape.name);
        const float H = m.shape.height;
        // Shoes stand on the ground (model space: ankle + shoe).
        for (const auto& [shoe, ankle] :
             {std::pair{&m.shoeL, m.ankles[0]}, std::pair{&m.shoeR, m.ankles[1]}}) {
            float low = 1e9f;
            for (const Vector3& v : shoe->mesh->vertices)
                low = std::min(low, v.y + ankle.y);
            EXPECT_NEAR(low, 0.0f, 0.01f);
        }
        // The top of the head is at the body's height.
        float top = -1e9f;
        // The scalp's vertices are relative to the head joint, so the joint's height is added
        // before comparing with the height of the whole body.
        for (const Vector3& v : m.scalp.mesh->vertices)
            top = std::max(top, v.y + m.Joint(HumanJoint::Head).y);
        EXPECT_NEAR(top, H, 0.01f);
        // The lungs are inside the chest.
        const Bounds chest = m.chest.mesh->GetBounds();
        const Vector3 spine = m.Joint(HumanJoint::Spine);
        // The lungs are modelled around the spine joint, under which the builder hangs them. The
        // chest mesh is the front of the body alone, so its bounds limit the lungs in height,
        // width and towards the front, and nothing is checked about how far back they reach.
        for (const Vector3& v : m.lungs.mesh->vertices) {
            const Vector3 p = v + spine;
            ASSERT_GT(p.y, chest.Min().y);
            ASSERT_LT(p.y, chest.Max().y);
            ASSERT_LT(std::fabs(p.x), chest.Max().x);
            ASSERT_LT(p.z, chest.Max().z);
        }
        // Joints in order down the body, left on -x.
        EXPECT_GT(m.Joint(HumanJoint::Head).y, m.Joint(HumanJoint::Neck).y);
        EXPECT_GT(m.Joint(HumanJoint::Neck).y, m.Joint(HumanJoint::Spine).y);
        EXPECT_GT(m.Joint(HumanJoint::Spine).y, m.Joint(HumanJoint::HipL).y);
        EXPECT_GT(m.Joint(HumanJoint::HipL).y, m.Joint(HumanJoint::KneeL).y);
        EXPECT_LT(m.Joint(HumanJoint::ShoulderL).x, 0);
        EXPECT_GT(m.Joint(HumanJoint::ElbowR).x, 0);
        // The minimum grows with the body: about 0.305 for a height of 1.78 and 0.231 for 1.35. A
        // fixed length would be too strict for the smallest shape or too loose for the tallest.
        EXPECT_GT(m.thighLength, 0.3f * H / 1.75f);
        EXPECT_GT(m.shinLength, 0.3f * H / 1.75f);
    }
}

TEST(CharacterMeshes, EachGenderHasSeveralOutfitsAndHairStyles) {
    for (const CharacterMeshes& m : Kit()) {
        SCOPED_TRACE(m.shape.name);
        EXPECT_GE(m.outfits.size(), 3u);
        EXPECT_GE(m.hairStyles.size(), 3u);
        for (const CharacterLook& o : m.outfits)
            for (const CharacterPart& p : o.parts)
                EXPECT_TRUE(p.Skinned()) << o.name << "/" << p.name; // clothes bend with the body
        for (const CharacterLook& h : m.hairStyles)
            for (const CharacterPart& p : h.parts) {
                // Hair is rigid, so it needs a joint to ride on instead of weights; any other
                // joint than the head would leave it behind when the head turns.
                EXPECT_FALSE(p.Skinned());
                EXPECT_EQ(p.joint, HumanJoint::Head);
            }
    }
    // Women wear skirts and dresses, men do not; elderly men go bald.
    auto has = [](const CharacterMeshes& m, const std::string& name) {
        for (const CharacterLook& o : m.outfits)
            if (o.name == name) return true;
        return false;
    };
    EXPECT_TRUE(has(Kit()[2], "Dress"));
    EXPECT_FALSE(has(Kit()[0], "Dress"));
    EXPECT_FALSE(Kit()[0].elderlyHair.parts.empty());
    // Empty is a valid answer here: it leaves no separate hair to swap in, so the elderly look
    // keeps the style that was drawn and greys it.
    EXPECT_TRUE(Kit()[2].elderlyHair.parts.empty());
}

} // namespace
