/*
 * Mouse input turns the view, raw axis input walks the body, and the camera is placed after both,
 * so it shows this frame's angles and position.
 */
#include "game/interaction/PlayerControlDesktop.h"

#include "engine/input/Input.h"

using engine::Input;

void PlayerControlDesktop::Init(CameraController* camera, engine::CharacterController* body) {
    // The base call stores the body and camera that UpdateControl works on.
    PlayerControlBase::Init(camera, body);
    Input::SetCursorLockState(engine::CursorLockMode::Locked);
    Input::SetCursorVisible(false);
}

void PlayerControlDesktop::UpdateControl() {
    // Mouse movement is already a per-frame amount: no frame-time factor.
    const float scale = mouseSensitivity * LookScale();
    Look(Input::GetAxis("Mouse X") * scale, Input::GetAxis("Mouse Y") * scale);
    MoveKeepingInputSize(Input::GetAxisRaw("Horizontal"), Input::GetAxisRaw("Vertical"));
    PlaceCamera();
}
