#pragma once
// The results tile of one infected client who was let in: the photo and the dangerous symptoms.
#include <string>

#include "engine/core/Engine.h"

namespace engine {
class Image;
class Text;
} // namespace engine
class ClientCard;

class InfectedSlot : public engine::Component {
public:
    static constexpr float POP_SIZE = 1.25f;
    static constexpr float POP_SECONDS = 0.1f;

    // Designer-set.
    engine::Ref<engine::Image> photo;
    engine::Ref<engine::Transform> content; // what pops in
    engine::Ref<engine::Text> symptomes;

    // Shows the card's photo and its dangerous symptoms by display name, in generation order,
    // separated by ", "; `content` is shrunk to nothing until Appear.
    void Prepare(const ClientCard& clientCard);
    void Appear();
    // Drops the photo (the card owns it), so the photos of a finished day can be freed.
    void ReleasePhoto();

    // The dangerous symptoms of a card as Prepare writes them.
    static std::string DangerousSymptoms(const ClientCard& clientCard);
};
