#pragma once
// The contract between scene data and whatever draws it. One backend is active at a time, chosen at
// start-up; the null backend (no window, no GPU) is active until another is set and after every
// test reset. Game code never talks to a backend directly.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/DecalPainter.h"

namespace engine {

class Camera;
class Mesh;
class RenderTexture;
class Texture2D;
class World;

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual const char* Name() const = 0;

    // Whether meshes are drawn at all: work that only changes what a mesh looks like (bending a
    // skinned mesh) can be skipped when they are not (the null backend).
    virtual bool DrawsMeshes() const { return true; }

    // Draws one camera now into its target texture (or the screen).
    virtual void Render(Camera& camera) = 0;
    // Builds the named shaders from their sources now; false with `error` naming the first source
    // file that is missing or does not build, and why. A renderer without shaders has nothing to do.
    virtual bool CheckShaders(const std::vector<std::string>& /*names*/, std::string& /*error*/) { return true; }
    // Once a frame in the render phase of `world`: the default carries out due decals, then draws
    // every enabled camera by increasing depth, then DrawOverlay.
    virtual void RenderFrame(World& world);
    // After the cameras of a frame: the interface, for backends that draw it.
    virtual void DrawOverlay(World& /*world*/) {}

    // A texture's pixels changed (Texture2D::Apply); upload now or later.
    virtual void Upload(Texture2D& /*texture*/) {}
    // The texture or mesh of that id is gone (or a render texture was released): free its copy.
    // Ids never seen must be ignored.
    virtual void ReleaseTexture(uint64_t /*textureId*/) {}
    virtual void ReleaseMesh(uint64_t /*meshId*/) {}

    // Carries out one decal request; true when finished (false: try again next frame).
    virtual bool ExecuteDecal(const DecalRequest& request) = 0;

    // Whether ReadScreen gives what the frame drew; backends without pixels cannot.
    virtual bool CanReadScreen() const { return false; }
    // The back buffer (what the frame drew, before Present), RGBA8, rows from the bottom; nothing
    // (0 × 0) when it cannot be read.
    virtual void ReadScreen(std::vector<uint8_t>& rgba, int& width, int& height) {
        rgba.clear();
        width = height = 0;
    }

    // Copies pixels of `source` (x, y, width, height from its bottom-left, already clipped to it)
    // into `dst` rows of `dstStride` bytes, RGBA8. The default reads the texture's own buffer.
    virtual void ReadPixels(const RenderTexture& source, int x, int y, int width, int height, uint8_t* dst,
                            size_t dstStride);

    static RenderBackend& Active();
    // Null puts the null backend back.
    static void SetActive(std::unique_ptr<RenderBackend> backend);

    // The render phase of `world` calls the active backend's RenderFrame while at least one hold is
    // kept. Cameras, renderers and canvases hold it while awake; a hold must be released before its
    // world is destroyed (components do so when they are destroyed).
    static void HoldFrame(World& world);
    static void ReleaseFrame(World& world);
};

} // namespace engine
