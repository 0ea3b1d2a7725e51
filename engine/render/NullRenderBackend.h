#pragma once
// The backend without a window or GPU, for logic tests and headless runs. It keeps to the contract
// a real backend has, so scene code behaves the same: rendering clears a camera's target texture to
// its clear colour (nothing else is drawn, so photos read back as the clear colour), decals are
// painted into the renderers' layers with the same CPU painter the GL backend uses (the same
// pixels), all at once, and recorded; uploads and releases are counted. As nothing here draws the
// layers, their texels are written when someone first reads them (a layer nobody looks at costs
// nothing), from what the scene was when the decal was carried out.
#include <cstdint>
#include <set>
#include <vector>

#include "engine/render/RenderBackend.h"
#include "engine/render/TextureSpacePainter.h"

namespace engine {

class NullRenderBackend final : public RenderBackend {
public:
    // The most recent decal records kept (older ones are dropped from the record, not from counts).
    static constexpr size_t MAX_DECAL_RECORDS = 1024;

    struct DecalRecord {
        DecalRequest request;
        int rendererCount = 0; // renderers of the target and its descendants when carried out
    };

    const char* Name() const override { return "null"; }
    bool DrawsMeshes() const override { return false; }
    void Render(Camera& camera) override;
    void Upload(Texture2D& texture) override;
    void ReleaseTexture(uint64_t textureId) override;
    void ReleaseMesh(uint64_t meshId) override;
    bool ExecuteDecal(const DecalRequest& request) override;

    uint64_t RenderCount() const { return renderCount; }
    uint64_t UploadCount() const { return uploadCount; }
    // Textures uploaded and not yet released.
    size_t ResidentTextureCount() const { return resident.size(); }
    bool IsResident(uint64_t textureId) const { return resident.count(textureId) != 0; }
    uint64_t ReleasedMeshCount() const { return releasedMeshCount; }
    const std::vector<DecalRecord>& Decals() const { return decals; }
    uint64_t DecalCount() const { return decalCount; }

private:
    uint64_t renderCount = 0;
    uint64_t uploadCount = 0;
    uint64_t decalCount = 0;
    std::set<uint64_t> resident;
    uint64_t releasedMeshCount = 0;
    std::vector<DecalRecord> decals;
    TextureSpacePainter painter;
};

} // namespace engine
