/*
 * Draws a world through OpenGL ES 3, and paints decals on the CPU for the same materials to show.
 * For a frame, RenderFrame clears the screen, readies the reduced-size scene target and the sun's
 * shadow map, and then hands over to the base class. For a camera, Render has Collect gather and
 * sort the draws, then issues the opaque ones, the outlines, the sky and the blended ones in that
 * order. DrawOverlay brings the scaled world onto the screen and lays the interface on top. The
 * passes share one Impl: the scene and shadow targets, the program last bound and the pass stamp,
 * so RenderFrame's preparations must come before any Render that relies on them. The context must
 * be current throughout, destruction included.
 */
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
#include "engine/render/RenderSettings.h"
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

// One material slot of one renderer, ready to draw. The pointers are borrowed from the scene and
// the GPU caches, so a list is good for the pass it was collected for and is rebuilt for the next
// camera. A mesh with two materials gives two items, and both draw its whole index buffer.
struct DrawItem {
    Renderer* renderer;
    const gl::GpuMesh* mesh;
    Material* material;
    gl::Program* program;
    // What the draw really uses. It can differ from the program's own mode, because Collect turns
    // an opaque program into alpha blending when the material sits in a transparent queue.
    gl::Blend blend;
    int slot;
    // The material's queue merged with the program's, not the material's own number.
    int queue;
    int sortingOrder;
    float distance;       // from the camera: to the bounds' centre, or for opaque draws their far side
    Vector3 boundsCenter; // local
    bool twoSided;        // back faces drawn too, whatever the program's culling
};

// The sun, the ambient light and the fog of a camera pass, in linear light.
struct SceneLight {
    // Roughly but not exactly unit length, so FindLight normalises it before use.
    Vector3 direction{0.35f, -0.8f, 0.5f}; // the way the light travels
    Vector3 color{1, 1, 1};
    // These stay in force when neither the global ambient colour nor the render settings give one.
    Vector3 ambientSky{0.12f, 0.12f, 0.15f}, ambientGround{0.12f, 0.12f, 0.15f};
    Vector4 fog; // colour, density
    float fogStart = 0;
    float exposure = 1;
    // Null when the world has no enabled directional light. The default direction and colour above
    // still light the scene then, but no shadow map is drawn.
    const Light* sun = nullptr;
};

// Converts the three colour channels and drops alpha, which callers test beforehand where it
// carries a meaning.
Vector3 Linear(Color c) {
    return {RenderSettings::ToLinear(c.r), RenderSettings::ToLinear(c.g), RenderSettings::ToLinear(c.b)};
}

// The sun's shadow map: a depth texture over the light's shadowed area, and how to look into it.
struct ShadowMap {
    GLuint texture = 0, fbo = 0;
    // Texels per side of `texture`; 0 means there is no map, which makes the next RenderShadows
    // that needs one build it.
    int size = 0;
    GLuint none = 0;            // 1×1 at the far depth, bound while there are no shadows
    Matrix4x4 worldToMap;       // world → 0..1 in x, y and depth
    // A strength of 0 is the sign for "no shadows this frame": Render then binds `none` in place
    // of the map.
    float params[4] = {0, 0, 0, 0}; // strength, texel size, normal bias, depth bias
    uint64_t casters = 0;       // drawn into the map, since creation
};

// The screen's world below full resolution (RenderSettings::renderScale): the cameras that draw to
// the screen draw here during a frame, and the overlay pass scales it up onto the screen first.
struct SceneTarget {
    // With `fbo` 0 the world is drawn straight to the screen.
    GLuint fbo = 0, color = 0, depth = 0;
    // The size last asked for. It is kept even when that target could not be made, so a failed
    // size is not tried again each frame.
    int width = 0, height = 0;
    bool active = false; // this frame's screen cameras draw here
    bool drawn = false;  // and one of them did
};

GLuint MakeDepthTexture(int size) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Lookups compare a reference depth with the stored one and return the result, which linear
    // filtering then blends between texels. ES 3 treats a sized depth texture with linear
    // filtering as incomplete unless this mode is on.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    return t;
}

// The upper 3×3 of the inverse transpose, column-major, for normals under non-uniform scale.
void NormalMatrix(const Matrix4x4& model, float out[9]) {
    Matrix4x4 inv = model.Inverse();
    // `m` is indexed column first (its translation is in m[3]), so reading [r][c] into column c,
    // row r transposes the inverse. With a scale of 2 along x the inverse holds 0.5 there, which
    // tilts normals the right way on a stretched surface.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            out[c * 3 + r] = inv.m[r][c];
}

// Whether the program's two-sided sphere (see ShaderLibrary) touches world-space bounds.
bool NearTwoSidedSphere(const gl::RenderState& s, const Bounds& b) {
    // An empty name means the program declares no such sphere, so nothing needs to be looked up.
    if (s.twoSidedRadius.empty()) return false;
    const float radius = Shader::GetGlobalFloat(s.twoSidedRadius);
    // Written as a negated comparison so that NaN is turned away together with zero and negative
    // radii.
    if (!(radius > 0)) return false;
    const Vector4 c = Shader::GetGlobalVector(s.twoSidedCenter);
    const Vector3 lo = b.Min(), hi = b.Max();
    // The point of the box closest to the centre, axis by axis. With the centre at x = 5 and a box
    // from 0 to 2 it lies at x = 2, so a radius of 3 just touches. A centre inside the box is its
    // own nearest point, at distance 0.
    const Vector3 nearest{std::clamp(c.x, lo.x, hi.x), std::clamp(c.y, lo.y, hi.y), std::clamp(c.z, lo.z, hi.z)};
    return (nearest - Vector3{c.x, c.y, c.z}).SqrMagnitude() <= radius * radius;
}

// Finds the outline that applies to a renderer by climbing from its own object to the root. The
// nearest enabled one wins; a disabled one is passed over, so a parent's outline can still show.
Outline* OutlineOf(const Renderer& r) {
    for (Transform* t = r.transform(); t; t = t->Parent())
        if (Outline* o = t->gameObject()->GetComponent<Outline>(); o && o->Enabled()) return o;
    return nullptr;
}

} // namespace

struct GlRenderBackend::Impl {
    GlRenderOptions options;
    // Declared before `ui`, whose constructor is handed both this and `resources`: members are
    // built in declaration order and destroyed in reverse.
    gl::ShaderLibrary shaders;
    gl::Resources resources;
    gl::UiRenderer ui;
    TextureSpacePainter painter;
    std::string driver;
    // Draws issued by this class; the interface counts its own, and DrawCalls adds the two.
    uint64_t drawCalls = 0;
    uint64_t decals = 0;
    // Starts at -1 so that frame 0 already counts as a new frame and opens a fresh budget.
    long long decalFrame = -1;
    int decalsThisFrame = 0;
    std::vector<DrawItem> items;
    // Scratch list shared by RenderShadows and Collect. Both clear it for each object, so nothing
    // in it outlives one object's turn.
    std::vector<Renderer*> renderers;
    std::vector<uint8_t> readBuffer;
    gl::Program* outline = nullptr;
    // Tells "not looked up yet" from "looked up and absent", so a shader folder without the
    // optional program is asked once and not every frame. The other `Looked` flags work alike.
    bool outlineLooked = false;
    // The program last bound through Use. Code that binds a program in another way has to reset
    // this, or Use would skip a bind that is needed.
    gl::Program* current = nullptr;
    ShadowMap shadow;
    // Also set to null when the shadow map cannot be drawn into, which turns shadows off for the
    // life of this backend.
    gl::Program* caster = nullptr;
    bool casterLooked = false;
    GLuint emptyVao = 0; // the sky's triangle has no vertex data
    // Goes up once per camera pass. A program remembers the stamp it was last fed under, so
    // PassConstants can tell whether its camera and light uniforms are out of date.
    uint64_t passStamp = 0;
    SceneTarget scene;
    gl::Program* upscale = nullptr;
    bool upscaleLooked = false;

    explicit Impl(const GlRenderOptions& o)
        : options(o), shaders(o.shaderFolder), ui(shaders, resources, o.fontFolder) {
        items.reserve(512);
        renderers.reserve(512);
    }

    SceneLight FindLight(World& world) const;
    void Collect(Camera& camera, const Matrix4x4& view, Vector3 cameraPos);
    // Draws the shadow casters into the sun's map, or marks the frame as without shadows.
    void RenderShadows(World& world);
    void ReleaseShadows();
    // Makes `scene` the size this frame's render scale asks for (none at full scale) and clears it.
    void PrepareSceneTarget();
    void ReleaseSceneTarget();
    // Scales the world drawn into `scene` up onto the screen, with bilinear filtering.
    void PresentSceneTarget();
    // Sets a program's per-pass uniforms the first time it draws in the current pass.
    void PassConstants(gl::Program& p, const Matrix4x4& viewProj, Vector3 cameraPos, const SceneLight& light);
    void Draw(const DrawItem& item, const Matrix4x4& viewProj, Vector3 cameraPos, const SceneLight& light);
    void DrawSky(const Matrix4x4& viewProj, Vector3 cameraPos, const SceneLight& light);
    void DrawOutline(const DrawItem& item, const Outline& o, const Matrix4x4& viewProj, float vw, float vh);
    void ApplyState(const gl::RenderState& s, gl::Blend blend, bool twoSided = false);
    // `r` null: no renderer (the sky), so no decal layer.
    void FeedParams(const gl::Program& p, const Material& m, const Renderer* r, int slot);
    // Skips the GL call when the program is already bound. Null unbinds, which also leaves
    // `current` matching the real state.
    void Use(gl::Program* p) {
        if (p != current) glUseProgram(p ? p->id : 0);
        current = p;
    }
};

// The first variable names the shader folder itself, the second a content folder that holds it, so
// a value of /data gives /data/shaders. An empty variable counts as unset, and the last resort is
// a path fixed at build time.
std::string GlRenderBackend::DefaultShaderFolder() {
    if (const char* s = std::getenv("TOLLVANE_SHADERS"); s && *s) return s;
    if (const char* c = std::getenv("TOLLVANE_CONTENT"); c && *c) return std::string(c) + "/shaders";
    return std::string(TOLLVANE_SOURCE_DIR) + "/content/shaders";
}

// Returns null with `error` filled in when there is no context, when it is older than ES 3, or
// when the two indispensable shaders do not compile.
std::unique_ptr<GlRenderBackend> GlRenderBackend::Create(const GlRenderOptions& o, std::string& error) {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version) {
        error = "no current OpenGL ES context";
        return nullptr;
    }
    // Starts at 0 because an ES 2 context does not know this query and leaves the variable alone;
    // such a context then fails the test below like any other old one.
    GLint major = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    if (major < 3) {
        error = std::string("OpenGL ES 3.0 is needed, the context is ") + version;
        return nullptr;
    }
    GlRenderOptions options = o;
    if (options.shaderFolder.empty()) options.shaderFolder = DefaultShaderFolder();
    // A budget below 1 would make ExecuteDecal refuse every request for ever.
    if (options.decalsPerFrame < 1) options.decalsPerFrame = 1;
    auto impl = std::make_unique<Impl>(options);
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    impl->driver = std::string(version) + " (" + (renderer ? renderer : "unknown renderer") + ")";
    // Compiled here so that a context unable to run them is reported at start-up. The optional
    // programs are looked up when first wanted, and drawing goes on without them.
    if (!impl->shaders.Get("Lit") || !impl->shaders.Get("UI")) {
        error = "the context cannot compile the renderer's shaders (" + impl->driver + ")";
        return nullptr;
    }
    gl::CheckErrors("renderer start");
    return std::unique_ptr<GlRenderBackend>(new GlRenderBackend(std::move(impl)));
}

GlRenderBackend::GlRenderBackend(std::unique_ptr<Impl> i) : impl(std::move(i)) {}

// Stops at the first shader that fails, so `error` speaks of that one and later names are not
// checked.
bool GlRenderBackend::CheckShaders(const std::vector<std::string>& names, std::string& error) {
    for (const std::string& name : names)
        if (!impl->shaders.Check(name, error)) return false;
    return true;
}

// Null when the backend in use is of another kind, so callers must test the result.
GlRenderBackend* GlRenderBackend::Active() {
    return dynamic_cast<GlRenderBackend*>(&RenderBackend::Active());
}

// Unbinds first, since GL puts off deleting a program that is still in use. The caches in `impl`
// are destroyed after this body, so the context has to outlast the whole object.
GlRenderBackend::~GlRenderBackend() {
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    impl->ReleaseShadows();
    impl->ReleaseSceneTarget();
    if (impl->emptyVao) glDeleteVertexArrays(1, &impl->emptyVao);
}

uint64_t GlRenderBackend::TextureUploads() const {
    return impl->resources.TextureUploads();
}
uint64_t GlRenderBackend::MeshUploads() const {
    return impl->resources.MeshUploads();
}
// Adds the interface's draws to the world's, shadow casters, sky and scaling pass included.
uint64_t GlRenderBackend::DrawCalls() const {
    return impl->drawCalls + impl->ui.DrawCalls();
}
uint64_t GlRenderBackend::DecalsPainted() const {
    return impl->decals;
}
// Render targets count as textures here.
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

// Returns false, with nothing painted, once the frame's budget is spent. With decalsPerFrame at 2,
// the third call in a frame is refused, and the first call of the next frame resets the count and
// goes through.
bool GlRenderBackend::ExecuteDecal(const DecalRequest& request) {
    const long long frame = Time::FrameCount();
    if (frame != impl->decalFrame) {
        impl->decalFrame = frame;
        impl->decalsThisFrame = 0;
    }
    if (impl->decalsThisFrame >= impl->options.decalsPerFrame) return false;
    ++impl->decalsThisFrame;
    // The number of layers changed is ignored: a request that touches no surface still uses up its
    // place in the budget and counts as painted. A changed layer gets a new revision, which is
    // what makes its next draw upload it.
    impl->painter.Paint(request);
    ++impl->decals;
    return true;
}

// Takes the first enabled directional light in the world's object order; later ones have no
// effect. Without one the defaults of SceneLight stand. RenderShadows and Render both call this,
// so the map and the shading agree on the sun.
SceneLight GlRenderBackend::Impl::FindLight(World& world) const {
    SceneLight light;
    light.direction = light.direction.Normalized();
    for (const auto& go : world.Objects()) {
        if (go->IsDestroying() || !go->ActiveInHierarchy()) continue;
        Light* l = go->GetComponent<Light>();
        if (!l || !l->Enabled() || l->type != LightType::Directional) continue;
        light.direction = go->transform()->Forward().Normalized();
        // Intensity is applied after the conversion to linear light, so an intensity of 2 gives
        // twice the light.
        light.color = Linear(l->color) * l->intensity;
        light.sun = l;
        break;
    }
    const RenderSettings& rs = RenderSettings::Current();
    // A global ambient colour overrides both settings and makes the ambient flat, the same from
    // above and below.
    if (Shader::HasGlobal("_AmbientColor")) {
        light.ambientSky = light.ambientGround = Linear(Shader::GetGlobalColor("_AmbientColor"));
    } else {
        // Alpha 0 marks a setting as not given, and the default stays.
        if (rs.ambientSky.a > 0) light.ambientSky = Linear(rs.ambientSky);
        if (rs.ambientGround.a > 0) light.ambientGround = Linear(rs.ambientGround);
    }
    if (rs.fogDensity > 0) {
        const Vector3 f = Linear(rs.fogColor);
        // The density rides in w beside the linear colour, so the shader receives both in one
        // vector.
        light.fog = {f.x, f.y, f.z, rs.fogDensity};
        light.fogStart = rs.fogStart;
    }
    light.exposure = rs.exposure;
    return light;
}

void GlRenderBackend::Impl::ReleaseShadows() {
    if (shadow.fbo) glDeleteFramebuffers(1, &shadow.fbo);
    if (shadow.texture) glDeleteTextures(1, &shadow.texture);
    if (shadow.none) glDeleteTextures(1, &shadow.none);
    // Back to size 0 and strength 0, so no deleted name can be bound and a later frame starts
    // anew. The count of casters restarts as well.
    shadow = ShadowMap{};
}

void GlRenderBackend::Impl::ReleaseSceneTarget() {
    if (scene.fbo) glDeleteFramebuffers(1, &scene.fbo);
    if (scene.color) glDeleteTextures(1, &scene.color);
    if (scene.depth) glDeleteRenderbuffers(1, &scene.depth);
    // Clears the recorded size and both flags too, so Render falls back to the screen until a new
    // target is ready.
    scene = SceneTarget{};
}

// Rebuilds the target when the wanted size changes, and otherwise only clears it. `active` stays
// false on each early return, which sends the screen cameras to the screen itself.
void GlRenderBackend::Impl::PrepareSceneTarget() {
    scene.active = scene.drawn = false;
    const float scale = RenderSettings::Current().renderScale;
    const int screenW = Screen::Width(), screenH = Screen::Height();
    int w = screenW, h = screenH;
    if (scale < 1) { // NaN too: full resolution
        const float s = std::max(scale, RenderSettings::MIN_RENDER_SCALE);
        // On a 1920×1080 screen a scale of 0.5 gives 960×540. At least one pixel is kept, since
        // storage of size zero is invalid.
        w = std::max(1, static_cast<int>(std::lround(static_cast<float>(screenW) * s)));
        h = std::max(1, static_cast<int>(std::lround(static_cast<float>(screenH) * s)));
    }
    // Rounding can bring a scale just under 1 back to the full size: 100 pixels at 0.999 round to
    // 100. A target would gain nothing then, so an existing one is freed.
    if (w >= screenW && h >= screenH) {
        if (scene.fbo) ReleaseSceneTarget();
        return;
    }
    if (scene.width != w || scene.height != h) {
        ReleaseSceneTarget();
        glGenTextures(1, &scene.color);
        glBindTexture(GL_TEXTURE_2D, scene.color);
        // This storage is immutable, so a new size needs a new texture and not just another call
        // on the old one.
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, w, h);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
        // A renderbuffer is enough for depth and stencil, because they are not sampled afterwards
        // as the colour is.
        glGenRenderbuffers(1, &scene.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, scene.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glGenFramebuffers(1, &scene.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, scene.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scene.color, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, scene.depth);
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            // Logged once per size: the next frames ask for the same size and find no target.
            Log::Error("Renderer: the world's " + std::to_string(w) + "x" + std::to_string(h) +
                       " target cannot be drawn into (framebuffer status " + std::to_string(status) +
                       "); the world draws at full resolution");
            ReleaseSceneTarget();
            // Set after the release, which zeroes them. Recording the failed size skips the
            // rebuild on later frames, and the test for `fbo` below then ends the call.
            scene.width = w;
            scene.height = h;
            return;
        }
        scene.width = w;
        scene.height = h;
    }
    if (!scene.fbo) return;
    // As the screen at the start of a frame: nothing may be left of the previous one.
    glBindFramebuffer(GL_FRAMEBUFFER, scene.fbo);
    glViewport(0, 0, w, h);
    // Uses the clear colour, the open depth mask and the disabled scissor test that RenderFrame
    // has just set; glClear obeys all three.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    scene.active = true;
}

void GlRenderBackend::Impl::PresentSceneTarget() {
    const bool drawn = scene.active && scene.drawn;
    // Both flags fall before anything else, so a camera rendered after this point goes to the
    // screen and not into a target that has already been shown.
    scene.active = scene.drawn = false;
    // When no camera drew to the target, the screen keeps what RenderFrame cleared it to.
    if (!drawn) return;
    if (!upscaleLooked) {
        upscaleLooked = true;
        upscale = shaders.Find("Upscale");
    }
    // Both ways of scaling below would be cut to a leftover scissor rectangle.
    glDisable(GL_SCISSOR_TEST);
    if (!upscale) { // a shader folder without it: the driver's blit (slow on some drivers)
        glBindFramebuffer(GL_READ_FRAMEBUFFER, scene.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Copies colour alone: GL allows linear filtering in a blit for colour but not for depth
        // or stencil.
        glBlitFramebuffer(0, 0, scene.width, scene.height, 0, 0, Screen::Width(), Screen::Height(),
                          GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    // The screen is bound before the target's texture is sampled, because reading a texture while
    // drawing into it is undefined.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, Screen::Width(), Screen::Height());
    Use(upscale);
    ApplyState(upscale->state, gl::Blend::Opaque);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scene.color);
    if (!emptyVao) glGenVertexArrays(1, &emptyVao);
    glBindVertexArray(emptyVao);
    // Three vertices without attributes: the vertex shader has to make the covering triangle from
    // the vertex index.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    ++drawCalls;
}

// Runs once per frame, before any camera, and the resulting map serves them all.
void GlRenderBackend::Impl::RenderShadows(World& world) {
    // Zero until a map is certain to be drawn, so each early return below leaves the frame without
    // shadows.
    shadow.params[0] = 0;
    if (!shadow.none) {
        shadow.none = MakeDepthTexture(1);
        const uint32_t far = 0xFFFFFFFFu;
        // Writes to the texture that MakeDepthTexture left bound. All bits set means depth 1, and
        // with the less-or-equal comparison any reference from 0 to 1 passes, which reads as fully
        // lit.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, &far);
    }
    const SceneLight light = FindLight(world);
    const Light* sun = light.sun;
    if (!casterLooked) {
        casterLooked = true;
        caster = shaders.Find("ShadowCaster");
    }
    // The negated comparisons also reject NaN for strength and radius.
    if (!sun || sun->shadows == LightShadows::None || !(sun->shadowStrength > 0) || !(sun->shadowRadius > 0) ||
        !caster)
        return;
    int size = std::clamp(sun->shadowResolution, 64, 4096);
    const int screenSide = std::max(Screen::Width(), Screen::Height());
    // Halves the map while it is larger than the longer side of the screen. Asked for 4096 on a
    // 1280×720 screen, it goes to 2048 and then to 1024. A size of 256 or less is left as it is.
    while (size > 256 && size > screenSide)
        size /= 2;
    if (shadow.size != size) {
        if (shadow.fbo) glDeleteFramebuffers(1, &shadow.fbo);
        if (shadow.texture) glDeleteTextures(1, &shadow.texture);
        shadow.texture = MakeDepthTexture(size);
        glGenFramebuffers(1, &shadow.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadow.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow.texture, 0);
        // The framebuffer has depth only, so colour output and reading are switched off on it.
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            Log::Error("Renderer: the shadow map (" + std::to_string(size) +
                       " texels a side) cannot be drawn into; no shadows");
            glDeleteFramebuffers(1, &shadow.fbo);
            glDeleteTextures(1, &shadow.texture);
            shadow.fbo = shadow.texture = 0;
            shadow.size = 0;
            // The lookup is marked as done, so this also stops further attempts and keeps the
            // error from being logged again each frame.
            caster = nullptr;
            return;
        }
        shadow.size = size;
    }
    // The sun's view of the area: an orthographic box round the area's sphere, deep enough for tall
    // casters standing outside it on the sun's side.
    const float r = sun->shadowRadius, depth = r * 4;
    const Quaternion rotation = sun->transform()->Rotation();
    const Vector3 eye = sun->shadowCenter - light.direction * (depth * 0.5f);
    const Matrix4x4 view = Matrix4x4::LookAlong(eye, rotation);
    const Matrix4x4 viewProj = Matrix4x4::Ortho(-r, r, -r, r, 0, depth) * view;
    // Maps clip space, -1 to 1, onto texture space, 0 to 1: halve, then add 0.5, so -1 becomes 0
    // and 1 becomes 1. Depth is mapped as well, for it is compared with the stored 0..1 values.
    Matrix4x4 toUnit;
    for (int i = 0; i < 3; ++i) {
        toUnit.m[i][i] = 0.5f;
        toUnit.m[3][i] = 0.5f;
    }
    shadow.worldToMap = toUnit * viewProj;
    // Set once the framebuffer is known to work, since a strength above 0 is what makes Render
    // bind the map.
    shadow.params[0] = std::min(sun->shadowStrength, 1.0f);
    shadow.params[1] = 1.0f / static_cast<float>(size);
    shadow.params[2] = sun->shadowNormalBias;
    shadow.params[3] = sun->shadowBias;

    // The map is never bound for sampling while it is drawn into.
    glActiveTexture(GL_TEXTURE0 + gl::SHADOW_UNIT);
    glBindTexture(GL_TEXTURE_2D, shadow.none);
    glActiveTexture(GL_TEXTURE0);
    glBindFramebuffer(GL_FRAMEBUFFER, shadow.fbo);
    glViewport(0, 0, size, size);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    // Clears the whole map only because the depth mask is open and the scissor test is off.
    glClear(GL_DEPTH_BUFFER_BIT);
    // Back faces only: what faces the sun lies in front of the depth it writes, so lit surfaces do
    // not shadow themselves; open shapes (a ground plane) cast nothing.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    // Set here because the shadow pass runs before a camera's Render sets the same winding.
    glFrontFace(GL_CW);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Positive values push the stored depths away from the sun, leaving a margin against surfaces
    // shadowing themselves.
    glPolygonOffset(1.5f, 2.0f);
    Use(caster);
    // Once is enough, as all casters are drawn with this one program. A location below 0 means the
    // shader has no such uniform, here and in the other draws.
    if (caster->viewProj >= 0) glUniformMatrix4fv(caster->viewProj, 1, GL_FALSE, viewProj.Data());
    const Vector3 centre = sun->shadowCenter;
    // No camera's culling mask or view is consulted: an object out of sight can still throw its
    // shadow into view.
    for (const auto& go : world.Objects()) {
        if (go->IsDestroying() || !go->ActiveInHierarchy()) continue;
        renderers.clear();
        go->GetComponents<Renderer>(renderers);
        for (Renderer* rd : renderers) {
            if (!rd->Enabled() || !rd->castShadows) continue;
            // The first material decides for the whole mesh, which is then drawn once whatever its
            // number of slots.
            const MaterialPtr& m = rd->SharedMaterial();
            if (!m || m->renderQueue >= TRANSPARENT_QUEUE) continue;
            if (m->HasFloat("_Cutoff") && m->GetFloat("_Cutoff") > 0) continue; // cut-outs cast nothing
            // Asked only for its blend mode and queue; the drawing itself uses the caster program.
            gl::Program* p = shaders.Get(m->shaderName);
            if (!p || p->state.blend != gl::Blend::Opaque || p->state.queue >= TRANSPARENT_QUEUE) continue;
            const Bounds b = rd->GetBounds();
            // Outside the box seen from the sun (sideways) casts nothing into the area.
            Vector3 away = b.center - centre;
            // Takes out the part along the light and leaves the sideways distance. Under a light
            // pointing straight down, an object 30 above the centre and 3 to the side is 3 away,
            // so height does not exclude it.
            away = away - light.direction * Vector3::Dot(away, light.direction);
            // The length of the extents is the radius of a sphere round the bounds, so the test
            // may keep a caster that misses the area but does not drop one that reaches it.
            if (away.Magnitude() > r + b.extents.Magnitude()) continue;
            std::shared_ptr<Mesh> mesh = TextureSpacePainter::MeshOf(*rd);
            if (!mesh) continue;
            // Asked for after the cheaper tests, so a mesh that casts nothing into the area is not
            // fetched for this pass.
            const gl::GpuMesh* gpu = resources.MeshFor(*mesh);
            if (!gpu) continue;
            const Matrix4x4 model = rd->transform()->LocalToWorldMatrix();
            if (caster->model >= 0) glUniformMatrix4fv(caster->model, 1, GL_FALSE, model.Data());
            glBindVertexArray(gpu->vao);
            glDrawElements(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr);
            ++drawCalls;
            ++shadow.casters;
        }
    }
    glBindVertexArray(0);
    // Puts back what this pass changed from the usual, so that its offset and front-face culling
    // do not leak into code that sets no such state.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glCullFace(GL_BACK);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::CheckFrameErrors("shadow map");
}

// Fills `items` for one camera: visible, enabled renderers, one entry per usable material slot,
// sorted into drawing order. Slots without a material or a working program are left out.
void GlRenderBackend::Impl::Collect(Camera& camera, const Matrix4x4& view, Vector3 cameraPos) {
    items.clear();
    World& world = camera.world();
    // Conservative frustum test on bounding spheres, in view space.
    const bool ortho = camera.orthographic;
    const float tanY = std::tan(camera.fieldOfView * Mathf::DEG2RAD * 0.5f), tanX = tanY * camera.Aspect();
    const float halfH = camera.orthographicSize, halfW = halfH * camera.Aspect();
    // Turns an offset from a slanted side plane into a true distance. With a 90° square view both
    // tangents are 1 and both factors about 0.707: a centre at x = 3, z = 2 is 1 too far sideways
    // but 0.707 from the plane, so a radius of 1 still reaches in.
    const float nx = 1.0f / std::sqrt(1 + tanX * tanX), ny = 1.0f / std::sqrt(1 + tanY * tanY);
    auto visible = [&](const Bounds& b) {
        if (b.extents == Vector3{}) return true; // no bounds to go by
        Vector3 v = view.MultiplyPoint3x4(b.center);
        float r = b.extents.Magnitude();
        if (v.z + r < camera.nearClipPlane || v.z - r > camera.farClipPlane) return false;
        if (ortho) return std::fabs(v.x) <= halfW + r && std::fabs(v.y) <= halfH + r;
        // Absolute values let one test serve left and right, and another top and bottom, since the
        // view is symmetric.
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
            // Comes after the visibility test, so meshes out of view are not fetched for the GPU.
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
                // A program queue below 0 means it has no say. Otherwise the later of the two
                // wins: 2000 from the program and 3000 from the material give 3000.
                int queue = p->state.queue >= 0 ? std::max(p->state.queue, m->renderQueue) : m->renderQueue;
                gl::Blend blend = p->state.blend;
                // This and the next line keep one rule: an item is blended exactly when its queue
                // is TRANSPARENT_QUEUE or later. An opaque program in queue 3000 becomes alpha
                // blended, and a blended one in queue 2000 moves up to 2500. The sort and Render's
                // split between passes both rest on it.
                if (blend == gl::Blend::Opaque && queue >= TRANSPARENT_QUEUE) blend = gl::Blend::Alpha;
                if (blend != gl::Blend::Opaque) queue = std::max(queue, TRANSPARENT_QUEUE);
                items.push_back({r, gpu, m, p, blend, static_cast<int>(slot), queue, r->sortingOrder,
                                 queue >= TRANSPARENT_QUEUE ? centreDistance : farDistance,
                                 mesh->GetBounds().center, NearTwoSidedSphere(p->state, bounds)});
            }
        }
    }
    // Queue first, then sorting order, then distance. The instance id and the slot break ties,
    // because std::sort keeps no order among equals and coincident blended surfaces could
    // otherwise swap and flicker.
    std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        // The queues are equal by now, so one item's queue speaks for both.
        const bool blended = a.queue >= TRANSPARENT_QUEUE;
        if (a.distance != b.distance) return blended ? a.distance > b.distance : a.distance < b.distance;
        if (a.renderer != b.renderer) return a.renderer->InstanceId() < b.renderer->InstanceId();
        return a.slot < b.slot;
    });
}

// Sets the full depth, culling, offset and blend state for each draw, so no draw depends on the
// one before. The winding is not among them: Render sets it for the pass.
void GlRenderBackend::Impl::ApplyState(const gl::RenderState& s, gl::Blend blend, bool twoSided) {
    if (s.depthTest)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    // Equal depths pass, so a later material slot can draw over an earlier slot of the same mesh.
    glDepthFunc(GL_LEQUAL);
    // Blended draws do not write depth, whatever the program asks for, or a near pane would hide
    // blended surfaces drawn after it.
    glDepthMask(s.depthWrite && blend == gl::Blend::Opaque ? GL_TRUE : GL_FALSE);
    if (twoSided || s.cull == gl::Cull::Off) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(s.cull == gl::Cull::Back ? GL_BACK : GL_FRONT);
    }
    if (s.polygonOffset) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Negative values pull the surface towards the viewer, the opposite of the shadow pass, so
        // it wins over one lying in the same plane.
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
        // Colour is added at full strength without regard to the source alpha, which only adds to
        // the coverage.
        glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case gl::Blend::Glow:
        glEnable(GL_BLEND);
        // The source colour is added as it is, and what lies behind is dimmed by the source alpha.
        // A source of 0.4 with alpha 0.25 over 0.8 gives 0.4 + 0.6 = 1.0; alpha 0 would add pure
        // light.
        glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    }
}

// Feeds the program's own parameters, taking the material's value first, then the global one,
// then, for floats and vectors, the fallback stored with the uniform. The program must already be
// in use, since glUniform calls act on the bound one.
void GlRenderBackend::Impl::FeedParams(const gl::Program& p, const Material& m, const Renderer* r, int slot) {
    for (const gl::ParamUniform& u : p.params) {
        switch (u.type) {
        case GL_SAMPLER_2D: {
            // Holds a reference so that the raw pointer below stays valid until the texture is
            // bound.
            std::shared_ptr<Texture> tex;
            const Texture* t = nullptr;
            // A painted layer stands in for the main texture of the first slot alone; other slots
            // and other textures keep the material's own.
            if (u.mainTexture && slot == 0 && r && r->decalLayer) {
                t = r->decalLayer.get();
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
            // Has no fallback of its own: without a material value the global one is taken as it
            // comes. Parameters are stored as floats, so rounding keeps 0.9999 from becoming 0.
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
            // A colour goes before a vector of the same name. Components are passed on as stored,
            // without the linear conversion that FindLight gives to light colours.
            if (m.HasColor(u.name)) {
                Color c = m.GetColor(u.name);
                set(c.r, c.g, c.b, c.a);
            } else if (m.HasVector(u.name)) {
                Vector4 q = m.GetVector(u.name);
                set(q.x, q.y, q.z, q.w);
            } else if (Shader::HasGlobal(u.name)) {
                // A global can be held as a colour or as a vector. The colour is used unless it
                // equals Color::Clear(), in which case the vector supplies the value.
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
        // Uniforms of other types are left at the value they have.
        default:
            break;
        }
    }
}

// Uniform values belong to the program and survive switching to another, so once per program and
// pass is enough. The program must be bound first, and the arguments must stay the same throughout
// a pass, because later calls in it return at once.
void GlRenderBackend::Impl::PassConstants(gl::Program& p, const Matrix4x4& viewProj, Vector3 cameraPos,
                                          const SceneLight& light) {
    if (p.passStamp == passStamp) return;
    p.passStamp = passStamp;
    if (p.viewProj >= 0) glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, viewProj.Data());
    if (p.invViewProj >= 0) glUniformMatrix4fv(p.invViewProj, 1, GL_FALSE, viewProj.Inverse().Data());
    if (p.cameraPos >= 0) glUniform3f(p.cameraPos, cameraPos.x, cameraPos.y, cameraPos.z);
    if (p.lightDir >= 0) glUniform3f(p.lightDir, light.direction.x, light.direction.y, light.direction.z);
    if (p.lightColor >= 0) glUniform3f(p.lightColor, light.color.x, light.color.y, light.color.z);
    // For programs with a single ambient term: sky 0.2 and ground 0.1 give 0.15.
    const Vector3 mean = (light.ambientSky + light.ambientGround) * 0.5f;
    if (p.ambient >= 0) glUniform3f(p.ambient, mean.x, mean.y, mean.z);
    if (p.ambientSky >= 0) glUniform3f(p.ambientSky, light.ambientSky.x, light.ambientSky.y, light.ambientSky.z);
    if (p.ambientGround >= 0)
        glUniform3f(p.ambientGround, light.ambientGround.x, light.ambientGround.y, light.ambientGround.z);
    if (p.fog >= 0) glUniform4f(p.fog, light.fog.x, light.fog.y, light.fog.z, light.fog.w);
    if (p.fogStart >= 0) glUniform1f(p.fogStart, light.fogStart);
    if (p.exposure >= 0) glUniform1f(p.exposure, light.exposure);
    if (p.shadowMatrix >= 0) glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, shadow.worldToMap.Data());
    // Sent without shadows too, as the strength of 0 is what tells the shader to ignore the map.
    if (p.shadowParams >= 0) glUniform4fv(p.shadowParams, 1, shadow.params);
    if (p.time >= 0) glUniform1f(p.time, static_cast<float>(Time::TimeSinceStart()));
}

void GlRenderBackend::Impl::Draw(const DrawItem& item, const Matrix4x4& viewProj, Vector3 cameraPos,
                                 const SceneLight& light) {
    gl::Program& p = *item.program;
    // Comes first, because all the uniform calls that follow act on the program in use.
    Use(&p);
    PassConstants(p, viewProj, cameraPos, light);
    ApplyState(p.state, item.blend, item.twoSided);
    const Matrix4x4 model = item.renderer->transform()->LocalToWorldMatrix();
    if (p.model >= 0) glUniformMatrix4fv(p.model, 1, GL_FALSE, model.Data());
    // The matrix inverse is worked out only for programs that read normals this way.
    if (p.normalMatrix >= 0) {
        float n[9];
        NormalMatrix(model, n);
        glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, n);
    }
    // Follows the item's blend mode, so an opaque program drawn in a transparent queue learns that
    // it is being blended.
    if (p.transparent >= 0) glUniform1f(p.transparent, item.blend == gl::Blend::Opaque ? 0.0f : 1.0f);
    FeedParams(p, *item.material, item.renderer, item.slot);
    glBindVertexArray(item.mesh->vao);
    // The null pointer is an offset of 0 into the index buffer recorded in the vertex array bound
    // above.
    glDrawElements(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
    ++drawCalls;
}

void GlRenderBackend::Impl::DrawSky(const Matrix4x4& viewProj, Vector3 cameraPos, const SceneLight& light) {
    const MaterialPtr& sky = RenderSettings::Current().skyMaterial;
    if (!sky) return;
    gl::Program* p = shaders.Get(sky->shaderName);
    if (!p) return;
    Use(p);
    PassConstants(*p, viewProj, cameraPos, light);
    // Drawn unblended whatever its program says. Depth testing still follows the program's state,
    // which is what can keep the sky behind objects already drawn.
    ApplyState(p->state, gl::Blend::Opaque);
    FeedParams(*p, *sky, nullptr, 0);
    if (!emptyVao) glGenVertexArrays(1, &emptyVao);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls;
}

// Draws the item's mesh once more with the outline program, which the caller has checked is there.
void GlRenderBackend::Impl::DrawOutline(const DrawItem& item, const Outline& o, const Matrix4x4& viewProj,
                                        float vw, float vh) {
    gl::Program& p = *outline;
    Use(&p);
    // A see-through outline is blended and therefore writes no depth; a solid one writes it if the
    // program's state says so.
    ApplyState(p.state, o.outlineColor.a < 1 ? gl::Blend::Alpha : gl::Blend::Opaque);
    const Matrix4x4 model = item.renderer->transform()->LocalToWorldMatrix();
    if (p.model >= 0) glUniformMatrix4fv(p.model, 1, GL_FALSE, model.Data());
    // Set on each draw, since outlines bypass PassConstants.
    if (p.viewProj >= 0) glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, viewProj.Data());
    // Render passes the camera's size on the screen here, even when it is drawing into the smaller
    // scene target.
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

// Draws one camera into its render texture, the scaled scene target or the screen, in that order
// of preference. It relies on RenderFrame having prepared the scene target and the shadow textures
// for this frame.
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
    } else if (I.scene.active) {
        fbo = I.scene.fbo;
        fullW = I.scene.width;
        fullH = I.scene.height;
        // Tells PresentSceneTarget that there is a picture to show.
        I.scene.drawn = true;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    // The rectangle is given in fractions of the buffer: x = 0.5 in one 1280 wide starts at pixel
    // 640.
    const int vx = static_cast<int>(std::lround(Mathf::Clamp01(camera.rect.x) * static_cast<float>(fullW)));
    const int vy = static_cast<int>(std::lround(Mathf::Clamp01(camera.rect.y) * static_cast<float>(fullH)));
    // The camera's size on the screen (outlines keep their width in screen pixels), and in the
    // buffer it draws into.
    const int screenW = camera.PixelWidth(), screenH = camera.PixelHeight();
    // In the scaled target the width comes from the target and not the screen: half of a 960-wide
    // target is 480, where the camera covers 960 of a 1920-wide screen. At least one pixel is
    // kept.
    const int vw = rt || !I.scene.active
                       ? screenW
                       : std::max(1, static_cast<int>(std::lround(static_cast<float>(fullW) *
                                                                  Mathf::Clamp01(camera.rect.width))));
    const int vh = rt || !I.scene.active
                       ? screenH
                       : std::max(1, static_cast<int>(std::lround(static_cast<float>(fullH) *
                                                                  Mathf::Clamp01(camera.rect.height))));
    glViewport(vx, vy, vw, vh);
    // glClear ignores the viewport, so without the scissor a camera covering part of the buffer
    // would wipe what others drew beside it.
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    // A closed depth mask would also stop glClear from clearing depth.
    glDepthMask(GL_TRUE);
    switch (camera.clearFlags) {
    // A sky camera clears to the background colour as well, which shows if there is no sky
    // material or its program is unavailable.
    case CameraClearFlags::Skybox:
    case CameraClearFlags::SolidColor: {
        const Color& c = camera.backgroundColor;
        glClearColor(c.r, c.g, c.b, c.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        break;
    }
    case CameraClearFlags::Depth:
        // Keeps the colours of earlier cameras, so this one's objects land on top of them whatever
        // their distance.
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
    // Must come before the first draw, or programs used by the previous camera would keep its
    // matrices.
    ++I.passStamp;
    glActiveTexture(GL_TEXTURE0 + gl::SHADOW_UNIT);
    glBindTexture(GL_TEXTURE_2D, I.shadow.params[0] > 0 ? I.shadow.texture : I.shadow.none);
    glActiveTexture(GL_TEXTURE0);
    const bool sky = camera.clearFlags == CameraClearFlags::Skybox;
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
                    I.DrawOutline(k, *o, viewProj, static_cast<float>(screenW), static_cast<float>(screenH));
    };
    // The sky fills what the opaque draws left, before anything blended goes over it.
    bool outlinesDone = false;
    for (const DrawItem& item : I.items) {
        // Items are sorted by queue, so the first transparent one marks the end of the opaque
        // draws. With queues 2000, 2000 and 3000, the outlines and the sky go in just before the
        // third.
        if (!outlinesDone && item.queue >= TRANSPARENT_QUEUE) {
            outlinesDone = true;
            drawOutlines();
            if (sky) I.DrawSky(viewProj, cameraPos, light);
        }
        I.Draw(item, viewProj, cameraPos, light);
    }
    // With no blended item the loop above does not reach that point, so the outlines and the sky
    // are still owed.
    if (!outlinesDone) {
        drawOutlines();
        if (sky) I.DrawSky(viewProj, cameraPos, light);
    }

    glBindVertexArray(0);
    // Unbinds through Use so that `current` is null as well, matching GL for the next pass.
    I.Use(nullptr);
    // Leaves the state that later clears and copies expect: no scissor, no blending, an open depth
    // mask and the screen bound.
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
    // A scissor rectangle or a closed depth mask left from earlier work would limit the clear
    // below.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // Both preparations come before the base class takes over, because Render reads `scene` and
    // `shadow` and does not build them.
    impl->PrepareSceneTarget();
    impl->RenderShadows(world);
    RenderBackend::RenderFrame(world);
    // Comes last, so that what is read back through this backend is the finished frame.
    Screenshot::WritePending(*this);
}

void GlRenderBackend::DrawOverlay(World& world) {
    // The world goes up first, so the interface is drawn over it at the screen's full resolution.
    impl->PresentSceneTarget();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Forgets the cached program, so the next Use binds afresh whatever the interface leaves in
    // use.
    impl->current = nullptr;
    impl->ui.Draw(world, Screen::Width(), Screen::Height());
    gl::CheckFrameErrors("interface");
}

void GlRenderBackend::ReadPixels(const RenderTexture& source, int x, int y, int width, int height,
                                 uint8_t* dst, size_t dstStride) {
    // Looks for an existing GPU target without making one; a texture that has none is left to the
    // base class.
    const gl::GpuTarget* target = impl->resources.FindTarget(source.Id());
    if (!target) {
        RenderBackend::ReadPixels(source, x, y, width, height, dst, dstStride);
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target->fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    const size_t row = static_cast<size_t>(width) * 4;
    // GL writes the rows back to back, so a matching stride can be filled directly. Otherwise the
    // rows go through a buffer: at width 100 a row is 400 bytes, and with a stride of 512 row r
    // lands at byte 512 × r, leaving the gaps untouched. Row 0 is the lowest one read.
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

// Fills `rgba` with tightly packed rows, the bottom row first as GL gives them. Under a reduced
// render scale the world is on the screen only after DrawOverlay has brought it there.
void GlRenderBackend::ReadScreen(std::vector<uint8_t>& rgba, int& width, int& height) {
    width = Screen::Width();
    height = Screen::Height();
    // The cast comes first so that the whole product is worked out in size_t and not in int.
    rgba.resize(static_cast<size_t>(width) * height * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    gl::CheckErrors("read screen");
}

} // namespace engine
