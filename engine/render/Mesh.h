#pragma once
// Triangle geometry: positions, normals, texture coordinates and indices, in the object's local
// space. Primitives are generated with UVs. Meshes are shared by shared_ptr; when the last owner
// lets go, the active render backend is told to release its buffers.
//
// Winding: cross(b - a, c - a) of a triangle (a, b, c) points out of its front face (clockwise as
// seen from the front in this left-handed space).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/physics/Bounds.h"

namespace engine {

// Generated shapes, centred on the origin:
//   Box       1 × 1 × 1
//   Sphere    diameter 1
//   Capsule   height 2 along y, radius 0.5
//   Cylinder  height 2 along y, radius 0.5, capped
//   Plane     10 × 10 in x–z facing +y, 10 × 10 quads
//   Quad      1 × 1 in x–y facing −z (towards a camera looking along +z)
enum class PrimitiveType { Custom, Box, Sphere, Capsule, Cylinder, Plane, Quad };

class Mesh {
public:
    Mesh();
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    static std::shared_ptr<Mesh> Create(std::string name = "Mesh");
    static std::shared_ptr<Mesh> CreatePrimitive(PrimitiveType type);
    // The same with `roundSegments` (6 to 96; 24 above) around a sphere, capsule or cylinder, for
    // distant or small props that need fewer triangles.
    static std::shared_ptr<Mesh> CreatePrimitive(PrimitiveType type, int roundSegments);

    // Unique for the process, never reused (never 0).
    uint64_t Id() const { return id; }
    PrimitiveType Primitive() const { return primitive; }

    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;  // empty or one per vertex
    std::vector<Vector2> uv;       // empty or one per vertex
    std::vector<uint32_t> indices; // three per triangle

    // Replaces the geometry; for a primitive, the mesh becomes Custom.
    void SetGeometry(std::vector<Vector3> vertices, std::vector<uint32_t> indices,
                     std::vector<Vector2> uv = {}, std::vector<Vector3> normals = {});
    // Area-weighted vertex normals from the triangles.
    void RecalculateNormals();
    // Local bounds of the vertices (zero-size at the origin for an empty mesh).
    void RecalculateBounds();
    const Bounds& GetBounds() const { return bounds; }
    int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
    // Indices in range, a multiple of three, and per-vertex arrays the right length.
    bool IsValid() const;

    // +1 on every SetGeometry/Recalculate*/MarkModified, so backends re-upload only what changed.
    uint64_t Revision() const { return revision; }
    void MarkModified() { ++revision; }

private:
    uint64_t id;
    PrimitiveType primitive = PrimitiveType::Custom;
    Bounds bounds;
    uint64_t revision = 0;
};

} // namespace engine
