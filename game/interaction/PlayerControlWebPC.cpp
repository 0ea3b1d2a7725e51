/*
 * Mouse look depends on the cursor lock, which is checked anew on each update, while walking and
 * camera placement run either way.
 */
#include "game/interaction/PlayerControlWebPC.h"

#include "engine/input/Input.h"

using engine::CursorLockMode;
using engine::Input;

void PlayerControlWebPC::Init(CameraController* camera, engine::CharacterController* body) {
    PlayerControlBase::Init(camera, body);
    Input::SetCursorLockState(CursorLockMode::Locked);
    Input::SetCursorVisible(false);
}

void PlayerControlWebPC::UpdateControl() {
    if (Input::CursorLockState() == CursorLockMode::Locked) {
        const float scale = mouseSensitivity * LookScale();
        Look(Input::GetAxis("Mouse X") * scale, Input::GetAxis("Mouse Y") * scale);
    } else if (Input::GetMouseButtonDown(0)) {
        // The click that takes the lock back does not turn the view.
        Input::SetCursorLockState(CursorLockMode::Locked);
        Input::SetCursorVisible(false);
    }
    // Outside the lock check on purpose: the keys still walk the body while the cursor is free.
    MoveAtFullSpeed(Input::GetAxisRaw("Horizontal"), Input::GetAxisRaw("Vertical"));
    PlaceCamera();
}
