/*
 * Keeps a render texture's CPU pixels, zero-filled on first access and dropped by Release, and
 * tracks the active texture. Writable access, ClearColor included, revives a released texture; a
 * const read refills the buffer but leaves it released.
 */
#include "engine/render/RenderTexture.h"

#include "engine/core/StaticRegistry.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {
// Weak, so being active does not keep a texture alive.
std::weak_ptr<RenderTexture> gActive;
StaticReset gActiveReset([] { gActive.reset(); });

// Gives 0, 16 or 24: 1 becomes 16, 17 and 32 become 24.
int RoundDepth(int bits) {
    if (bits <= 0) return 0;
    return bits <= 16 ? 16 : 24;
}
} // namespace

RenderTexture::RenderTexture(int w, int h, int depth, RenderTextureFormat f)
    : Texture(w, h), depthBits(RoundDepth(depth)), format(f) {}

std::shared_ptr<RenderTexture> RenderTexture::Create(int w, int h, int depth, RenderTextureFormat f) {
    return std::make_shared<RenderTexture>(w, h, depth, f);
}

std::shared_ptr<RenderTexture> RenderTexture::Active() {
    std::shared_ptr<RenderTexture> rt = gActive.lock();
    // gActive stays set, so a later writable Pixels() makes this texture active again.
    if (rt && rt->released) return nullptr;
    return rt;
}

void RenderTexture::SetActive(const std::shared_ptr<RenderTexture>& texture) {
    gActive = texture;
}

void RenderTexture::Release() {
    // Swapping with an empty vector frees the memory; clear() would keep the capacity.
    std::vector<uint8_t>().swap(pixels);
    released = true;
    RenderBackend::Active().ReleaseTexture(Id());
}

std::vector<uint8_t>& RenderTexture::Pixels() {
    released = false;
    if (pixels.empty()) pixels.assign(static_cast<size_t>(width) * height * 4, 0);
    return pixels;
}

const std::vector<uint8_t>& RenderTexture::Pixels() const {
    if (pixels.empty()) pixels.assign(static_cast<size_t>(width) * height * 4, 0);
    return pixels;
}

void RenderTexture::ClearColor(Color c) {
    Color32 v = Color32::FromColor(c);
    std::vector<uint8_t>& p = Pixels();
    for (size_t i = 0; i < p.size(); i += 4) {
        p[i] = v.r;
        p[i + 1] = v.g;
        p[i + 2] = v.b;
        p[i + 3] = v.a;
    }
}

} // namespace engine
