#pragma once
// One first-person control scheme: turns the view, moves the body and places the camera, once a frame.
namespace engine {
class CharacterController;
}
class CameraController;

class IPlayerControl {
public:
    virtual ~IPlayerControl() = default;
    // Binds the scheme to the camera and to the body's character controller (whose object is the body).
    virtual void Init(CameraController* cameraController, engine::CharacterController* controller) = 0;
    // One step of the scheme; called once per frame.
    virtual void UpdateControl() = 0;
};
