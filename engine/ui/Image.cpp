/*
 * Works out the screen rectangle an image covers, centring the sprite's aspect within it when
 * asked.
 */
#include "engine/ui/Image.h"

#include "engine/ui/RectTransform.h"

namespace engine {

engine::Rect Image::DrawRect() const {
    engine::Rect r = GetRectTransform()->GetScreenRect();
    if (!preserveAspect || !sprite) return r;
    engine::Rect s = sprite->GetRect();
    if (s.width <= 0 || s.height <= 0 || r.width <= 0 || r.height <= 0) return r;
    float spriteAspect = s.width / s.height, rectAspect = r.width / r.height;
    // A 200x100 sprite in a 100x100 rectangle keeps the width and gets h = 50, at y + 25.
    if (spriteAspect > rectAspect) {
        float h = r.width / spriteAspect;
        return {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
    }
    float w = r.height * spriteAspect;
    return {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
}

} // namespace engine
