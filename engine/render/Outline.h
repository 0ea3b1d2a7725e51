#pragma once
// Highlight drawn around an object's renderers while the component is enabled (interactable objects
// switch it on while aimed at).
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"

namespace engine {

class Outline final : public Component {
public:
    Outline() = default;
    Outline(Color c, float w) : outlineColor(c), outlineWidth(w) {}
    Color outlineColor = Color::White();
    float outlineWidth = 2.0f; // pixels
};

} // namespace engine
