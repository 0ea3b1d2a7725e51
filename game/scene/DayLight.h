#pragma once
// The sun over the day: from the look's morning light (the start screen, a day's first client) to
// its afternoon light as the day goes on (`progress`, 0 to 1: the seats filled of the day's seats),
// following each step over a few seconds of game time. A new day starts in the morning at once.
// Only the light moves (direction, colour, intensity): nothing that plays reads it.
#include <functional>

#include "engine/core/Engine.h"
#include "game/app/LookConfig.h"

namespace engine {
class Light;
}

class DayLight final : public engine::Component {
public:
    LookConfig look;
    engine::Ref<engine::Light> sun;
    // How far the day is, 0 (morning) to 1 (afternoon); null: morning.
    std::function<float()> progress;
    // How quickly the light follows the day: the share of the way left it covers per second.
    float follow = 0.8f;

    // Where the light is now, 0 to 1.
    float Now() const { return now; }

protected:
    void Start() override;
    void Update() override;

private:
    float Target() const;
    float now = 0;
};
