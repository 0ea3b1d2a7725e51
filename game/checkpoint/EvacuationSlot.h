#pragma once
// One seat view of the evacuation panel: an empty look, or the photo of the client who took the seat.
#include <memory>

#include "engine/core/Engine.h"

namespace engine {
class Image;
class Sprite;
} // namespace engine

class EvacuationSlot : public engine::Component {
public:
    // How far the view pops when a client takes it, and how fast.
    static constexpr float POP_SIZE = 1.2f;
    static constexpr float POP_SECONDS = 0.1f;

    // Designer-set.
    engine::Ref<engine::GameObject> emptyImage; // the look of an empty seat
    engine::Ref<engine::GameObject> mask;       // the photo's frame, shown while the seat is taken
    engine::Ref<engine::Image> clientPhoto;

    // Shows `photo` (the card keeps owning it) and pops the view.
    void SetClientPhoto(const std::shared_ptr<engine::Sprite>& photo);
    // Back to the empty look; the photo reference is dropped, so a cleared day's photos can go.
    void ResetSlot();
};
