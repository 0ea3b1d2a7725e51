/*
 * Stands in for a renderer by doing only what scene code can observe: it fills target textures
 * with the clear colour, tracks which textures are resident, and hands decals to the CPU painter.
 * The counters go up on entry, before any early return, so they count requests and not work done.
 */
#include "engine/render/NullRenderBackend.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace engine {

void NullRenderBackend::Render(Camera& camera) {
    ++renderCount;
    RenderTexture* target = camera.targetTexture.get();
    if (!target) return;
    // With other clear flags the target keeps its earlier pixels.
    if (camera.clearFlags != CameraClearFlags::SolidColor && camera.clearFlags != CameraClearFlags::Skybox)
        return;
    // Nothing is drawn, so the camera's part of the target is its clear colour.
    Color32 c = Color32::FromColor(camera.backgroundColor);
    int x0 = static_cast<int>(std::lround(Mathf::Clamp01(camera.rect.x) * target->Width()));
    int y0 = static_cast<int>(std::lround(Mathf::Clamp01(camera.rect.y) * target->Height()));
    // The start is rounded separately from the width, so their sum could pass the edge; the limit
    // keeps the loop inside the pixel array.
    int x1 = std::min(target->Width(), x0 + camera.PixelWidth());
    int y1 = std::min(target->Height(), y0 + camera.PixelHeight());
    std::vector<uint8_t>& px = target->Pixels();
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * target->Width() + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
}

void NullRenderBackend::Upload(Texture2D& texture) {
    ++uploadCount;
    // A repeated upload counts again but stays one resident entry.
    resident.insert(texture.Id());
}

void NullRenderBackend::ReleaseTexture(uint64_t textureId) {
    resident.erase(textureId);
}

void NullRenderBackend::ReleaseMesh(uint64_t /*meshId*/) {
    ++releasedMeshCount;
}

bool NullRenderBackend::ExecuteDecal(const DecalRequest& request) {
    ++decalCount;
    DecalRecord record{request, 0};
    // Without a target the decal is still counted and recorded, with 0 renderers, and reported as
    // done.
    if (GameObject* target = request.target.Get()) {
        std::vector<Renderer*> renderers;
        target->GetComponentsInChildren<Renderer>(renderers, true);
        record.rendererCount = static_cast<int>(renderers.size());
        painter.PaintWhenLookedAt(request);
    }
    // Drops the oldest record first, so the list stays in order of execution.
    if (decals.size() >= MAX_DECAL_RECORDS) decals.erase(decals.begin());
    decals.push_back(std::move(record));
    return true;
}

} // namespace engine
