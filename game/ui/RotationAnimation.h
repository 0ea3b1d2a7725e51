#pragma once
// Spins its object steadily about `axis` (absolute rotation, one frame behind the angle).
// Kept for the scene designer: nothing in today's scene spins.
#include "engine/core/Engine.h"

class RotationAnimation : public engine::Component {
public:
    engine::Vector3 axis{0, 1, 0};
    float speed = 0; // degrees per second

protected:
    void Start() override;

private:
    engine::Coroutine Spin();
};
