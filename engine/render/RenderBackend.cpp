#include "engine/render/RenderBackend.h"

#include <algorithm>
#include <cstring>

#include "engine/core/StaticRegistry.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderTexture.h"

namespace engine {

namespace {
// Never destroyed: textures and meshes held in statics release through it during exit.
std::unique_ptr<RenderBackend>& Holder() {
    static auto* holder = new std::unique_ptr<RenderBackend>(std::make_unique<NullRenderBackend>());
    return *holder;
}
StaticReset gBackendReset([] { Holder() = std::make_unique<NullRenderBackend>(); });

// Frame holds per world. Not class-wide state: every hold belongs to a live component.
struct Hold {
    World* world;
    int count;
};
std::vector<Hold>& Holds() {
    static auto* holds = new std::vector<Hold>;
    return *holds;
}

void RenderPhase(void* context) {
    RenderBackend::Active().RenderFrame(*static_cast<World*>(context));
}
} // namespace

RenderBackend& RenderBackend::Active() {
    return *Holder();
}

void RenderBackend::SetActive(std::unique_ptr<RenderBackend> backend) {
    Holder() = backend ? std::move(backend) : std::make_unique<NullRenderBackend>();
}

void RenderBackend::HoldFrame(World& world) {
    for (Hold& h : Holds())
        if (h.world == &world) {
            ++h.count;
            return;
        }
    Holds().push_back({&world, 1});
    world.AddFrameHook(FramePhase::Render, &RenderPhase, &world);
}

void RenderBackend::ReleaseFrame(World& world) {
    auto& holds = Holds();
    for (size_t i = 0; i < holds.size(); ++i)
        if (holds[i].world == &world) {
            if (--holds[i].count > 0) return;
            holds.erase(holds.begin() + static_cast<std::ptrdiff_t>(i));
            world.RemoveFrameHook(&RenderPhase, &world);
            return;
        }
}

void RenderBackend::RenderFrame(World& world) {
    DecalPainter::Process(world);
    // Reused so that a steady frame does not allocate.
    static auto* cameras = new std::vector<Camera*>;
    cameras->clear();
    Camera::AllCameras(world, *cameras);
    // Ties keep creation order; std::sort with a total order does not allocate as stable_sort does.
    std::sort(cameras->begin(), cameras->end(), [](const Camera* a, const Camera* b) {
        return a->depth != b->depth ? a->depth < b->depth : a->InstanceId() < b->InstanceId();
    });
    for (Camera* c : *cameras)
        Render(*c);
    DrawOverlay(world);
}

void RenderBackend::ReadPixels(const RenderTexture& source, int x, int y, int width, int height, uint8_t* dst,
                               size_t dstStride) {
    const std::vector<uint8_t>& src = source.Pixels();
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int row = 0; row < height; ++row) {
        const uint8_t* from = &src[(static_cast<size_t>(y + row) * source.Width() + x) * 4];
        std::memcpy(dst + static_cast<size_t>(row) * dstStride, from, rowBytes);
    }
}

} // namespace engine
