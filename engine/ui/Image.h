#pragma once
// Shows a sprite (or a plain colour when it has none), optionally filled part way.
#include <memory>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image final : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Filled images show this part, 0..1 (clamped when drawn).
    float fillAmount = 1.0f;
    // Fill from left/bottom (0) or right/top (1); for radial, the start quadrant 0..3.
    int fillOrigin = 0;
    bool preserveAspect = false;

    // The rectangle actually covered (screen pixels): the whole rect, or the sprite's aspect fitted
    // into it when preserveAspect.
    engine::Rect DrawRect() const;
};

} // namespace engine
