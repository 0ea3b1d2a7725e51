#pragma once
// A one-shot move, scale and turn of its object from designer curves, optionally with an effect.
// Kept for the scene designer: today's scene has no object that plays one.
#include "engine/core/Engine.h"
#include "engine/math/AnimationCurve.h"

class CustomTransformAnimator : public engine::Component {
public:
    engine::AnimationCurve positionCurveX, positionCurveY, positionCurveZ; // offsets added to the start
    engine::AnimationCurve scaleCurveX, scaleCurveY, scaleCurveZ;          // factors on the start scale
    engine::AnimationCurve rotationCurveX, rotationCurveY, rotationCurveZ; // turns (1 = 360 degrees)
    engine::Prefab particlesPrefab;
    engine::Ref<engine::GameObject> particles;
    bool playOnStart = true;
    float duration = 5;
    float currentTime = 0;
    bool isAnimating = false;
    engine::Vector3 startPosition, startScale, startRotation;
    float sceneStartTime = 0;

    // Starts a run unless one is running.
    void StartAnimation();

protected:
    void Start() override;
    void OnEnable() override;
    void Update() override;
};
