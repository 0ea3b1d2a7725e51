#pragma once
// Makes an in-world button sink and spring back when pressed.
#include "engine/core/Engine.h"

class ButtonAnimator : public engine::Component {
public:
    float pressDepth = 0.1f;
    float pressDuration = 0.05f;
    float holdTime = 0.25f;
    float releaseDuration = 0.3f;
    engine::Vector3 originalPosition;
    bool isAnimating = false;

    // Starts a press unless one is running (a press lasts 0.6 s with the initial values).
    void Play();

protected:
    void Start() override;
};
