#pragma once
// The results tile that counts the healthy clients let in this day.
#include <cstdint>

#include "engine/core/Engine.h"

namespace engine {
class Text;
}

class SurvivorsSlot : public engine::Component {
public:
    static constexpr float POP_SIZE = 1.25f;
    static constexpr float POP_SECONDS = 0.1f;

    // Designer-set.
    engine::Ref<engine::Text> survivorsCount;
    engine::Ref<engine::Transform> content; // what pops in

    void SetSurvivorsCount(int32_t count);
    // Pops `content` in from nothing.
    void Appear();
};
