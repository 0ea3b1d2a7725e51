#include "engine/render/Texture.h"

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
    return {ByteToUnit(r), ByteToUnit(g), ByteToUnit(b), ByteToUnit(a)};
}

Texture::Texture(int w, int h) : width(w < 1 ? 1 : w), height(h < 1 ? 1 : h), id(gNextTextureId++) {}

Texture::~Texture() {
    RenderBackend::Active().ReleaseTexture(id);
}

} // namespace engine
