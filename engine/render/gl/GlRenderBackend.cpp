#include "engine/render/gl/GlRenderBackend.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/app/Screen.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Outline.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gl/GlCommon.h"
#include "engine/render/gl/GlResources.h"
#include "engine/render/gl/GlShaderLibrary.h"
#include "engine/render/gl/GlUiRenderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/TextureSpacePainter.h"

namespace engine {

namespace {

// Render queues from here on are blended and drawn far to near.
constexpr int TRANSPARENT_QUEUE = 2500;

struct DrawItem {
    Renderer* renderer;
    const gl::GpuMesh* mesh;
    Material* material;
    gl::Program* program;
    gl::Blend blend;
    int slot;
    int queue;
    int sortingOrder;
    float distance;       // from the camera: to the bounds' centre, or for opaque draws their far side
    Vector3 boundsCenter; // local
    bool twoSided;        // back faces drawn too, whatever the program's culling
};

struct SceneLight {
    Vector3 direction{0.35f, -0.8f, 0.5f}; // the way the light travels
    Vector3 color{1, 1, 1};
    Vector3 ambient{0.38f, 0.38f, 0.42f};
};

// The upper 3×3 of the inverse transpose, column-major, for normals under non-uniform scale.
void NormalMatrix(const Matrix4x4& model, float out[9]) {
    Matrix4x4 inv = model.Inverse();
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            out[c * 3 + r] = inv.m[r][c];
}

// Whether the program's two-sided sphere (see ShaderLibrary) touches world-space bounds.
bool NearTwoSidedSphere(const gl::RenderState& s, const Bounds& b) {
    if (s.twoSidedRadius.empty()) return false;
    const float radius = Shader::GetGlobalFloat(s.twoSidedRadius);
    if (!(radius > 0)) return false;
    const Vector4 c = Shader::GetGlobalVector(s.twoSidedCenter);
    const Vector3 lo = b.Min(), hi = b.Max();
    const Vector3 nearest{std::clamp(c.x, lo.x, hi.x), std::clamp(c.y, lo.y, hi.y), std::clamp(c.z, lo.z, hi.z)};
    return (nearest - Vector3{c.x, c.y, c.z}).SqrMagnitude() <= radius * radius;
}

Outline* OutlineOf(const Renderer& r) {
    for (Transform* t = r.transform(); t; t = t->Parent())
        if (Outline* o = t->gameObject()->GetComponent<Outline>(); o && o->Enabled()) return o;
    return nullptr;
}

} // namespace

struct GlRenderBackend::Impl {
    GlRenderOptions options;
    gl::ShaderLibrary shaders;
    gl::Resources resources;
    gl::UiRenderer ui;
    TextureSpacePainter painter;
    std::string driver;
    uint64_t drawCalls = 0;
    uint64_t decals = 0;
    long long decalFrame = -1;
    int decalsThisFrame = 0;
    std::vector<DrawItem> items;
    std::vector<Renderer*> renderers;
    std::vector<uint8_t> readBuffer;
    gl::Program* outline = nullptr;
    bool outlineLooked = false;
    gl::Program* current = nullptr;

    explicit Impl(const GlRenderOptions& o)
        : options(o), shaders(o.shaderFolder), ui(shaders, resources, o.fontFolder) {
        items.reserve(512);
        renderers.reserve(512);
    }

    SceneLight FindLight(World& world) const;
    void Collect(Camera& camera, const Matrix4x4& view, Vector3 cameraPos);
    void Draw(const DrawItem& item, const Matrix4x4& viewProj, Vector3 cameraPos, const SceneLight& light);
    void DrawOutline(const DrawItem& item, const Outline& o, const Matrix4x4& viewProj, float vw, float vh);
    void ApplyState(const gl::RenderState& s, gl::Blend blend, bool twoSided = false);
    void FeedParams(const gl::Program& p, const Material& m, const Renderer& r, int slot);
    void Use(gl::Program* p) {
        if (p != current) glUseProgram(p ? p->id : 0);
        current = p;
    }
};

std::string GlRenderBackend::DefaultShaderFolder() {
    if (const char* s = std::getenv("TOLLVANE_SHADERS"); s && *s) return s;
    if (const char* c = std::getenv("TOLLVANE_CONTENT"); c && *c) return std::string(c) + "/shaders";
    return std::string(TOLLVANE_SOURCE_DIR) + "/content/shaders";
}

std::unique_ptr<GlRenderBackend> GlRenderBackend::Create(const GlRenderOptions& o, std::string& error) {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version) {
        error = "no current OpenGL ES context";
        return nullptr;
    }
    GLint major = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    if (major < 3) {
        error = std::string("OpenGL ES 3.0 is needed, the context is ") + version;
        return nullptr;
    }
    GlRenderOptions options = o;
    if (options.shaderFolder.empty()) options.shaderFolder = DefaultShaderFolder();
    if (options.decalsPerFrame < 1) options.decalsPerFrame = 1;
    auto impl = std::make_unique<Impl>(options);
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    impl->driver = std::string(version) + " (" + (renderer ? renderer : "unknown renderer") + ")";
    if (!impl->shaders.Get("Lit") || !impl->shaders.Get("UI")) {
        error = "the context cannot compile the renderer's shaders (" + impl->driver + ")";
        return nullptr;
    }
    gl::CheckErrors("renderer start");
    return std::unique_ptr<GlRenderBackend>(new GlRenderBackend(std::move(impl)));
}

GlRenderBackend::GlRenderBackend(std::unique_ptr<Impl> i) : impl(std::move(i)) {}

bool GlRenderBackend::CheckShaders(const std::vector<std::string>& names, std::string& error) {
    for (const std::string& name : names)
        if (!impl->shaders.Check(name, error)) return false;
    return true;
}

GlRenderBackend* GlRenderBackend::Active() {
    return dynamic_cast<GlRenderBackend*>(&RenderBackend::Active());
}

GlRenderBackend::~GlRenderBackend() {
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

uint64_t GlRenderBackend::TextureUploads() const {
    return impl->resources.TextureUploads();
}
uint64_t GlRenderBackend::MeshUploads() const {
    return impl->resources.MeshUploads();
}
uint64_t GlRenderBackend::DrawCalls() const {
    return impl->drawCalls + impl->ui.DrawCalls();
}
uint64_t GlRenderBackend::DecalsPainted() const {
    return impl->decals;
}
size_t GlRenderBackend::ResidentTextures() const {
    return impl->resources.TextureCount() + impl->resources.TargetCount();
}
size_t GlRenderBackend::ResidentMeshes() const {
    return impl->resources.MeshCount();
}
const std::string& GlRenderBackend::ShaderFolder() const {
    return impl->options.shaderFolder;
}
const std::string& GlRenderBackend::DriverName() const {
    return impl->driver;
}

void GlRenderBackend::Upload(Texture2D& /*texture*/) {
    // Uploads happen when a texture is next drawn with a revision the GPU copy does not have, so
    // several Apply() calls in one frame cost one upload.
}

void GlRenderBackend::ReleaseTexture(uint64_t id) {
    impl->resources.ReleaseTexture(id);
}

void GlRenderBackend::ReleaseMesh(uint64_t id) {
    impl->resources.ReleaseMesh(id);
}

bool GlRenderBackend::ExecuteDecal(const DecalRequest& request) {
    const long long frame = Time::FrameCount();
    if (frame != impl->decalFrame) {
        impl->decalFrame = frame;
        impl->decalsThisFrame = 0;
    }
    if (impl->decalsThisFrame >= impl->options.decalsPerFrame) return false;
    ++impl->decalsThisFrame;
    impl->painter.Paint(request);
    ++impl->decals;
    return true;
}

SceneLight GlRenderBackend::Impl::FindLight(World& world) const {
    SceneLight light;
    light.direction = light.direction.Normalized();
    for (const auto& go : world.Objects()) {
        if (go->IsDestroying() || !go->ActiveInHierarchy()) continue;
        Light* l = go->GetComponent<Light>();
        if (!l || !l->Enabled() || l->type != LightType::Directional) continue;
        light.direction = go->transform()->Forward().Normalized();
        light.color = Vector3{l->color.r, l->color.g, l->color.b} * l->intensity;
        break;
    }
    if (Shader::HasGlobal("_AmbientColor")) {
        Color a = Shader::GetGlobalColor("_AmbientColor");
        light.ambient = {a.r, a.g, a.b};
    }
    return light;
}

void GlRenderBackend::Impl::Collect(Camera& camera, const Matrix4x4& view, Vector3 cameraPos) {
    items.clear();
    World& world = camera.world();
    // Conservative frustum test on bounding spheres, in view space.
    const bool ortho = camera.orthographic;
    const float tanY = std::tan(camera.fieldOfView * Mathf::DEG2RAD * 0.5f), tanX = tanY * camera.Aspect();
    const float halfH = camera.orthographicSize, halfW = halfH * camera.Aspect();
    const float nx = 1.0f / std::sqrt(1 + tanX * tanX), ny = 1.0f / std::sqrt(1 + tanY * tanY);
    auto visible = [&](const Bounds& b) {
        if (b.extents == Vector3{}) return true; // no bounds to go by
        Vector3 v = view.MultiplyPoint3x4(b.center);
        float r = b.extents.Magnitude();
        if (v.z + r < camera.nearClipPlane || v.z - r > camera.farClipPlane) return false;
        if (ortho) return std::fabs(v.x) <= halfW + r && std::fabs(v.y) <= halfH + r;
        return (std::fabs(v.x) - v.z * tanX) * nx <= r && (std::fabs(v.y) - v.z * tanY) * ny <= r;
    };
    for (const auto& go : world.Objects()) {
        if (go->IsDestroying() || !go->ActiveInHierarchy() || !camera.cullingMask.Contains(go->layer))
            continue;
        renderers.clear();
        go->GetComponents<Renderer>(renderers);
        for (Renderer* r : renderers) {
            if (!r->Enabled()) continue;
            std::shared_ptr<Mesh> mesh = TextureSpacePainter::MeshOf(*r);
            if (!mesh) continue;
            const Bounds bounds = r->GetBounds();
            if (!visible(bounds)) continue;
            const gl::GpuMesh* gpu = resources.MeshFor(*mesh);
            if (!gpu) continue;
            const auto& mats = r->SharedMaterials();
            const float centreDistance = (bounds.center - cameraPos).Magnitude();
            // Opaque draws go near to far so that the depth test spares hidden fragments their
            // shading. By the far side of their bounds: a ground or a wall big enough to lie
            // behind most of the scene then comes after what stands on it or in front of it,
            // where by its centre it would come first and be shaded everywhere it is later covered.
            const float farDistance = centreDistance + bounds.extents.Magnitude();
            for (size_t slot = 0; slot < mats.size(); ++slot) {
                Material* m = mats[slot].get();
                if (!m) continue;
                gl::Program* p = shaders.Get(m->shaderName);
                if (!p) continue;
                int queue = p->state.queue >= 0 ? std::max(p->state.queue, m->renderQueue) : m->renderQueue;
                gl::Blend blend = p->state.blend;
                if (blend == gl::Blend::Opaque && queue >= TRANSPARENT_QUEUE) blend = gl::Blend::Alpha;
                if (blend != gl::Blend::Opaque) queue = std::max(queue, TRANSPARENT_QUEUE);
                items.push_back({r, gpu, m, p, blend, static_cast<int>(slot), queue, r->sortingOrder,
                                 queue >= TRANSPARENT_QUEUE ? centreDistance : farDistance,
                                 mesh->GetBounds().center, NearTwoSidedSphere(p->state, bounds)});
            }
        }
    }
    std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        const bool blended = a.queue >= TRANSPARENT_QUEUE;
        if (a.distance != b.distance) return blended ? a.distance > b.distance : a.distance < b.distance;
        if (a.renderer != b.renderer) return a.renderer->InstanceId() < b.renderer->InstanceId();
        return a.slot < b.slot;
    });
}

void GlRenderBackend::Impl::ApplyState(const gl::RenderState& s, gl::Blend blend, bool twoSided) {
    if (s.depthTest)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(s.depthWrite && blend == gl::Blend::Opaque ? GL_TRUE : GL_FALSE);
    if (twoSided || s.cull == gl::Cull::Off) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(s.cull == gl::Cull::Back ? GL_BACK : GL_FRONT);
    }
    if (s.polygonOffset) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -2.0f);
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    switch (blend) {
    case gl::Blend::Opaque:
        glDisable(GL_BLEND);
        break;
    case gl::Blend::Alpha:
        glEnable(GL_BLEND);
        // Alpha accumulates too, so a photo's transparent background stays transparent around glass.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case gl::Blend::Additive:
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case gl::Blend::Glow:
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    }
}

void GlRenderBackend::Impl::FeedParams(const gl::Program& p, const Material& m, const Renderer& r, int slot) {
    for (const gl::ParamUniform& u : p.params) {
        switch (u.type) {
        case GL_SAMPLER_2D: {
            std::shared_ptr<Texture> tex;
            const Texture* t = nullptr;
            if (u.mainTexture && slot == 0 && r.decalLayer) {
                t = r.decalLayer.get();
            } else {
                tex = m.GetTexture(u.name);
                if (!tex) tex = Shader::GetGlobalTexture(u.name);
                t = tex.get();
            }
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.unit));
            glBindTexture(GL_TEXTURE_2D, resources.TextureFor(t));
            break;
        }
        case GL_FLOAT: {
            float v = u.fallback[0];
            if (m.HasFloat(u.name))
                v = m.GetFloat(u.name);
            else if (Shader::HasGlobal(u.name))
                v = Shader::GetGlobalFloat(u.name);
            glUniform1f(u.location, v);
            break;
        }
        case GL_INT:
        case GL_BOOL: {
            float v = m.HasFloat(u.name) ? m.GetFloat(u.name) : Shader::GetGlobalFloat(u.name);
            glUniform1i(u.location, static_cast<GLint>(std::lround(v)));
            break;
        }
        case GL_FLOAT_VEC3:
        case GL_FLOAT_VEC4: {
            float v[4] = {u.fallback[0], u.fallback[1], u.fallback[2], u.fallback[3]};
            auto set = [&](float a, float b, float c, float d) {
                v[0] = a;
                v[1] = b;
                v[2] = c;
                v[3] = d;
            };
            if (m.HasColor(u.name)) {
                Color c = m.GetColor(u.name);
                set(c.r, c.g, c.b, c.a);
            } else if (m.HasVector(u.name)) {
                Vector4 q = m.GetVector(u.name);
                set(q.x, q.y, q.z, q.w);
            } else if (Shader::HasGlobal(u.name)) {
                Color c = Shader::GetGlobalColor(u.name);
                Vector4 q = Shader::GetGlobalVector(u.name);
                if (c != Color::Clear())
                    set(c.r, c.g, c.b, c.a);
                else
                    set(q.x, q.y, q.z, q.w);
            }
            if (u.type == GL_FLOAT_VEC3)
                glUniform3f(u.location, v[0], v[1], v[2]);
            else
                glUniform4f(u.location, v[0], v[1], v[2], v[3]);
            break;
        }
        default:
            break;
        }
    }
}

void GlRenderBackend::Impl::Draw(const DrawItem& item, const Matrix4x4& viewProj, Vector3 cameraPos,
                                 const SceneLight& light) {
    gl::Program& p = *item.program;
    Use(&p);
    ApplyState(p.state, item.blend, item.twoSided);
    const Matrix4x4 model = item.renderer->transform()->LocalToWorldMatrix();
    if (p.model >= 0) glUniformMatrix4fv(p.model, 1, GL_FALSE, model.Data());
    if (p.viewProj >= 0) glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, viewProj.Data());
    if (p.normalMatrix >= 0) {
        float n[9];
        NormalMatrix(model, n);
        glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, n);
    }
    if (p.cameraPos >= 0) glUniform3f(p.cameraPos, cameraPos.x, cameraPos.y, cameraPos.z);
    if (p.lightDir >= 0) glUniform3f(p.lightDir, light.direction.x, light.direction.y, light.direction.z);
    if (p.lightColor >= 0) glUniform3f(p.lightColor, light.color.x, light.color.y, light.color.z);
    if (p.ambient >= 0) glUniform3f(p.ambient, light.ambient.x, light.ambient.y, light.ambient.z);
    if (p.transparent >= 0) glUniform1f(p.transparent, item.blend == gl::Blend::Opaque ? 0.0f : 1.0f);
    if (p.time >= 0) glUniform1f(p.time, static_cast<float>(Time::TimeSinceStart()));
    FeedParams(p, *item.material, *item.renderer, item.slot);
    glBindVertexArray(item.mesh->vao);
    glDrawElements(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
    ++drawCalls;
}

void GlRenderBackend::Impl::DrawOutline(const DrawItem& item, const Outline& o, const Matrix4x4& viewProj,
                                        float vw, float vh) {
    gl::Program& p = *outline;
    Use(&p);
    ApplyState(p.state, o.outlineColor.a < 1 ? gl::Blend::Alpha : gl::Blend::Opaque);
    const Matrix4x4 model = item.renderer->transform()->LocalToWorldMatrix();
    if (p.model >= 0) glUniformMatrix4fv(p.model, 1, GL_FALSE, model.Data());
    if (p.viewProj >= 0) glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, viewProj.Data());
    if (p.viewport >= 0) glUniform2f(p.viewport, vw, vh);
    if (p.outlineWidth >= 0) glUniform1f(p.outlineWidth, o.outlineWidth);
    const Color& c = o.outlineColor;
    if (p.outlineColor >= 0) glUniform4f(p.outlineColor, c.r, c.g, c.b, c.a);
    if (p.boundsCenter >= 0)
        glUniform3f(p.boundsCenter, item.boundsCenter.x, item.boundsCenter.y, item.boundsCenter.z);
    glBindVertexArray(item.mesh->vao);
    glDrawElements(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
    ++drawCalls;
}

void GlRenderBackend::Render(Camera& camera) {
    Impl& I = *impl;
    RenderTexture* rt = camera.targetTexture.get();
    int fullW = Screen::Width(), fullH = Screen::Height();
    GLuint fbo = 0;
    if (rt) {
        if (rt->Released()) rt->Pixels(); // drawing into it makes it usable again, as on every backend
        const gl::GpuTarget* target = I.resources.TargetFor(*rt);
        if (!target) return;
        fbo = target->fbo;
        fullW = rt->Width();
        fullH = rt->Height();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    const int vx = static_cast<int>(std::lround(Mathf::Clamp01(camera.rect.x) * static_cast<float>(fullW)));
    const int vy = static_cast<int>(std::lround(Mathf::Clamp01(camera.rect.y) * static_cast<float>(fullH)));
    const int vw = camera.PixelWidth(), vh = camera.PixelHeight();
    glViewport(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    glDepthMask(GL_TRUE);
    switch (camera.clearFlags) {
    case CameraClearFlags::Skybox:
    case CameraClearFlags::SolidColor: {
        const Color& c = camera.backgroundColor;
        glClearColor(c.r, c.g, c.b, c.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        break;
    }
    case CameraClearFlags::Depth:
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        break;
    case CameraClearFlags::Nothing:
        break;
    }

    const Vector3 cameraPos = camera.transform()->Position();
    const Matrix4x4 view = camera.WorldToCameraMatrix();
    const Matrix4x4 viewProj = camera.ProjectionMatrix() * view;
    // Mesh primitives wind clockwise seen from the front, and the projection keeps handedness.
    glFrontFace(GL_CW);
    I.Collect(camera, view, cameraPos);
    const SceneLight light = I.FindLight(camera.world());
    if (!I.outlineLooked) {
        I.outlineLooked = true;
        I.outline = I.shaders.Find("Outline");
    }
    // Outlines go after the opaque draws (their hulls sit behind the objects) and before the
    // blended ones, for blended objects too.
    auto drawOutlines = [&] {
        if (!I.outline) return;
        for (const DrawItem& k : I.items)
            if (k.slot == 0)
                if (const Outline* o = OutlineOf(*k.renderer))
                    I.DrawOutline(k, *o, viewProj, static_cast<float>(vw), static_cast<float>(vh));
    };
    bool outlinesDone = false;
    for (const DrawItem& item : I.items) {
        if (!outlinesDone && item.queue >= TRANSPARENT_QUEUE) {
            outlinesDone = true;
            drawOutlines();
        }
        I.Draw(item, viewProj, cameraPos, light);
    }
    if (!outlinesDone) drawOutlines();

    glBindVertexArray(0);
    I.Use(nullptr);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::CheckFrameErrors("camera render");
}

void GlRenderBackend::RenderFrame(World& world) {
    // Nothing may be left of the previous frame where no camera draws.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, Screen::Width(), Screen::Height());
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    RenderBackend::RenderFrame(world);
    Screenshot::WritePending(*this);
}

void GlRenderBackend::DrawOverlay(World& world) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    impl->current = nullptr;
    impl->ui.Draw(world, Screen::Width(), Screen::Height());
    gl::CheckFrameErrors("interface");
}

void GlRenderBackend::ReadPixels(const RenderTexture& source, int x, int y, int width, int height,
                                 uint8_t* dst, size_t dstStride) {
    const gl::GpuTarget* target = impl->resources.FindTarget(source.Id());
    if (!target) {
        RenderBackend::ReadPixels(source, x, y, width, height, dst, dstStride);
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target->fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    const size_t row = static_cast<size_t>(width) * 4;
    if (dstStride == row) {
        glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, dst);
    } else {
        impl->readBuffer.resize(row * static_cast<size_t>(height));
        glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, impl->readBuffer.data());
        for (int r = 0; r < height; ++r)
            std::memcpy(dst + static_cast<size_t>(r) * dstStride,
                        &impl->readBuffer[static_cast<size_t>(r) * row], row);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::CheckErrors("read pixels");
}

void GlRenderBackend::ReadScreen(std::vector<uint8_t>& rgba, int& width, int& height) {
    width = Screen::Width();
    height = Screen::Height();
    rgba.resize(static_cast<size_t>(width) * height * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    gl::CheckErrors("read screen");
}

} // namespace engine
