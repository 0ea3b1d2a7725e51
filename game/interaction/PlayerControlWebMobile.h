#pragma once
// Web page on a phone: swipes over the swipe area turn the view (between frames, as they arrive),
// the joystick walks the body at full speed whatever its deflection.
#include "game/interaction/PlayerControlBase.h"

namespace engine {
class Joystick;
}
class CameraSwipe;

class PlayerControlWebMobile : public PlayerControlBase {
public:
    // Designer-set.
    engine::Ref<CameraSwipe> cameraSwipe;
    engine::Ref<engine::Joystick> joystick;

    PlayerControlWebMobile() = default;
    // The swipe callback points back at this scheme, so a copy would share it and outlive it.
    PlayerControlWebMobile(const PlayerControlWebMobile&) = delete;
    PlayerControlWebMobile& operator=(const PlayerControlWebMobile&) = delete;
    // Takes the callback back from a swipe area that outlives the scheme.
    ~PlayerControlWebMobile() override;

    // Also makes HandleSwipeLook the swipe area's callback, replacing any earlier one.
    void Init(CameraController* cameraController, engine::CharacterController* controller) override;
    // No look step: the swipes have turned the view already.
    void UpdateControl() override;
    void HandleSwipeLook(float deltaX, float deltaY);

private:
    engine::Ref<CameraSwipe> boundSwipe; // the area whose callback Init set
};
