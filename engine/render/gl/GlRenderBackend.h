#pragma once
// The render backend on OpenGL ES 3.0. Draws what the scene data describes, with the GLSL ES 3.00
// shaders of the shader folder (content/shaders) picked by each material's shader name:
// - per camera (lowest depth first): its viewport, clear flags and colour, target render texture and
//   culling mask; every enabled renderer on an active object, once per material slot. Meshes have no
//   submeshes here, so each slot draws the whole mesh with its material (one slot is the usual case).
//   Opaque draws go first, then outlines (an inverted hull behind objects with an enabled Outline on
//   them or above them), then blended draws far to near.
// - parameters: a shader's uniforms named like material parameters ("_BaseColor", "_BaseMap",
//   "_Opacity", ...) are fed from the material, else from the global shader parameters
//   ("_ScanCenter", "_ScanRadius", ...), else a default ("_BaseColor" white, "_Opacity" 1, textures
//   white). The first slot samples the renderer's decal layer in place of "_BaseMap" once painted.
// - decals: painted on the CPU in texture space (TextureSpacePainter), at most decalsPerFrame a frame.
// - the interface over the cameras: root canvases by sort order (see UiRenderer).
// Made by engine/render/Display for a platform backend with a current OpenGL ES 3 context;
// everything stays on that thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace engine {

struct GlRenderOptions {
    // Folder of the .vert/.frag files; empty: DefaultShaderFolder().
    std::string shaderFolder;
    // Decal requests carried out per frame; later ones wait for the next frames.
    int decalsPerFrame = 4;
    // Folder of the DejaVu TrueType fonts.
    std::string fontFolder = "/usr/share/fonts/truetype/dejavu";
};

class GlRenderBackend final : public RenderBackend {
public:
    // $TOLLVANE_SHADERS, else $TOLLVANE_CONTENT/shaders, else the source tree's content/shaders.
    static std::string DefaultShaderFolder();

    // Needs a current GLES 3 context. Null with `error` when the context cannot run the renderer.
    static std::unique_ptr<GlRenderBackend> Create(const GlRenderOptions& options, std::string& error);
    // The active render backend when it is a GL one, else null.
    static GlRenderBackend* Active();
    ~GlRenderBackend() override;

    const char* Name() const override { return "gles3"; }
    void Render(Camera& camera) override;
    bool CheckShaders(const std::vector<std::string>& names, std::string& error) override;
    // Clears the screen, carries out due decals, draws the cameras and the interface, then writes
    // the screenshots asked for (Screenshot::Request).
    void RenderFrame(World& world) override;
    void DrawOverlay(World& world) override;
    void Upload(Texture2D& texture) override;
    void ReleaseTexture(uint64_t textureId) override;
    void ReleaseMesh(uint64_t meshId) override;
    bool ExecuteDecal(const DecalRequest& request) override;
    // From the render texture's framebuffer when it has been drawn into, else its own pixels.
    void ReadPixels(const RenderTexture& source, int x, int y, int width, int height, uint8_t* dst,
                    size_t dstStride) override;

    bool CanReadScreen() const override { return true; }
    void ReadScreen(std::vector<uint8_t>& rgba, int& width, int& height) override;

    // Counters since creation, for tests and benchmarks.
    uint64_t TextureUploads() const;
    uint64_t MeshUploads() const;
    uint64_t DrawCalls() const;
    uint64_t DecalsPainted() const;
    size_t ResidentTextures() const;
    size_t ResidentMeshes() const;
    const std::string& ShaderFolder() const;
    // "OpenGL ES 3.2 Mesa ... (llvmpipe ...)".
    const std::string& DriverName() const;

    struct Impl;

private:
    explicit GlRenderBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
};

} // namespace engine
