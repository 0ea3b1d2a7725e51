#include "engine/render/Texture.h"

#include <array>
#include <atomic>
#include <cmath>

#include "engine/render/RenderBackend.h"

namespace engine {

namespace {
std::atomic<uint64_t> gNextTextureId{1};

// lround(v * 255) of v clamped to 0..1, without the library call (textures drawn at load and
// decals convert every pixel they touch): for 0 <= x <= 255, x - floor(x) is exact in float, so
// comparing it with one half rounds halves away from zero as lround does.
uint8_t ToByte(float v) {
    float x = Mathf::Clamp01(v) * 255.0f;
    if (!(x >= 0.0f)) return static_cast<uint8_t>(std::lround(x)); // NaN, as before
    int whole = static_cast<int>(x);
    return static_cast<uint8_t>(whole + (x - static_cast<float>(whole) >= 0.5f ? 1 : 0));
}
} // namespace

Color32 Color32::FromColor(Color c) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

Color Color32::ToColor() const {
    // The same quotients as dividing each time, worked out once.
    static const auto* const table = [] {
        auto* t = new std::array<float, 256>;
        for (int i = 0; i < 256; ++i) (*t)[static_cast<size_t>(i)] = static_cast<float>(i) / 255.0f;
        return t;
    }();
    return {(*table)[r], (*table)[g], (*table)[b], (*table)[a]};
}

Texture::Texture(int w, int h) : width(w < 1 ? 1 : w), height(h < 1 ? 1 : h), id(gNextTextureId++) {}

Texture::~Texture() {
    RenderBackend::Active().ReleaseTexture(id);
}

} // namespace engine
