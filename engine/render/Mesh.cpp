/*
 * Generates the primitive shapes and maintains a mesh's geometry, bounds and revision.
 * CreatePrimitive picks a Build function that fills a Builder with vertices and triangles in
 * whatever winding is handy; FixWinding then turns the triangles by their normals, and SetGeometry
 * moves the arrays into the mesh and computes the bounds. The arrays are public, so code that
 * edits them in place has to call the Recalculate methods or MarkModified itself for bounds,
 * normals and revision to follow.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/render/RenderBackend.h"

namespace engine {

namespace {
// Atomic, so meshes made on different threads still get different ids.
std::atomic<uint64_t> gNextMeshId{1};

constexpr int ROUND_SEGMENTS = 24; // around the y axis
constexpr int SPHERE_RINGS = 16;   // pole to pole
constexpr int PLANE_CELLS = 10;

// Collects a shape: v, n and t run in parallel with one entry per vertex, and i refers to them in
// threes. Add appends to all three together and returns the new index, which the Build functions
// keep to form triangles.
struct Builder {
    std::vector<Vector3> v;
    std::vector<Vector3> n;
    std::vector<Vector2> t;
    std::vector<uint32_t> i;
    uint32_t Add(Vector3 p, Vector3 normal, Vector2 uv) {
        v.push_back(p);
        n.push_back(normal);
        t.push_back(uv);
        return static_cast<uint32_t>(v.size() - 1);
    }
    // A quad a-b-c-d; the winding is fixed afterwards from the normals.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
    void Tri(uint32_t a, uint32_t b, uint32_t c) {
        // Compares indices, not positions: distinct vertices at the same point pass, which is why
        // BuildRounded treats the poles itself.
        if (a == b || b == c || a == c) return;
        i.push_back(a);
        i.push_back(b);
        i.push_back(c);
    }
    // Makes every triangle face the way its vertex normals point.
    void FixWinding() {
        for (size_t k = 0; k + 2 < i.size(); k += 3) {
            Vector3 a = v[i[k]], b = v[i[k + 1]], c = v[i[k + 2]];
            // For the first triangle of BuildQuad, b - a is (1, 0, 0) and c - a is (1, 1, 0), so
            // the cross product is (0, 0, 1). The normals add up to (0, 0, -3), the dot product is
            // -3, and swapping two corners turns the triangle round.
            Vector3 face = Vector3::Cross(b - a, c - a);
            Vector3 normal = n[i[k]] + n[i[k + 1]] + n[i[k + 2]];
            if (Vector3::Dot(face, normal) < 0) std::swap(i[k + 1], i[k + 2]);
        }
    }
};

void BuildBox(Builder& b) {
    struct Face {
        Vector3 normal, up;
    };
    // The top and bottom faces take their up direction along z, because y is parallel to their
    // normals and the cross product for right would be zero.
    const Face faces[] = {{{0, 0, -1}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 1, 0}},
                          {{1, 0, 0}, {0, 1, 0}},  {{0, 1, 0}, {0, 0, 1}}, {{0, -1, 0}, {0, 0, -1}}};
    for (const Face& f : faces) {
        // Right as seen from outside, looking along -normal.
        Vector3 right = Vector3::Cross(f.up, -f.normal);
        Vector3 c = f.normal * 0.5f;
        // Each face adds its own four corners, 24 vertices in all, since a cube corner needs a
        // different normal for each of its three faces.
        uint32_t a = b.Add(c - right * 0.5f - f.up * 0.5f, f.normal, {0, 0});
        uint32_t q = b.Add(c + right * 0.5f - f.up * 0.5f, f.normal, {1, 0});
        uint32_t r = b.Add(c + right * 0.5f + f.up * 0.5f, f.normal, {1, 1});
        uint32_t s = b.Add(c - right * 0.5f + f.up * 0.5f, f.normal, {0, 1});
        b.Quad(a, q, r, s);
    }
}

// Rings from the top pole (theta 0) to the bottom pole; rings above the equator are lifted by
// `halfGap`, those below lowered, so a capsule gets its cylinder band between the two equator rings.
void BuildRounded(Builder& b, float radius, float halfGap, int segments, int rings) {
    // Needs an even ring count, so that ring number half lies exactly on the equator.
    const int half = rings / 2;
    float totalHeight = 2 * radius + 2 * halfGap;
    std::vector<uint32_t> prev, cur;
    bool prevPole = false;
    auto ring = [&](float theta, float lift) {
        // In floats the sine of pi is not quite 0, hence the tolerance.
        bool pole = std::fabs(std::sin(theta)) < 1e-6f;
        cur.clear();
        // The last point repeats the first one's position but has u = 1; sharing the vertex would
        // squeeze the whole texture backwards into the last segment.
        for (int s = 0; s <= segments; ++s) {
            float phi = 2 * Mathf::PI * s / segments;
            Vector3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
            Vector3 p = n * radius + Vector3{0, lift, 0};
            // Follows height, not angle, so the capsule's band gets its fair share of the texture:
            // with radius and halfGap 0.5 the total is 2, and y = 0.5 gives v = 0.75.
            float v = (p.y + totalHeight * 0.5f) / totalHeight;
            cur.push_back(b.Add(p, n, {static_cast<float>(s) / segments, v}));
        }
        // A pole is a ring of coincident points: only one triangle per segment touches it.
        if (!prev.empty())
            for (int s = 0; s < segments; ++s) {
                if (prevPole)
                    b.Tri(prev[s], cur[s + 1], cur[s]);
                else if (pole)
                    b.Tri(prev[s], prev[s + 1], cur[s]);
                else
                    b.Quad(prev[s], prev[s + 1], cur[s + 1], cur[s]);
            }
        prev = cur;
        prevPole = pole;
    };
    for (int r = 0; r <= rings; ++r) {
        float theta = Mathf::PI * r / rings;
        // A capsule emits the equator twice with the same normals, at +halfGap and -halfGap;
        // joining the two rings makes the straight side. With 16 rings this happens at r = 8. A
        // sphere has no gap and emits it once.
        if (halfGap > 0 && r == half) {
            ring(theta, halfGap);
            ring(theta, -halfGap);
        } else {
            ring(theta, r < half ? halfGap : (r > half ? -halfGap : 0));
        }
    }
}

void BuildCylinder(Builder& b, float radius, float halfHeight, int segments) {
    std::vector<uint32_t> top, bottom;
    for (int s = 0; s <= segments; ++s) {
        float phi = 2 * Mathf::PI * s / segments;
        Vector3 n{std::cos(phi), 0, std::sin(phi)};
        float u = static_cast<float>(s) / segments;
        top.push_back(b.Add(n * radius + Vector3{0, halfHeight, 0}, n, {u, 1}));
        bottom.push_back(b.Add(n * radius + Vector3{0, -halfHeight, 0}, n, {u, 0}));
    }
    for (int s = 0; s < segments; ++s)
        b.Quad(bottom[s], bottom[s + 1], top[s + 1], top[s]);
    // The caps repeat the rim positions with normals along y; reusing the side's vertices would
    // shade the edge as if it were rounded.
    for (int cap = 0; cap < 2; ++cap) {
        float y = cap == 0 ? halfHeight : -halfHeight;
        Vector3 n{0, cap == 0 ? 1.0f : -1.0f, 0};
        uint32_t centre = b.Add({0, y, 0}, n, {0.5f, 0.5f});
        std::vector<uint32_t> rim;
        for (int s = 0; s <= segments; ++s) {
            float phi = 2 * Mathf::PI * s / segments;
            float x = std::cos(phi), z = std::sin(phi);
            rim.push_back(b.Add({x * radius, y, z * radius}, n, {0.5f + x * 0.5f, 0.5f + z * 0.5f}));
        }
        for (int s = 0; s < segments; ++s)
            b.Tri(centre, rim[s], rim[s + 1]);
    }
}

void BuildPlane(Builder& b) {
    const float size = 10.0f;
    for (int z = 0; z <= PLANE_CELLS; ++z)
        for (int x = 0; x <= PLANE_CELLS; ++x) {
            float u = static_cast<float>(x) / PLANE_CELLS, v = static_cast<float>(z) / PLANE_CELLS;
            b.Add({(u - 0.5f) * size, 0, (v - 0.5f) * size}, {0, 1, 0}, {u, v});
        }
    // Vertices per row, one more than cells: 11. The cell at x = 0, z = 1 therefore uses vertices
    // 11, 12, 23 and 22.
    const uint32_t row = PLANE_CELLS + 1;
    for (uint32_t z = 0; z < PLANE_CELLS; ++z)
        for (uint32_t x = 0; x < PLANE_CELLS; ++x)
            b.Quad(z * row + x, z * row + x + 1, (z + 1) * row + x + 1, (z + 1) * row + x);
}

void BuildQuad(Builder& b) {
    Vector3 n{0, 0, -1};
    uint32_t a = b.Add({-0.5f, -0.5f, 0}, n, {0, 0});
    uint32_t c = b.Add({0.5f, -0.5f, 0}, n, {1, 0});
    uint32_t d = b.Add({0.5f, 0.5f, 0}, n, {1, 1});
    uint32_t e = b.Add({-0.5f, 0.5f, 0}, n, {0, 1});
    b.Quad(a, c, d, e);
}

const char* PrimitiveName(PrimitiveType t) {
    switch (t) {
    case PrimitiveType::Box:
        return "Box";
    case PrimitiveType::Sphere:
        return "Sphere";
    case PrimitiveType::Capsule:
        return "Capsule";
    case PrimitiveType::Cylinder:
        return "Cylinder";
    case PrimitiveType::Plane:
        return "Plane";
    case PrimitiveType::Quad:
        return "Quad";
    default:
        return "Mesh";
    }
}
} // namespace

Mesh::Mesh() : id(gNextMeshId++) {}

Mesh::~Mesh() {
    // Runs whether or not the mesh was ever drawn, and passes only the id, as the mesh itself is
    // going away.
    RenderBackend::Active().ReleaseMesh(id);
}

std::shared_ptr<Mesh> Mesh::Create(std::string meshName) {
    auto m = std::make_shared<Mesh>();
    m->name = std::move(meshName);
    return m;
}

std::shared_ptr<Mesh> Mesh::CreatePrimitive(PrimitiveType type) {
    return CreatePrimitive(type, ROUND_SEGMENTS);
}

std::shared_ptr<Mesh> Mesh::CreatePrimitive(PrimitiveType type, int roundSegments) {
    // Counts outside the range are clamped, not refused. The ring count below rounds an odd result
    // up to even: 8 segments give 8 * 16 / 24 = 5, then (5 + 1) / 2 * 2 = 6.
    const int segments = std::clamp(roundSegments, 6, 96);
    // Rings pole to pole in the standard proportion (16 for 24 segments), an even number.
    const int rings = std::max(4, (segments * SPHERE_RINGS / ROUND_SEGMENTS + 1) / 2 * 2);
    Builder b;
    switch (type) {
    case PrimitiveType::Box:
        BuildBox(b);
        break;
    case PrimitiveType::Sphere:
        BuildRounded(b, 0.5f, 0.0f, segments, rings);
        break;
    case PrimitiveType::Capsule:
        BuildRounded(b, 0.5f, 0.5f, segments, rings);
        break;
    case PrimitiveType::Cylinder:
        BuildCylinder(b, 0.5f, 1.0f, segments);
        break;
    case PrimitiveType::Plane:
        BuildPlane(b);
        break;
    case PrimitiveType::Quad:
        BuildQuad(b);
        break;
    // Leaves the builder empty, so the result is a mesh without triangles.
    case PrimitiveType::Custom:
        break;
    }
    b.FixWinding();
    auto m = Create(PrimitiveName(type));
    m->SetGeometry(std::move(b.v), std::move(b.i), std::move(b.t), std::move(b.n));
    // Has to follow SetGeometry, which resets the type to Custom.
    m->primitive = type;
    return m;
}

void Mesh::SetGeometry(std::vector<Vector3> verts, std::vector<uint32_t> idx, std::vector<Vector2> uvs,
                       std::vector<Vector3> norms) {
    // All four arrays are replaced: leaving out uv or normals clears the old ones instead of
    // keeping them.
    vertices = std::move(verts);
    indices = std::move(idx);
    uv = std::move(uvs);
    normals = std::move(norms);
    primitive = PrimitiveType::Custom;
    // Also raises revision, so one SetGeometry counts as one change.
    RecalculateBounds();
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3{});
    for (size_t k = 0; k + 2 < indices.size(); k += 3) {
        uint32_t a = indices[k], b = indices[k + 1], c = indices[k + 2];
        // A triangle with an index out of range is skipped, so the others still give normals.
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        // Left unnormalised on purpose: its length is twice the triangle's area, which gives
        // larger triangles more weight in the sum.
        Vector3 face = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    for (Vector3& n : normals)
        n = n.Normalized();
    ++revision;
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds = Bounds();
    } else {
        // Starts from a real vertex; starting from zero would stretch the box to the origin for a
        // mesh that lies away from it.
        Vector3 lo = vertices[0], hi = vertices[0];
        for (const Vector3& p : vertices) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        bounds = Bounds::FromMinMax(lo, hi);
    }
    ++revision;
}

// Nothing here calls this; SetGeometry takes the arrays as they come. An empty mesh passes.
bool Mesh::IsValid() const {
    if (indices.size() % 3 != 0) return false;
    for (uint32_t i : indices)
        if (i >= vertices.size()) return false;
    if (!normals.empty() && normals.size() != vertices.size()) return false;
    if (!uv.empty() && uv.size() != vertices.size()) return false;
    return true;
}

} // namespace engine
