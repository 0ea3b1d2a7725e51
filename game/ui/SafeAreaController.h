#pragma once
// Keeps a full-screen interface panel inside the screen's safe area and follows rotations. The game
// scene puts one under each screen's buttons (scenekit::SafeArea). A panel shown again applies the
// safe area as it is enabled, so its first frame on screen is already in place.
#include "engine/app/Screen.h"
#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"

class SafeAreaController : public engine::Component {
public:
    engine::Ref<engine::RectTransform> _panel;
    engine::Rect _lastSafeArea{0, 0, 0, 0};
    engine::ScreenOrientation _lastOrientation = engine::ScreenOrientation::AutoRotation;

protected:
    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    void ApplySafeArea();
};
