#pragma once
// A light source for backends that shade; scene logic only switches and tints it.
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"

namespace engine {

enum class LightType { Directional, Point, Spot };

class Light final : public Component {
public:
    LightType type = LightType::Directional;
    Color color = Color::White();
    float intensity = 1.0f;
    float range = 10.0f;     // point and spot
    float spotAngle = 30.0f; // degrees, spot
};

} // namespace engine
