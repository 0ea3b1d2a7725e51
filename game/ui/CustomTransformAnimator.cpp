/*
 * Drives an object's position, scale and rotation from nine curves for one run at a time. Start
 * records the pose, StartAnimation resets the clock, and Update computes each frame from the
 * recorded pose, so offsets never accumulate.
 */
#include "game/ui/CustomTransformAnimator.h"

using namespace engine;

void CustomTransformAnimator::Start() {
    startPosition = transform()->Position();
    startScale = transform()->LocalScale();
    startRotation = transform()->EulerAngles();
    sceneStartTime = Time::TimeF();
}

void CustomTransformAnimator::OnEnable() {
    // Objects enabled within 3 seconds of their first frame do not play.
    if (playOnStart && Time::TimeF() - sceneStartTime > 3) StartAnimation();
}

void CustomTransformAnimator::StartAnimation() {
    if (isAnimating) return;
    currentTime = 0;
    isAnimating = true;
    if (GameObject* p = particles.Get()) p->SetActive(false);
}

void CustomTransformAnimator::Update() {
    if (!isAnimating) return;
    currentTime += Time::DeltaTime();
    // Time as a fraction of the run: 2.5 s of 5 gives 0.5. A duration of zero or less takes t = 1,
    // avoiding the division, and the run ends this frame.
    float t = duration > 0 ? currentTime / duration : 1.0f;
    transform()->SetPosition(startPosition + Vector3{positionCurveX.Evaluate(t), positionCurveY.Evaluate(t),
                                                     positionCurveZ.Evaluate(t)});
    transform()->SetLocalScale(Vector3::Scale(
        startScale, {scaleCurveX.Evaluate(t), scaleCurveY.Evaluate(t), scaleCurveZ.Evaluate(t)}));
    transform()->SetEulerAngles(
        startRotation +
        Vector3{rotationCurveX.Evaluate(t), rotationCurveY.Evaluate(t), rotationCurveZ.Evaluate(t)} * 360.0f);
    if (currentTime >= duration) {
        currentTime = 0;
        isAnimating = false;
    }
    if (particlesPrefab && !particles) {
        GameObject* p =
            world().Instantiate(particlesPrefab, transform()->Position(), transform()->Rotation());
        particles = p;
        world().Destroy(p, 2);
    }
}
