#pragma once
// Shows a texture (for example a render texture) with a chosen texture-coordinate rectangle.
#include <memory>

#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace engine {

class RawImage final : public Graphic {
public:
    std::shared_ptr<Texture> texture;
    engine::Rect uvRect{0, 0, 1, 1};
};

} // namespace engine
