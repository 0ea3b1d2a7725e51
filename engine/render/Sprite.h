#pragma once
// A rectangle of a texture with a pivot, as images show it. Shares its texture.
#include <memory>
#include <string>

#include "engine/math/Math.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Sprite {
public:
    // `rect` in pixels of `texture` (from its bottom-left); `pivot` normalized within the rect.
    // A null texture gives a sprite that draws nothing.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect,
                                          Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);
    // Over the whole texture, pivot at the centre.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture);

    const std::shared_ptr<Texture2D>& Texture() const { return texture; }
    Rect GetRect() const { return rect; }
    Vector2 Pivot() const { return pivot; }
    float PixelsPerUnit() const { return pixelsPerUnit; }
    // rect / texture size: the texture coordinates the sprite covers.
    Rect UvRect() const;

    std::string name;

    Sprite(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit);

private:
    std::shared_ptr<Texture2D> texture;
    Rect rect;
    Vector2 pivot;
    float pixelsPerUnit;
};

} // namespace engine
