/*
 * Numbers each texture from an atomic counter starting at 1 and, on destruction, has the active
 * backend release that id.
 */
#include "engine/render/Texture.h"

#include <atomic>
#include <cmath>

#include "engine/render/RenderBackend.h"

namespace engine {

namespace {
std::atomic<uint64_t> gNextTextureId{1};
} // namespace

Texture::Texture(int w, int h) : width(w < 1 ? 1 : w), height(h < 1 ? 1 : h), id(gNextTextureId++) {}

Texture::~Texture() {
    RenderBackend::Active().ReleaseTexture(id);
}

} // namespace engine
