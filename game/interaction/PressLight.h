#pragma once
// Lights a button up for a moment when it is pressed: its renderer draws `litMaterial` (a glowing
// one) for `seconds` of game time, then its own material again. A press while lit lights it anew.
#include "engine/core/Engine.h"
#include "engine/render/Material.h"

namespace engine {
class Renderer;
}

class PressLight : public engine::Component {
public:
    // Designer-set.
    engine::Ref<engine::Renderer> lamp;
    engine::MaterialPtr litMaterial;
    float seconds = 0.6f;

    void Flash();
    bool IsLit() const { return left > 0; }

protected:
    void Update() override;

private:
    engine::MaterialPtr restMaterial;
    float left = 0;
};
