/*
 * Look input arrives through a callback on the swipe area, outside UpdateControl, which only walks
 * the body and places the camera. boundSwipe remembers which area holds that callback, because the
 * public cameraSwipe can be pointed elsewhere before a later Init or the destructor.
 */
#include "game/interaction/PlayerControlWebMobile.h"

#include "engine/ui/Joystick.h"
#include "game/interaction/CameraSwipe.h"

PlayerControlWebMobile::~PlayerControlWebMobile() {
    if (CameraSwipe* swipe = boundSwipe.Get()) swipe->OnSwipe = nullptr;
}

void PlayerControlWebMobile::Init(CameraController* camera, engine::CharacterController* body) {
    PlayerControlBase::Init(camera, body);
    // When another area has been set, the old one lets go first; otherwise swipes over either
    // would turn the view.
    if (CameraSwipe* earlier = boundSwipe.Get(); earlier && earlier != cameraSwipe.Get())
        earlier->OnSwipe = nullptr;
    boundSwipe = cameraSwipe;
    if (CameraSwipe* swipe = cameraSwipe.Get())
        swipe->OnSwipe = [this](float deltaX, float deltaY) { HandleSwipeLook(deltaX, deltaY); };
}

void PlayerControlWebMobile::UpdateControl() {
    engine::Joystick* stick = joystick.Get();
    MoveAtFullSpeed(stick ? stick->Horizontal() : 0.0f, stick ? stick->Vertical() : 0.0f);
    PlaceCamera();
}

void PlayerControlWebMobile::HandleSwipeLook(float deltaX, float deltaY) {
    const float scale = LookScale();
    Look(deltaX * scale, deltaY * scale);
}
