#pragma once
// The candidate wound spots of one body region. Every mark uses up one spot, so no two marks of the
// region (skin or ultraviolet layer) ever share one.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Texture2D;
} // namespace engine

class WoundsDrawer : public engine::Component {
public:
    static constexpr float DECAL_SIZE = 0.1f;
    // Added to a spot's far clip, so the projection reaches a little past the designer's depth.
    static constexpr float FAR_CLIP_MARGIN = 0.5f;

    // Spot markers (with WoundPoint), and per spot the depth up to which its projection reaches.
    std::vector<engine::Ref<engine::GameObject>> points;
    std::vector<float> pointsFarClips;
    // Spots not used yet; copied from the two lists above on the first Draw.
    std::vector<engine::Ref<engine::GameObject>> freePoints;
    std::vector<float> freePointsFarClips;

    // Paints `texture` onto `target` from a free spot chosen uniformly (one draw of the shared
    // generator). Once every spot is used, does nothing and draws nothing.
    void Draw(std::shared_ptr<engine::Texture2D> texture, engine::GameObject* target);

private:
    bool freeListsMade = false;
};
