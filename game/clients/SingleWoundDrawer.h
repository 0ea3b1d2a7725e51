#pragma once
// One fixed mark spot on the head (nose or mouth), moved to the place that fits the model's face.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {
class GameObject;
class Texture2D;
} // namespace engine

class SingleWoundDrawer : public engine::Component {
public:
    float size = 0.1f;
    // The spot's local position for each face shape (indexed by the model's modelIndex).
    std::vector<engine::Vector3> positions;

    // Moves the spot to positions[modelIndex] and paints `decal` onto `target` from it. An index
    // with no position logs a warning and paints nothing (the mark would land off the face).
    void Draw(std::shared_ptr<engine::Texture2D> decal, engine::GameObject* target, int32_t modelIndex);
};
