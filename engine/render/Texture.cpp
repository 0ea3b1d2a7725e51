#include "engine/render/Texture.h"

#include <atomic>
#include <cmath>

#include "engine/render/RenderBackend.h"

namespace engine {

namespace {
std::atomic<uint64_t> gNextTextureId{1};

uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f));
}
} // namespace

Color32 Color32::FromColor(Color c) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

Color Color32::ToColor() const {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

Texture::Texture(int w, int h) : width(w < 1 ? 1 : w), height(h < 1 ? 1 : h), id(gNextTextureId++) {}

Texture::~Texture() {
    RenderBackend::Active().ReleaseTexture(id);
}

} // namespace engine
