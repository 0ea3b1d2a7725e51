#pragma once
// A fixed see-through sphere: publishes the same two global parameters as the X-ray from a point in
// the scene, every frame. A held X-ray, writing after the frame's updates, wins over it.
#include "engine/core/Engine.h"

class Scanner : public engine::Component {
public:
    float scanRadius = 1;
    engine::Ref<engine::Transform> scannerPoint;

protected:
    void Update() override;
};
