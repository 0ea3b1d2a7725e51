#pragma once
// Places the first-person camera at the player's body with the view angles. The camera keeps its
// own height: only x and z follow the body.
#include "engine/core/Engine.h"

class CameraController : public engine::Component {
public:
    // Position (x and z of `positon`, the camera's own current height) and rotation (pitch
    // `verticalRotation`, yaw `horizontalRotation`, no roll; degrees).
    void UpdateCameraPosition(engine::Vector3 positon, float verticalRotation, float horizontalRotation);
};
