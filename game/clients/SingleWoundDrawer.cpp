/*
 * Paints a face mark from a spot that is first moved to suit the model's face shape, after
 * checking that the shape has a position.
 */
#include "game/clients/SingleWoundDrawer.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/DecalPainter.h"

void SingleWoundDrawer::Draw(std::shared_ptr<engine::Texture2D> decal, engine::GameObject* target,
                             int32_t modelIndex) {
    if (modelIndex < 0 || static_cast<size_t>(modelIndex) >= positions.size()) {
        engine::Log::Warning("SingleWoundDrawer on \"" + gameObject()->name + "\": no position for face " +
                             std::to_string(modelIndex) + " (" + std::to_string(positions.size()) +
                             " positions)");
        return;
    }
    // Has to come before Paint, which is given this same transform to project from; the move stays
    // in place after the call.
    transform()->SetLocalPosition(positions[static_cast<size_t>(modelIndex)]);
    engine::DecalOptions options;
    options.size = {size, size};
    options.checkObstacles = false;
    engine::DecalPainter::Paint(target, std::move(decal), *transform(), options);
}
