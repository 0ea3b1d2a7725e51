/*
 * Builds sprites over a shared texture and converts their pixel rectangle to texture coordinates.
 */
#include "engine/render/Sprite.h"

namespace engine {

// A pixels-per-unit value of zero or less becomes 100, so dividing by it stays defined.
Sprite::Sprite(std::shared_ptr<Texture2D> t, Rect r, Vector2 p, float ppu)
    : texture(std::move(t)), rect(r), pivot(p), pixelsPerUnit(ppu > 0 ? ppu : 100.0f) {
    if (texture) name = texture->name;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       float ppu) {
    return std::make_shared<Sprite>(std::move(texture), rect, pivot, ppu);
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture) {
    // Measured before the move below empties the pointer.
    Rect whole = texture
                     ? Rect(0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height()))
                     : Rect();
    return Create(std::move(texture), whole, {0.5f, 0.5f});
}

// In a 128 × 64 texture, the rect (32, 0, 32, 64) gives (0.25, 0, 0.25, 1).
Rect Sprite::UvRect() const {
    if (!texture) return {};
    float w = static_cast<float>(texture->Width()), h = static_cast<float>(texture->Height());
    return {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
}

} // namespace engine
