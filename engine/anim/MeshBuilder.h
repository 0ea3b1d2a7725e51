#pragma once
// Building blocks of procedural character meshes: smooth surfaces sampled on grids of
// points, cut into patches that each get their own rectangle of texture space, with up to two bone
// weights per vertex for the skin deformer.
//
//   SurfaceGrid torso(rows, 32, true);   // a closed ring per row
//   ... fill torso.At(r, c) ...
//   torso.ComputeNormals();
//   MeshBuilder chest;
//   chest.AddPatch(torso, {0, waistRow, 0, 16, {0, 0, 1, 1}}, weights);
//   SkinnedGeometry g = chest.Build("Chest");
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

class Mesh;

// Two bones and their weights (summing to 1); bone indices are the rig's joint numbers.
struct BoneWeight {
    uint8_t bone0 = 0, bone1 = 0;
    float weight0 = 1, weight1 = 0;

    static BoneWeight Single(int bone) {
        return {static_cast<uint8_t>(bone), static_cast<uint8_t>(bone), 1, 0};
    }
    // `t` = 0 is all `a`, 1 is all `b`.
    static BoneWeight Blend(int a, int b, float t);
};

// A mesh and its skin weights. Both are shared by every character built from them (the weights are
// never changed after building; the mesh only by the decal painter's read-only use).
struct SkinnedGeometry {
    std::shared_ptr<Mesh> mesh;
    // One per vertex; null for a part that rides one joint rigidly.
    std::shared_ptr<const std::vector<BoneWeight>> weights;
};

// A rows × cols grid of surface points. With `wrap`, the last column joins the first, so each row is
// a closed ring. Rows whose points all coincide are poles.
class SurfaceGrid {
public:
    SurfaceGrid(int rows, int cols, bool wrap);

    int Rows() const { return rows; }
    int Cols() const { return cols; }
    bool Wraps() const { return wrap; }
    // Column indices past the end wrap around on a wrapping grid.
    Vector3& At(int r, int c) { return points[Index(r, c)]; }
    const Vector3& At(int r, int c) const { return points[Index(r, c)]; }
    const Vector3& Normal(int r, int c) const { return normals[Index(r, c)]; }

    // Area-weighted smooth normals over the whole grid (across the wrap seam and around poles), so
    // patches cut from one grid meet without a visible crease. Their sign makes them point away from
    // `inside` on average.
    void ComputeNormals(Vector3 inside);
    // A copy moved `distance` along the normals (normals kept).
    SurfaceGrid Inflated(float distance) const;

private:
    size_t Index(int r, int c) const;
    int rows, cols;
    bool wrap;
    std::vector<Vector3> points;
    std::vector<Vector3> normals;
};

// Which part of a grid goes into a mesh and where it lands in texture space. Rows and columns are
// inclusive; on a wrapping grid col1 may pass Cols() (a patch across the seam).
struct Patch {
    int row0 = 0, row1 = 0;
    int col0 = 0, col1 = 0;
    Rect uv{0, 0, 1, 1};
};

// Weight of a vertex from its position in the model's space.
using WeightFunction = std::function<BoneWeight(Vector3)>;

class MeshBuilder {
public:
    // Adds the patch's quads. Texture coordinates follow the surface's arc length, u along the
    // columns (per row) and v along the rows (v = 1 at row0), inside the patch's rectangle.
    void AddPatch(const SurfaceGrid& grid, const Patch& patch, const WeightFunction& weight = {});
    // Appends another builder's geometry as it is.
    void Append(const MeshBuilder& other);

    uint32_t AddVertex(Vector3 position, Vector3 normal, Vector2 uv, BoneWeight weight = {});
    // Triangles of no area are dropped; winding is fixed in Build.
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);

    // Moves and re-weights everything (for parts built in model space that ride one joint).
    void Translate(Vector3 offset);
    size_t VertexCount() const { return positions.size(); }

    // The mesh, with every triangle facing the way its vertex normals point. Weights are included
    // when `skinned`.
    SkinnedGeometry Build(const std::string& name, bool skinned = true) const;

private:
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<BoneWeight> weights;
    std::vector<uint32_t> indices;
};

} // namespace engine
