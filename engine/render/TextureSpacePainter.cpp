#include "engine/render/TextureSpacePainter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/World.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {

constexpr float INF = std::numeric_limits<float>::infinity();
// A texel whose centre lies this close outside a triangle (in texels) still belongs to it, so that
// bilinear sampling along UV seams does not pull in unpainted neighbours.
constexpr float EDGE_TOLERANCE = 0.71f;

float Cross(Vector2 a, Vector2 b) {
    return a.x * b.y - a.y * b.x;
}

// floor() for the values here (finite, well inside the int range), without the library call.
int Floor(float v) {
    int i = static_cast<int>(v);
    return v < static_cast<float>(i) ? i - 1 : i;
}

// Bilinear, clamped to the edge: a decal must not wrap its left border onto its right one. The
// alpha comes first and alone: where the decal is clear the colour is never needed.
struct DecalSample {
    const std::vector<uint8_t>& d;
    size_t i00 = 0, i10 = 0, i01 = 0, i11 = 0; // byte offsets of the four texels
    float tx = 0, ty = 0;

    DecalSample(const std::vector<uint8_t>& pixels, int w, int h, float u, float v) : d(pixels) {
        float fx = Mathf::Clamp01(u) * static_cast<float>(w) - 0.5f;
        float fy = Mathf::Clamp01(v) * static_cast<float>(h) - 0.5f;
        int x0 = Floor(fx), y0 = Floor(fy);
        tx = fx - static_cast<float>(x0);
        ty = fy - static_cast<float>(y0);
        const size_t left = static_cast<size_t>(Mathf::Clamp(x0, 0, w - 1));
        const size_t right = static_cast<size_t>(Mathf::Clamp(x0 + 1, 0, w - 1));
        const size_t low = static_cast<size_t>(Mathf::Clamp(y0, 0, h - 1)) * w;
        const size_t high = static_cast<size_t>(Mathf::Clamp(y0 + 1, 0, h - 1)) * w;
        i00 = (low + left) * 4;
        i10 = (low + right) * 4;
        i01 = (high + left) * 4;
        i11 = (high + right) * 4;
    }
    // All four texels clear: the alpha is 0 whatever the weights (most of a decal's square is).
    bool Clear() const { return (d[i00 + 3] | d[i10 + 3] | d[i01 + 3] | d[i11 + 3]) == 0; }
    float Channel(int c) const {
        auto at = [&](size_t i) { return ByteToUnit(d[i + static_cast<size_t>(c)]); };
        float a = at(i00) + (at(i10) - at(i00)) * tx;
        float b = at(i01) + (at(i11) - at(i01)) * tx;
        return a + (b - a) * ty;
    }
};

// Rasterises triangle (a, b, c), given in pixel coordinates of a w × h grid with pixel centres at
// i + 0.5, calling visit(x, y, w0, w1, w2) for each pixel it covers (within EDGE_TOLERANCE) that
// `wanted(x, y, w0, w1, w2)` accepts. `wanted` is asked first: it is the cheaper test where most
// pixels of a triangle's bounding box fail, and the order of the two tests changes nothing else.
template <class W, class F> void RasteriseTriangle(Vector2 a, Vector2 b, Vector2 c, int w, int h, W&& wanted, F&& visit) {
    float area2 = Cross(b - a, c - a);
    if (std::fabs(area2) < 1e-9f) return;
    float absArea = std::fabs(area2);
    float lenA = (c - b).Magnitude(), lenB = (a - c).Magnitude(), lenC = (b - a).Magnitude();
    if (lenA <= 0 || lenB <= 0 || lenC <= 0) return;
    int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}) - 1.0f)));
    int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}) - 1.0f)));
    int x1 = std::min(w - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}) + 1.0f)));
    int y1 = std::min(h - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}) + 1.0f)));
    // Each row's pixels are narrowed to the stretch within reach of all three edges, worked out in
    // double, with a quarter pixel to spare beyond the tolerance, room for every rounding of the
    // float tests below (their cross products of differences lose most where an edge is short and
    // far from the pixel), and a pixel more on each side: a pixel left out would fail those tests,
    // which ask nothing else of it (the same pixels, in the same order).
    const double sign = area2 > 0 ? 1.0 : -1.0;
    const double reach = EDGE_TOLERANCE + 0.25;
    const double span = std::max(x1 - x0, y1 - y0) + 2.0;
    const double rounding = 4e-6 * span * span + 4e-3 * span + 1e-3;
    struct Edge {
        Vector2 from, to;
        float length;
    };
    const Edge edges[3] = {{b, c, lenA}, {c, a, lenB}, {a, b, lenC}};
    for (int y = y0; y <= y1; ++y) {
        const double py = static_cast<double>(y) + 0.5;
        double lo = x0, hi = x1;
        for (const Edge& e : edges) {
            // sign × Cross(from - p, to - p) = k + s × px: -reach × length at the tolerance.
            const double k = sign * (e.from.x * (e.to.y - py) - (e.from.y - py) * e.to.x);
            const double s = sign * (static_cast<double>(e.from.y) - e.to.y);
            const double m = -reach * e.length - rounding;
            if (s > 0) {
                lo = std::max(lo, std::floor((m - k) / s - 0.5) - 1);
            } else if (s < 0) {
                hi = std::min(hi, std::ceil((m - k) / s - 0.5) + 1);
            } else if (k < m) {
                hi = lo - 1;
            }
        }
        if (lo > hi) continue;
        const int from = static_cast<int>(lo), to = static_cast<int>(hi);
        for (int x = from; x <= to; ++x) {
            Vector2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            float w0 = Cross(b - p, c - p) / area2;
            float w1 = Cross(c - p, a - p) / area2;
            float w2 = 1.0f - w0 - w1;
            if (!wanted(x, y, w0, w1, w2)) continue;
            // Signed distances to the three edges, in pixels.
            if (w0 * absArea / lenA < -EDGE_TOLERANCE || w1 * absArea / lenB < -EDGE_TOLERANCE ||
                w2 * absArea / lenC < -EDGE_TOLERANCE)
                continue;
            visit(x, y, w0, w1, w2);
        }
    }
}

// The first pixels of a default-sized layer: a small main texture resampled, or clear white without
// one. Clients share their eye and mark pictures, and resampling is most of a first paint, so the
// last few results are kept (by the texture, its revision and its wrap mode; id 0 for none) and
// shared with the layer until it is painted.
void StartDefaultLayer(const Texture2D* base, Texture2D& layer) {
    struct Kept {
        uint64_t id, revision;
        TextureWrapMode wrap;
        std::shared_ptr<Texture2D> pixels;
    };
    static constexpr size_t KEPT = 4;
    static auto* kept = new std::vector<Kept>; // newest last
    const uint64_t id = base ? base->Id() : 0, revision = base ? base->Revision() : 0;
    const TextureWrapMode wrap = base ? base->wrapMode : TextureWrapMode::Clamp;
    for (auto it = kept->begin(); it != kept->end(); ++it)
        if (it->id == id && it->revision == revision && it->wrap == wrap &&
            it->pixels->Width() == layer.Width() && it->pixels->Height() == layer.Height()) {
            layer.SharePixelsOf(*it->pixels);
            std::rotate(it, it + 1, kept->end());
            return;
        }
    auto first = Texture2D::Create(layer.Width(), layer.Height());
    if (base) {
        base->ResampleInto(*first);
    } else {
        first->Fill(Color{1, 1, 1, 0});
    }
    layer.SharePixelsOf(*first);
    if (kept->size() >= KEPT) kept->erase(kept->begin());
    kept->push_back({id, revision, wrap, std::move(first)});
}

} // namespace

struct TextureSpacePainter::Box {
    Matrix4x4 worldToLocal; // world to the spot's space (x right, y up, z forward)
    float halfWidth;
    float halfHeight;
    float nearClip;
    float farClip;
    bool Overlaps(Vector3 lo, Vector3 hi) const {
        return lo.x <= halfWidth && hi.x >= -halfWidth && lo.y <= halfHeight && hi.y >= -halfHeight &&
               lo.z <= farClip && hi.z >= nearClip;
    }
    bool Contains(Vector3 p) const {
        return std::fabs(p.x) <= halfWidth && std::fabs(p.y) <= halfHeight && p.z >= nearClip &&
               p.z <= farClip;
    }
};

std::shared_ptr<Mesh> TextureSpacePainter::MeshOf(const Renderer& renderer) {
    if (auto* mr = dynamic_cast<const MeshRenderer*>(&renderer)) return mr->GetMesh();
    if (auto* sr = dynamic_cast<const SkinnedMeshRenderer*>(&renderer); sr && sr->sharedMesh)
        return sr->sharedMesh;
    // A skinned renderer without a mesh of its own draws its object's MeshFilter, as a plain one does.
    if (const MeshFilter* f = renderer.GetComponent<MeshFilter>()) return f->mesh;
    return nullptr;
}

Texture2D& TextureSpacePainter::LayerOf(Renderer& renderer) {
    if (renderer.decalLayer) return *renderer.decalLayer;
    std::shared_ptr<Texture2D> base;
    if (const MaterialPtr& m = renderer.SharedMaterial())
        base = std::dynamic_pointer_cast<Texture2D>(m->MainTexture());
    std::shared_ptr<Texture2D> layer;
    if (base && base->Width() >= MIN_LAYER_SIZE && base->Height() >= MIN_LAYER_SIZE) {
        layer = Texture2D::Create(base->Width(), base->Height());
        layer->SharePixelsOf(*base);
    } else {
        layer = Texture2D::Create(DEFAULT_LAYER_SIZE, DEFAULT_LAYER_SIZE);
        StartDefaultLayer(base.get(), *layer);
    }
    layer->name = (base ? base->name : renderer.gameObject()->name) + " (Decals)";
    layer->filterMode = base ? base->filterMode : FilterMode::Bilinear;
    layer->wrapMode = base ? base->wrapMode : TextureWrapMode::Clamp;
    renderer.decalLayer = layer;
    return *layer;
}

// One renderer's part of a paint: the triangles that reach into the box, in the box's space, with
// their texel coordinates on the layer; what the paint needs besides, as it was when it was asked for.
struct TextureSpacePainter::Job {
    struct Triangle {
        Vector3 a, b, c; // in the spot's space
        Vector2 ua, ub, uc; // on the layer, in texels
    };
    std::vector<Triangle> triangles;
    Box box;
    std::shared_ptr<const std::vector<uint8_t>> decal;
    int decalWidth = 0, decalHeight = 0;
    std::shared_ptr<const std::vector<float>> depth; // the obstacle depth map, or null without the test
};

int TextureSpacePainter::Paint(const DecalRequest& request) {
    return Carry(request, false);
}

int TextureSpacePainter::PaintWhenLookedAt(const DecalRequest& request) {
    return Carry(request, true);
}

int TextureSpacePainter::Carry(const DecalRequest& request, bool later) {
    GameObject* target = request.target.Get();
    if (!target || !request.texture) return 0;
    const DecalOptions& o = request.options;
    Box box;
    box.worldToLocal = Matrix4x4::TRS(request.position, request.rotation, Vector3::One()).Inverse();
    box.halfWidth = std::fabs(o.size.x) * 0.5f;
    box.halfHeight = std::fabs(o.size.y) * 0.5f;
    box.nearClip = std::min(o.nearClip, o.farClip);
    box.farClip = std::max(o.nearClip, o.farClip);
    if (box.halfWidth <= 0 || box.halfHeight <= 0) return 0;

    renderers.clear();
    target->GetComponentsInChildren<Renderer>(renderers, true);
    std::shared_ptr<const std::vector<float>> depthMap;
    if (o.checkObstacles) depthMap = BuildDepthMap(request, box);
    std::shared_ptr<const std::vector<uint8_t>> decal = request.texture->PixelsNow();
    int changed = 0;
    for (Renderer* r : renderers) {
        Job job;
        if (!Gather(*r, box, job)) continue;
        job.box = box;
        job.decal = decal;
        job.decalWidth = request.texture->Width();
        job.decalHeight = request.texture->Height();
        job.depth = depthMap;
        Texture2D& layer = LayerOf(*r);
        if (later) {
            if (job.triangles.empty()) continue;
            layer.Defer([job = std::move(job), counter = texelsPainted](Texture2D& t) {
                static auto* scratch = new Stamps;
                *counter += Rasterise(job, t, *scratch);
            });
            // Applied now, so that a copy made from the layer is made from the finished pixels.
            layer.Apply(false);
            ++changed;
        } else {
            const uint64_t painted = Rasterise(job, layer, stamps);
            *texelsPainted += painted;
            if (painted > 0) layer.Apply(false);
            changed += painted > 0;
        }
    }
    return changed;
}

bool TextureSpacePainter::Gather(Renderer& renderer, const Box& box, Job& job) {
    std::shared_ptr<Mesh> mesh = MeshOf(renderer);
    if (!mesh || mesh->uv.size() != mesh->vertices.size() || mesh->vertices.empty()) return false;
    const Matrix4x4 toLocal = box.worldToLocal * renderer.transform()->LocalToWorldMatrix();
    // Quick reject on the mesh's bounds before touching the layer (which the first paint creates).
    {
        const Bounds& b = mesh->GetBounds();
        Vector3 lo{INF, INF, INF}, hi{-INF, -INF, -INF};
        for (int k = 0; k < 8; ++k) {
            Vector3 corner{(k & 1) ? b.Max().x : b.Min().x, (k & 2) ? b.Max().y : b.Min().y,
                           (k & 4) ? b.Max().z : b.Min().z};
            Vector3 p = toLocal.MultiplyPoint3x4(corner);
            for (int i = 0; i < 3; ++i) {
                lo[i] = std::min(lo[i], p[i]);
                hi[i] = std::max(hi[i], p[i]);
            }
        }
        // Bounds may be stale on a mesh edited without RecalculateBounds; only trust non-empty ones.
        if (b.Size().SqrMagnitude() > 0 && !box.Overlaps(lo, hi)) return false;
    }
    const Texture2D& layer = LayerOf(renderer);
    const float w = static_cast<float>(layer.Width()), h = static_cast<float>(layer.Height());
    const auto& verts = mesh->vertices;
    const auto& uvs = mesh->uv;
    const auto& idx = mesh->indices;
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        uint32_t i0 = idx[t], i1 = idx[t + 1], i2 = idx[t + 2];
        if (i0 >= verts.size() || i1 >= verts.size() || i2 >= verts.size()) continue;
        Vector3 la = toLocal.MultiplyPoint3x4(verts[i0]);
        Vector3 lb = toLocal.MultiplyPoint3x4(verts[i1]);
        Vector3 lc = toLocal.MultiplyPoint3x4(verts[i2]);
        Vector3 lo{std::min({la.x, lb.x, lc.x}), std::min({la.y, lb.y, lc.y}), std::min({la.z, lb.z, lc.z})};
        Vector3 hi{std::max({la.x, lb.x, lc.x}), std::max({la.y, lb.y, lc.y}), std::max({la.z, lb.z, lc.z})};
        if (!box.Overlaps(lo, hi)) continue;
        job.triangles.push_back({la, lb, lc, {uvs[i0].x * w, uvs[i0].y * h}, {uvs[i1].x * w, uvs[i1].y * h},
                                 {uvs[i2].x * w, uvs[i2].y * h}});
    }
    return true;
}

uint64_t TextureSpacePainter::Rasterise(const Job& job, Texture2D& layer, Stamps& stamps) {
    const Box& box = job.box;
    const int w = layer.Width(), h = layer.Height();
    const size_t texels = static_cast<size_t>(w) * h;
    std::vector<uint32_t>& stamp = stamps.stamp;
    if (stamp.size() < texels) stamp.resize(texels, 0);
    if (stamps.current == std::numeric_limits<uint32_t>::max()) {
        std::fill(stamp.begin(), stamp.end(), 0);
        stamps.current = 0;
    }
    const uint32_t mark = ++stamps.current;
    const std::vector<uint8_t>& decal = *job.decal;
    const std::vector<float>* depth = job.depth.get();
    std::vector<uint8_t>* px = nullptr; // the layer is written (and copied, when shared) only where paint lands
    uint64_t painted = 0;

    for (const Job::Triangle& tri : job.triangles) {
        const Vector3 la = tri.a, lb = tri.b, lc = tri.c;
        auto inBox = [&](int x, int y, float w0, float w1, float w2) {
            return stamp[static_cast<size_t>(y) * w + x] != mark && box.Contains(la * w0 + lb * w1 + lc * w2);
        };
        RasteriseTriangle(tri.ua, tri.ub, tri.uc, w, h, inBox, [&](int x, int y, float w0, float w1, float w2) {
            size_t i = static_cast<size_t>(y) * w + x;
            Vector3 p = la * w0 + lb * w1 + lc * w2;
            if (depth && Occluded(*depth, p, box)) return;
            stamp[i] = mark;
            const DecalSample sample(decal, job.decalWidth, job.decalHeight, p.x / (2 * box.halfWidth) + 0.5f,
                                     p.y / (2 * box.halfHeight) + 0.5f);
            if (sample.Clear()) return;
            const float alpha = sample.Channel(3);
            if (alpha <= 0) return;
            const Color s{sample.Channel(0), sample.Channel(1), sample.Channel(2), alpha};
            if (!px) px = &layer.MutableData();
            uint8_t* d = &(*px)[i * 4];
            // "Over": the decal lies on what is there by its alpha, and coverage accumulates. On a
            // layer that is clear there (a paint layer over a surface's own colour) the decal's
            // colour is taken as it is, not mixed with the clear layer's.
            const float da = ByteToUnit(d[3]);
            const float outA = s.a + da * (1.0f - s.a);
            for (int c = 0; c < 3; ++c) {
                float dst = ByteToUnit(d[c]);
                float src = c == 0 ? s.r : (c == 1 ? s.g : s.b);
                d[c] = UnitToByte(d[3] == 255 ? dst + (src - dst) * s.a : (src * s.a + dst * da * (1.0f - s.a)) / outA);
            }
            d[3] = UnitToByte(outA);
            ++painted;
        });
    }
    return painted;
}

std::shared_ptr<const std::vector<float>> TextureSpacePainter::BuildDepthMap(const DecalRequest& request,
                                                                           const Box& box) {
    constexpr int N = DEPTH_MAP_SIZE;
    auto map = std::make_shared<std::vector<float>>(static_cast<size_t>(N) * N, INF);
    std::vector<float>& depth = *map;
    const float sx = N / (2 * box.halfWidth), sy = N / (2 * box.halfHeight);
    auto draw = [&](const Renderer& r) {
        std::shared_ptr<Mesh> mesh = MeshOf(r);
        if (!mesh) return;
        const Matrix4x4 toLocal = box.worldToLocal * r.transform()->LocalToWorldMatrix();
        const auto& verts = mesh->vertices;
        const auto& idx = mesh->indices;
        for (size_t t = 0; t + 2 < idx.size(); t += 3) {
            if (idx[t] >= verts.size() || idx[t + 1] >= verts.size() || idx[t + 2] >= verts.size()) continue;
            Vector3 a = toLocal.MultiplyPoint3x4(verts[idx[t]]);
            Vector3 b = toLocal.MultiplyPoint3x4(verts[idx[t + 1]]);
            Vector3 c = toLocal.MultiplyPoint3x4(verts[idx[t + 2]]);
            Vector3 lo{std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}), std::min({a.z, b.z, c.z})};
            Vector3 hi{std::max({a.x, b.x, c.x}), std::max({a.y, b.y, c.y}), std::max({a.z, b.z, c.z})};
            if (!box.Overlaps(lo, hi)) continue;
            auto cell = [&](Vector3 p) {
                return Vector2{(p.x + box.halfWidth) * sx, (p.y + box.halfHeight) * sy};
            };
            auto any = [](int, int, float, float, float) { return true; };
            RasteriseTriangle(cell(a), cell(b), cell(c), N, N, any, [&](int x, int y, float w0, float w1, float w2) {
                float z = a.z * w0 + b.z * w1 + c.z * w2;
                if (z < box.nearClip) return; // behind the spot's near plane: not in the way
                float& d = depth[static_cast<size_t>(y) * N + x];
                d = std::min(d, z);
            });
        }
    };
    for (Renderer* r : renderers)
        draw(*r);
    GameObject* target = request.target.Get();
    const LayerMask mask = request.options.obstacleLayers;
    static auto* others = new std::vector<Renderer*>; // reused between paints
    for (const auto& go : target->world().Objects()) {
        if (go->IsDestroying() || !go->ActiveInHierarchy() || !mask.Contains(go->layer)) continue;
        others->clear();
        go->GetComponents<Renderer>(*others);
        for (Renderer* r : *others) {
            if (!r->Enabled() || std::find(renderers.begin(), renderers.end(), r) != renderers.end())
                continue;
            draw(*r);
        }
    }
    return map;
}

bool TextureSpacePainter::Occluded(const std::vector<float>& depth, Vector3 p, const Box& box) {
    constexpr int N = DEPTH_MAP_SIZE;
    const float cellW = 2 * box.halfWidth / N, cellH = 2 * box.halfHeight / N;
    int x = Mathf::Clamp(static_cast<int>((p.x + box.halfWidth) / cellW), 0, N - 1);
    int y = Mathf::Clamp(static_cast<int>((p.y + box.halfHeight) / cellH), 0, N - 1);
    float nearest = depth[static_cast<size_t>(y) * N + x];
    // Slack for the surface's own slope across one cell and for rounding.
    const float bias = 2.0f * std::max(cellW, cellH) + 0.001f * (box.farClip - box.nearClip) + 1e-4f;
    return p.z > nearest + bias;
}

} // namespace engine
