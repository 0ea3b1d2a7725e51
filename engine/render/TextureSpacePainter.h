#pragma once
// Paints decals in texture space on the CPU: walks each target renderer's triangles in UV space and
// projects every texel they cover through the decal's box, so it needs no GPU and gives the same
// pixels on every backend.
//
// Where the paint goes: the renderer's own layer (Renderer::decalLayer), made on its first paint as
// a copy of its first material's main texture (never the shared original). A main texture smaller
// than MIN_LAYER_SIZE on a side, or none, gives a DEFAULT_LAYER_SIZE layer (the texture resampled,
// or white with alpha 0, which opaque shaders draw as plain white and glowing ones as unpainted).
// Backends draw the layer in place of the first material slot's "_BaseMap".
//
// The projection is a box in front of the spot: `size` wide and high around its forward axis, from
// nearClip to farClip along it; the picture's right and up are the spot's. With checkObstacles a
// depth pre-pass from the spot (the target's own meshes and every renderer on obstacleLayers) keeps
// paint off texels hidden behind nearer surfaces; without it everything inside the box is painted.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/DecalPainter.h"

namespace engine {

class Mesh;
class Renderer;
class Texture2D;

class TextureSpacePainter {
public:
    static constexpr int MIN_LAYER_SIZE = 256;
    static constexpr int DEFAULT_LAYER_SIZE = 512;
    // Cells per side of the obstacle depth map over the decal's width and height.
    static constexpr int DEPTH_MAP_SIZE = 128;

    // Paints `request` onto every renderer of its target and the target's descendants (active or
    // not) whose mesh has texture coordinates; returns how many layers changed. Each changed layer is
    // applied (its revision goes up) once.
    int Paint(const DecalRequest& request);
    // The same paint, with the writing of the texels put off until someone reads the layer
    // (Texture2D::Defer), for a backend that never draws: what the paint needs of the scene (the
    // surfaces in reach, where they are now, the decal's pixels, the obstacles) is taken now, so
    // the layer comes out as Paint would have made it. Each layer with surfaces in reach is given
    // the work and applied at once (Paint applies only a layer that took paint); returns how many.
    int PaintWhenLookedAt(const DecalRequest& request);

    // The renderer's decal layer, made now (see the header comment) when it has none.
    static Texture2D& LayerOf(Renderer& renderer);
    // The mesh a renderer draws: a skinned renderer's own, else the object's MeshFilter's; or null.
    static std::shared_ptr<Mesh> MeshOf(const Renderer& renderer);

    // Texels written by this painter's paints (a put-off paint's once it is carried out).
    uint64_t TexelsPainted() const { return *texelsPainted; }

private:
    struct Box;
    struct Job;
    struct Stamps {
        std::vector<uint32_t> stamp; // per texel: the paint that last wrote it
        uint32_t current = 0;
    };
    int Carry(const DecalRequest& request, bool later);
    static bool Gather(Renderer& renderer, const Box& box, Job& job);
    static uint64_t Rasterise(const Job& job, Texture2D& layer, Stamps& stamps);
    // DEPTH_MAP_SIZE² nearest depths along the spot's forward axis.
    std::shared_ptr<const std::vector<float>> BuildDepthMap(const DecalRequest& request, const Box& box);
    static bool Occluded(const std::vector<float>& depth, Vector3 local, const Box& box);

    Stamps stamps;
    std::vector<Renderer*> renderers;
    std::shared_ptr<uint64_t> texelsPainted = std::make_shared<uint64_t>(0);
};

} // namespace engine
