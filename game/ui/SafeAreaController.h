#pragma once
// Keeps a full-screen interface panel inside the screen's safe area and follows rotations.
#include "engine/app/Screen.h"
#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"

class SafeAreaController : public engine::Component {
public:
    engine::Ref<engine::RectTransform> _panel;
    engine::Rect _lastSafeArea{0, 0, 0, 0};
    engine::ScreenOrientation _lastOrientation = engine::ScreenOrientation::AutoRotation;

protected:
    void Start() override;
    void Update() override;

private:
    void ApplySafeArea();
};
