/*
 * Turns the object further each frame from a coroutine, which ends once it finds the object
 * inactive.
 */
#include "game/ui/RotationAnimation.h"

using namespace engine;

void RotationAnimation::Start() {
    StartCoroutine(Spin());
}

Coroutine RotationAnimation::Spin() {
    float angle = 0;
    Vector3 e{0, 0, 0};
    while (gameObject()->ActiveInHierarchy()) {
        transform()->SetRotation(Quaternion::Euler(e));
        angle += Time::DeltaTime() * speed;
        e = axis * angle;
        co_await NextFrame();
    }
}
