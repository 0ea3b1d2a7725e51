#pragma once
// Shows a sprite (or a plain colour when it has none), optionally filled part way.
#include <memory>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

// A soft shadow cast under an image, in canvas units: the image's shape moved by `offset` and
// faded out over `softness` across its edge. Invisible while the colour's alpha is 0.
struct UiShadow {
    Color color{0, 0, 0, 0};
    Vector2 offset{0, -6};
    float softness = 16;
};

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
    // Rounded corners (canvas units; at most half the shorter side), drawn with smooth edges.
    // Simple images and horizontal or vertical fills; a radial fill stays square.
    float cornerRadius = 0;
    // Light from above: the bottom edge this much darker than the top (0..1), evenly between.
    float shade = 0;
    // A fine line just inside the edge (about a pixel in), as light catching a bevel; none while
    // its alpha is 0.
    Color rim{1, 1, 1, 0};
    UiShadow shadow;
    // The focus ring drawn around the image's edge while its Selectable has the keyboard focus
    // (Graphic::focus), `ringWidth` canvas units wide, a gap of half that away.
    Color ringColor{1, 1, 1, 0.9f};
    float ringWidth = 4;

    // The rectangle actually covered (screen pixels): the whole rect, or the sprite's aspect fitted
    // into it when preserveAspect.
    engine::Rect DrawRect() const;
};

} // namespace engine
