#pragma once
// Paints one texture onto a target from its own spot every five seconds; a tool for trying decals in
// a scene. Not in the game scene: clients are painted by their WoundsDrawer and SingleWoundDrawer.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Texture2D;
} // namespace engine

class DecalDrawer : public engine::Component {
public:
    static constexpr float INTERVAL = 5.0f;

    engine::Ref<engine::GameObject> target;
    std::shared_ptr<engine::Texture2D> decalTexture;
    // Game time after which the next paint happens.
    float nextTime = 0;

protected:
    void Update() override;
};
