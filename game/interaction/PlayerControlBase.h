#pragma once
// What the four control schemes share: their settings, the bound body and camera, the view angles,
// and the look and walk steps they are built from. A plain object held by PlayerMovement.
#include "engine/core/Engine.h"
#include "engine/physics/CharacterController.h"
#include "game/interaction/CameraController.h"
#include "game/interaction/IPlayerControl.h"

class PlayerControlBase : public IPlayerControl {
public:
    // Designer-set.
    float moveSpeed = 1;   // scene units per second
    float upDownRange = 1; // limit of the pitch, degrees either way
    float initialRotationY = 0;
    // The starting pitch (positive looks down), within ±upDownRange: the scene tilts the first view
    // down onto the table so that the buttons and the client at the checkpoint are both in it.
    float initialRotationX = 0;
    // The player's own multiplier of every look, from the settings; 1 turns as the designer set.
    float lookSensitivity = 1;

    // Bound by Init.
    engine::Ref<engine::CharacterController> controller;
    engine::Ref<CameraController> cameraController;
    engine::Ref<engine::Transform> transform; // the body's

    // Current view angles, degrees. The pitch stays within ±upDownRange; the yaw is not wrapped.
    float verticalRotation = 0;
    float horizontalRotation = 0;

    // Stores the camera, the controller and the body's transform; the yaw starts at initialRotationY
    // (the body turns to it) and the pitch at initialRotationX.
    void Init(CameraController* cameraController, engine::CharacterController* controller) override;

protected:
    // Turns the view: the pitch goes down by `deltaY` (clamped), the yaw up by `deltaX`.
    void Look(float deltaX, float deltaY);
    // What every look input is multiplied by besides the scheme's own sensitivity: the player's
    // lookSensitivity and the camera's closer look (a view narrowed to a third turns a third as far,
    // so the aim keeps pace with what it is on).
    float LookScale() const;
    // The camera's forward and right, flattened to the ground and normalised (zero when the camera
    // looks straight up or down, or when there is no camera).
    void GroundAxes(engine::Vector3& forward, engine::Vector3& right) const;
    // Walks by (v × forward + h × right) × moveSpeed × dt, keeping the input's size (touch and
    // keyboard schemes), then faces the body along the camera.
    void MoveKeepingInputSize(float h, float v);
    // Walks at full speed along the normalised input whenever there is some (web schemes), then faces
    // the body along the camera.
    void MoveAtFullSpeed(float h, float v);
    // Puts the camera at the body with the current view angles.
    void PlaceCamera();

private:
    void FaceAlong(engine::Vector3 forward);
};
