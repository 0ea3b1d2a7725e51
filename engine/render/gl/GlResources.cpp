/*
 * Turns scene textures, meshes and render textures into GL objects on demand and keeps them in
 * maps keyed by object id. A lookup compares the stored revision (size and depth bits for a render
 * target) with the source, uploads or remakes on a difference, then hands back a GL name or a
 * pointer into the map. TextureFor leads to Upload or TargetFor, while MeshFor packs vertices
 * through a reused staging buffer. The GL context must be current from constructor to destructor.
 */
#include "engine/render/gl/GlResources.h"

#include <set>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/MipChain.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"

namespace engine::gl {

namespace {
// A mipmap mode on a texture with only level 0 makes it incomplete and it samples black, so `mips`
// must match what was uploaded. With mips, Trilinear blends two levels and the other smooth modes
// pick the nearest one.
GLint MinFilter(FilterMode f, bool mips) {
    if (f == FilterMode::Point) return mips ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
    if (!mips) return GL_LINEAR;
    return f == FilterMode::Trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
}

// Acts on whatever texture is bound to the active unit, so bind first. Magnification has no mipmap
// modes, hence the separate choice.
void SetSampling(FilterMode f, TextureWrapMode w, bool mips) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, MinFilter(f, mips));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f == FilterMode::Point ? GL_NEAREST : GL_LINEAR);
    GLint wrap = w == TextureWrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

// Once per mesh: a broken mesh is content's fault and would otherwise log every frame.
void WarnMesh(const Mesh& m, const char* what) {
    // Allocated once and not freed, so it outlives static destruction. The key is the id alone: a
    // mesh edited but still broken is not logged again.
    static auto* warned = new std::set<uint64_t>;
    if (warned->insert(m.Id()).second)
        Log::Warning("Renderer: mesh '" + m.name + "' " + what + "; it is not drawn");
}
} // namespace

// One opaque white texel leaves a colour unchanged when multiplied with it, so shaders need no
// branch for a missing texture.
Resources::Resources() {
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    const uint8_t px[4] = {255, 255, 255, 255};
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    SetSampling(FilterMode::Point, TextureWrapMode::Repeat, false);
}

Resources::~Resources() {
    for (auto& [id, t] : textures)
        glDeleteTextures(1, &t.id);
    for (auto& [id, m] : meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [id, t] : targets) {
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteTextures(1, &t.color);
        if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    }
    glDeleteTextures(1, &white);
}

// The caller must have bound `gpu.id`. Unpack alignment is context-wide state, so it is set again
// here: at 8, a row 3 pixels wide (12 bytes) would be read as 16.
void Resources::Upload(const Texture2D& t, GpuTexture& gpu, bool created) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool resized = created || gpu.width != t.Width() || gpu.height != t.Height();
    auto level = [resized](int i, int w, int h, const uint8_t* pixels) {
        if (resized)
            glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        else
            glTexSubImage2D(GL_TEXTURE_2D, i, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    };
    level(0, t.Width(), t.Height(), t.Data().data());
    gpu.width = t.Width();
    gpu.height = t.Height();
    gpu.revision = t.Revision();
    gpu.mips = t.MipChain();
    if (gpu.mips) {
        // The chain is made here, not by glGenerateMipmap (see MipChain.h).
        const uint8_t* above = t.Data().data();
        int w = t.Width(), h = t.Height();
        for (int i = 1, n = MipLevelCount(w, h); i < n; ++i) {
            // The two buffers alternate so that a level is not written over the one it is made
            // from. Level 1 goes to buffer 1 from the texture's own pixels, level 2 to buffer 0
            // from buffer 1, and level 3 reuses buffer 1, which GL has already copied.
            std::vector<uint8_t>& out = mipLevels[i % 2];
            int nextWidth = 0, nextHeight = 0;
            NextMipLevel(above, w, h, out, nextWidth, nextHeight);
            w = nextWidth;
            h = nextHeight;
            level(i, w, h, out.data());
            above = out.data();
        }
    }
    ++textureUploads;
}

// Only the Texture2D path is sure to leave its result bound; white and an existing render target
// are returned without binding, so callers must bind the name themselves.
GLuint Resources::TextureFor(const Texture* texture) {
    if (!texture) return white;
    if (auto* t2 = dynamic_cast<const Texture2D*>(texture)) {
        auto [it, created] = textures.try_emplace(t2->Id());
        GpuTexture& gpu = it->second;
        if (created) glGenTextures(1, &gpu.id);
        glBindTexture(GL_TEXTURE_2D, gpu.id);
        // A new entry has revision 0, so without the `created` test a texture also at revision 0
        // would pass as uploaded.
        if (created || gpu.revision != t2->Revision()) Upload(*t2, gpu, created);
        int f = static_cast<int>(t2->filterMode), w = static_cast<int>(t2->wrapMode);
        if (gpu.filter != f || gpu.wrap != w) {
            SetSampling(t2->filterMode, t2->wrapMode, gpu.mips);
            gpu.filter = f;
            gpu.wrap = w;
        }
        return gpu.id;
    }
    if (auto* rt = dynamic_cast<const RenderTexture*>(texture)) {
        const GpuTarget* target = TargetFor(*rt);
        return target ? target->color : white;
    }
    return white;
}

// The pointer stays valid while other meshes are added, since unordered_map does not move its
// elements, but not past ReleaseMesh for this id. A mesh that becomes empty or broken gives null
// while its old buffers stay in the map.
const GpuMesh* Resources::MeshFor(const Mesh& mesh) {
    auto it = meshes.find(mesh.Id());
    if (it != meshes.end() && it->second.revision == mesh.Revision())
        return it->second.indexCount ? &it->second : nullptr;
    if (mesh.indices.empty() || mesh.vertices.empty()) return nullptr;
    // Must come before the loops below, which use the indices unchecked. The empty test comes
    // earlier so that an empty mesh is not logged as broken.
    if (!mesh.IsValid()) {
        WarnMesh(mesh, "has indices out of range or per-vertex arrays of the wrong length");
        return nullptr;
    }
    const size_t n = mesh.vertices.size();
    std::vector<Vector3> computed;
    const std::vector<Vector3>* normals = &mesh.normals;
    if (mesh.normals.size() != n) {
        // No normals given: area-weighted ones from the triangles, without touching the mesh.
        computed.assign(n, Vector3{});
        // Leftover indices are skipped: with 7, t takes 0 and 3, and 6 fails because 8 is not
        // below 7.
        for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
            // The cross product's length is twice the triangle's area, so adding it unnormalized
            // gives the weighting: legs of 2 and 2 at a right angle count 4, legs of 1 and 1 count
            // 1.
            Vector3 fn =
                Vector3::Cross(mesh.vertices[b] - mesh.vertices[a], mesh.vertices[c] - mesh.vertices[a]);
            computed[a] += fn;
            computed[b] += fn;
            computed[c] += fn;
        }
        for (Vector3& v : computed)
            v = v.Normalized();
        normals = &computed;
    }
    // Eight floats (32 bytes) per vertex: position at 0, normal at 3, uv at 6. The attribute
    // pointers below must keep to the same layout.
    staging.resize(n * 8);
    for (size_t i = 0; i < n; ++i) {
        float* v = &staging[i * 8];
        v[0] = mesh.vertices[i].x;
        v[1] = mesh.vertices[i].y;
        v[2] = mesh.vertices[i].z;
        v[3] = (*normals)[i].x;
        v[4] = (*normals)[i].y;
        v[5] = (*normals)[i].z;
        v[6] = mesh.uv.size() == n ? mesh.uv[i].x : 0.0f;
        v[7] = mesh.uv.size() == n ? mesh.uv[i].y : 0.0f;
    }
    // The entry is made only after the checks, and a changed mesh keeps its GL names and gets new
    // buffer contents.
    GpuMesh& gpu = meshes[mesh.Id()];
    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ibo);
    }
    // The vertex array must be bound first, because it records the index buffer binding and the
    // attribute pointers set below.
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging.size() * sizeof(float)), staging.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(ATTRIB_POSITION);
    glVertexAttribPointer(ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(ATTRIB_NORMAL);
    glVertexAttribPointer(ATTRIB_NORMAL, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(ATTRIB_UV);
    glVertexAttribPointer(ATTRIB_UV, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(6 * sizeof(float)));
    // Unbound so that a later index buffer binding elsewhere does not change this mesh's vertex
    // array.
    glBindVertexArray(0);
    gpu.indexCount = static_cast<GLsizei>(mesh.indices.size());
    gpu.revision = mesh.Revision();
    ++meshUploads;
    return &gpu;
}

// Looks up without creating. An entry exists once TargetFor has made one, including for sampling
// through TextureFor.
const GpuTarget* Resources::FindTarget(uint64_t id) const {
    auto it = targets.find(id);
    return it == targets.end() ? nullptr : &it->second;
}

const GpuTarget* Resources::TargetFor(const RenderTexture& rt) {
    auto it = targets.find(rt.Id());
    if (it != targets.end()) {
        const GpuTarget& t = it->second;
        if (t.width == rt.Width() && t.height == rt.Height() && t.depthBits == rt.DepthBits()) return &t;
        // Frees the old target, so pointers from earlier calls dangle and its picture is lost;
        // `it` and `t` must not be used after this.
        ReleaseTexture(rt.Id());
    }
    // Made while another target may be bound (a material sampling this one): put that binding back.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GpuTarget t;
    t.width = rt.Width();
    t.height = rt.Height();
    t.depthBits = rt.DepthBits();
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    SetSampling(rt.filterMode, TextureWrapMode::Clamp, false);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    // The storage format and the attachment point must agree: 16 gives a depth-only buffer, while
    // 24 or 32 both give packed 24-bit depth with stencil.
    if (t.depthBits > 0) {
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        // 24-bit depth comes with stencil, which the outline pass may use.
        glRenderbufferStorage(GL_RENDERBUFFER, t.depthBits >= 24 ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT16,
                              t.width, t.height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER,
                                  t.depthBits >= 24 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                                  GL_RENDERBUFFER, t.depth);
    }
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Put back before the status is judged, so the failure path leaves the caller's framebuffer
    // bound too. A refused target is not stored, so the next call tries and logs again.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("Renderer: render texture '" + rt.name + "' (" + std::to_string(t.width) + "x" +
                   std::to_string(t.height) + ") cannot be drawn into (framebuffer status " +
                   std::to_string(status) + ")");
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteTextures(1, &t.color);
        if (t.depth) glDeleteRenderbuffers(1, &t.depth);
        return nullptr;
    }
    return &(targets[rt.Id()] = t);
}

// The id is looked for in both maps, so callers need not know which kind it was; an unknown id
// does nothing.
void Resources::ReleaseTexture(uint64_t id) {
    if (auto it = textures.find(id); it != textures.end()) {
        glDeleteTextures(1, &it->second.id);
        textures.erase(it);
    }
    if (auto it = targets.find(id); it != targets.end()) {
        glDeleteFramebuffers(1, &it->second.fbo);
        glDeleteTextures(1, &it->second.color);
        if (it->second.depth) glDeleteRenderbuffers(1, &it->second.depth);
        targets.erase(it);
    }
}

void Resources::ReleaseMesh(uint64_t id) {
    auto it = meshes.find(id);
    if (it == meshes.end()) return;
    glDeleteVertexArrays(1, &it->second.vao);
    glDeleteBuffers(1, &it->second.vbo);
    glDeleteBuffers(1, &it->second.ibo);
    meshes.erase(it);
}

} // namespace engine::gl
