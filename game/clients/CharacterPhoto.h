#pragma once
// The client's own photo camera: one render into a fresh picture with a transparent background,
// handed out as a sprite that its card owns.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace engine {
class Camera;
class Sprite;
} // namespace engine

class CharacterPhoto : public engine::Component {
public:
    engine::Ref<engine::Camera> photoCamera;
    // Width and height of the photograph in pixels.
    engine::Vector2Int photoSize{512, 512};

    // Renders `photoCamera` once now and returns the picture (pivot at its centre); the render target
    // is gone again when this returns. Null without a camera.
    std::shared_ptr<engine::Sprite> TakePhoto();
};
