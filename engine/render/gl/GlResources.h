#pragma once
// Internal to engine/render/gl: the GPU copies of textures, meshes and render targets, keyed by the
// scene objects' ids. A texture or mesh is uploaded when first drawn and again only when its revision
// changed, so a steady frame uploads nothing; the copies go when their owners die (ReleaseTexture,
// ReleaseMesh) or with the renderer.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/gl/GlCommon.h"

namespace engine {
class Mesh;
class RenderTexture;
class Texture;
class Texture2D;
} // namespace engine

namespace engine::gl {

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    uint64_t revision = 0;
};

struct GpuTarget {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0, depthBits = 0;
};

class Resources {
public:
    Resources();
    ~Resources();
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    // The GL texture to sample for `texture` (a Texture2D is uploaded when new or changed, a render
    // texture gives its colour buffer); the 1×1 white texture for null.
    GLuint TextureFor(const Texture* texture);
    GLuint White() const { return white; }
    // Buffers for `mesh`, uploaded when new or changed; null for a mesh with no triangles.
    const GpuMesh* MeshFor(const Mesh& mesh);
    // The framebuffer of a render texture, made (or remade at a new size) on demand; null when the
    // driver refuses it (logged).
    const GpuTarget* TargetFor(const RenderTexture& texture);
    // The framebuffer if the render texture has been drawn into, else null.
    const GpuTarget* FindTarget(uint64_t id) const;

    void ReleaseTexture(uint64_t id);
    void ReleaseMesh(uint64_t id);

    uint64_t TextureUploads() const { return textureUploads; }
    uint64_t MeshUploads() const { return meshUploads; }
    size_t TextureCount() const { return textures.size(); }
    size_t MeshCount() const { return meshes.size(); }
    size_t TargetCount() const { return targets.size(); }

private:
    struct GpuTexture {
        GLuint id = 0;
        uint64_t revision = 0;
        int width = 0, height = 0;
        int filter = -1, wrap = -1;
        bool mips = false;
    };
    void Upload(const Texture2D& texture, GpuTexture& gpu, bool created);
    std::unordered_map<uint64_t, GpuTexture> textures;
    std::unordered_map<uint64_t, GpuMesh> meshes;
    std::unordered_map<uint64_t, GpuTarget> targets;
    std::vector<float> staging;
    std::vector<uint8_t> mipLevels[2]; // the level being made and the one above it
    GLuint white = 0;
    uint64_t textureUploads = 0;
    uint64_t meshUploads = 0;
};

} // namespace engine::gl
