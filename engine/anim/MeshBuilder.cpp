/*
 * Samples surfaces on grids of points and turns them into meshes with texture coordinates and bone
 * weights. A grid's points are filled first, then ComputeNormals runs over the whole grid, and
 * only then do Inflated and AddPatch have normals to use. AddPatch copies grid points into the
 * builder's parallel vertex arrays, and AddTriangle collects indices in whatever winding it is
 * given. Build settles the winding against the vertex normals and hands out the finished mesh.
 */
#include "engine/anim/MeshBuilder.h"

#include <cassert>
#include <cmath>

#include "engine/render/Mesh.h"

namespace engine {

BoneWeight BoneWeight::Blend(int a, int b, float t) {
    t = Mathf::Clamp01(t);
    // Ends of the range and equal bones collapse to one bone with weight1 = 0, which lets the
    // deformer use that bone's matrix without mixing. Otherwise t = 0.25 gives weights 0.75 and
    // 0.25.
    if (a == b || t <= 0) return Single(a);
    if (t >= 1) return Single(b);
    return {static_cast<uint8_t>(a), static_cast<uint8_t>(b), 1 - t, t};
}

SurfaceGrid::SurfaceGrid(int rows_, int cols_, bool wrap_)
    : rows(rows_), cols(cols_), wrap(wrap_), points(static_cast<size_t>(rows_ * cols_)),
      normals(static_cast<size_t>(rows_ * cols_)) {
    assert(rows_ >= 2 && cols_ >= 2 && "a surface grid needs at least 2 × 2 points");
}

size_t SurfaceGrid::Index(int r, int c) const {
    // Adding cols before the second remainder also brings negative columns into range: with 32
    // columns, -1 becomes 31 and 33 becomes 1.
    if (wrap) c = ((c % cols) + cols) % cols;
    assert(r >= 0 && r < rows && c >= 0 && c < cols && "grid point out of range");
    return static_cast<size_t>(r * cols + c);
}

// Sums quad normals at their corners, merges the sums along poles, then picks one sign for the
// whole grid. Run it again after moving points, since the normals are stored and not derived on
// access.
void SurfaceGrid::ComputeNormals(Vector3 inside) {
    std::vector<Vector3> sum(points.size());
    // A ring has one more quad per row than an open grid, the one joining the last column to the
    // first.
    const int lastCol = wrap ? cols : cols - 1;
    for (int r = 0; r + 1 < rows; ++r)
        for (int c = 0; c < lastCol; ++c) {
            const Vector3 &a = At(r, c), &b = At(r, c + 1), &d = At(r + 1, c), &e = At(r + 1, c + 1);
            // Both diagonals' cross product: the quad's area-weighted normal, even when one edge is a pole.
            Vector3 n = Vector3::Cross(e - a, b - d);
            sum[Index(r, c)] += n;
            sum[Index(r, c + 1)] += n;
            sum[Index(r + 1, c)] += n;
            sum[Index(r + 1, c + 1)] += n;
        }
    // Poles: one normal for the whole row.
    for (int r = 0; r < rows; ++r) {
        // A row is a pole when its points lie within 1e-6 of its first one. Each of those points
        // has gathered only the quads beside its own column, so the sums are pooled to stop
        // shading from splitting at the tip.
        bool pole = true;
        for (int c = 1; c < cols && pole; ++c)
            pole = (At(r, c) - At(r, 0)).SqrMagnitude() < 1e-12f;
        if (!pole) continue;
        Vector3 total;
        for (int c = 0; c < cols; ++c)
            total += sum[Index(r, c)];
        for (int c = 0; c < cols; ++c)
            sum[Index(r, c)] = total;
    }
    // The grid's quads may run either way round; judged over the whole grid, point away from `inside`.
    float facing = 0;
    for (size_t i = 0; i < points.size(); ++i)
        facing += Vector3::Dot(sum[i], points[i] - inside);
    // One sign for all points keeps neighbours consistent even where a hollow makes a single
    // normal face `inside`.
    const float sign = facing < 0 ? -1.0f : 1.0f;
    for (size_t i = 0; i < points.size(); ++i) {
        Vector3 n = (sum[i] * sign).Normalized();
        // A point whose quads all have no area, or cancel out, has no direction of its own and
        // gets up instead.
        normals[i] = n.SqrMagnitude() > 0 ? n : Vector3::Up();
    }
}

// Needs ComputeNormals to have run on this grid. The copy keeps its normals, so it can go straight
// into AddPatch.
SurfaceGrid SurfaceGrid::Inflated(float distance) const {
    SurfaceGrid g = *this;
    for (size_t i = 0; i < g.points.size(); ++i)
        g.points[i] += normals[i] * distance;
    return g;
}

void MeshBuilder::AddPatch(const SurfaceGrid& grid, const Patch& p, const WeightFunction& weight) {
    // Both ends count: columns 0 to 16 are 17 points and 16 quads.
    const int nr = p.row1 - p.row0 + 1, nc = p.col1 - p.col0 + 1;
    assert(nr >= 2 && nc >= 2 && "a patch needs at least 2 × 2 points");
    // v from arc length down the middle column; u from arc length along each row.
    std::vector<float> v(static_cast<size_t>(nr), 0.0f);
    // One column measures v for the whole patch, so a row keeps the same v from side to side. Rows
    // at lengths 0, 1 and 4 get v = 1, 0.75 and 0.
    const int mid = p.col0 + (nc - 1) / 2;
    for (int r = 1; r < nr; ++r)
        v[static_cast<size_t>(r)] = v[static_cast<size_t>(r - 1)] +
                                    Vector3::Distance(grid.At(p.row0 + r, mid), grid.At(p.row0 + r - 1, mid));
    const float vTotal = v.back();
    // Taken before any vertex is added, so the patch's indices start after the geometry already in
    // the builder.
    const uint32_t base = static_cast<uint32_t>(positions.size());
    std::vector<float> u(static_cast<size_t>(nc));
    for (int r = 0; r < nr; ++r) {
        u[0] = 0;
        for (int c = 1; c < nc; ++c)
            u[static_cast<size_t>(c)] =
                u[static_cast<size_t>(c - 1)] +
                Vector3::Distance(grid.At(p.row0 + r, p.col0 + c), grid.At(p.row0 + r, p.col0 + c - 1));
        const float uTotal = u.back();
        const float vr = vTotal > 1e-9f ? 1 - v[static_cast<size_t>(r)] / vTotal
                                        : 1 - static_cast<float>(r) / static_cast<float>(nr - 1);
        for (int c = 0; c < nc; ++c) {
            // A pole row has no length to divide by, so its points are spread evenly by column:
            // with 5 columns, column 1 gets u = 0.25.
            float uc = uTotal > 1e-6f ? u[static_cast<size_t>(c)] / uTotal
                                      : static_cast<float>(c) / static_cast<float>(nc - 1);
            Vector2 t{p.uv.x + p.uv.width * Mathf::Clamp01(uc), p.uv.y + p.uv.height * Mathf::Clamp01(vr)};
            Vector3 pos = grid.At(p.row0 + r, p.col0 + c);
            // Without a weight function each vertex belongs wholly to bone 0.
            AddVertex(pos, grid.Normal(p.row0 + r, p.col0 + c), t, weight ? weight(pos) : BoneWeight{});
        }
    }
    for (int r = 0; r + 1 < nr; ++r)
        for (int c = 0; c + 1 < nc; ++c) {
            // Vertices were added row by row: with nc = 5, row 1 and column 2 give a = base + 7, b
            // = base + 8, d = base + 12 and e = base + 13. At a pole one of the two triangles has
            // no area, and AddTriangle drops it.
            uint32_t a = base + static_cast<uint32_t>(r * nc + c);
            uint32_t b = a + 1, d = a + static_cast<uint32_t>(nc), e = d + 1;
            AddTriangle(a, b, e);
            AddTriangle(a, e, d);
        }
}

void MeshBuilder::Append(const MeshBuilder& o) {
    // The other builder's indices count from its own first vertex. With 10 vertices already here,
    // its index 3 becomes 13.
    const uint32_t base = static_cast<uint32_t>(positions.size());
    positions.insert(positions.end(), o.positions.begin(), o.positions.end());
    normals.insert(normals.end(), o.normals.begin(), o.normals.end());
    uvs.insert(uvs.end(), o.uvs.begin(), o.uvs.end());
    weights.insert(weights.end(), o.weights.begin(), o.weights.end());
    for (uint32_t i : o.indices)
        indices.push_back(base + i);
}

uint32_t MeshBuilder::AddVertex(Vector3 position, Vector3 normal, Vector2 uv, BoneWeight weight) {
    positions.push_back(position);
    normals.push_back(normal);
    uvs.push_back(uv);
    weights.push_back(weight);
    return static_cast<uint32_t>(positions.size() - 1);
}

// All three vertices must have been added already, as their positions are read here. A dropped
// triangle leaves its vertices in place.
void MeshBuilder::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    Vector3 area = Vector3::Cross(positions[b] - positions[a], positions[c] - positions[a]);
    if (area.SqrMagnitude() < 1e-16f) return;
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
}

// Only positions change; a shift does not turn the normals, and the weights stay as they were.
void MeshBuilder::Translate(Vector3 offset) {
    for (Vector3& p : positions)
        p += offset;
}

SkinnedGeometry MeshBuilder::Build(const std::string& name, bool skinned) const {
    // Works on a copy of the indices, so the builder is unchanged and can be built again.
    std::vector<uint32_t> tri = indices;
    for (size_t k = 0; k + 2 < tri.size(); k += 3) {
        const Vector3 &a = positions[tri[k]], &b = positions[tri[k + 1]], &c = positions[tri[k + 2]];
        Vector3 face = Vector3::Cross(b - a, c - a);
        Vector3 n = normals[tri[k]] + normals[tri[k + 1]] + normals[tri[k + 2]];
        // Swapping two corners reverses the face. Corners (0,0,0), (1,0,0), (0,1,0) give a cross
        // product along +z, so with vertex normals along -z the last two trade places.
        if (Vector3::Dot(face, n) < 0) std::swap(tri[k + 1], tri[k + 2]);
    }
    SkinnedGeometry g;
    g.mesh = Mesh::Create(name);
    g.mesh->SetGeometry(positions, std::move(tri), uvs, normals);
    if (skinned) g.weights = std::make_shared<const std::vector<BoneWeight>>(weights);
    return g;
}

} // namespace engine
