/*
 * Fits a panel to the screen's safe area by turning the area into anchor fractions. Start and
 * OnEnable place the panel, and Update polls for a changed area or orientation. ApplySafeArea
 * stores what it last applied, and the checks compare against that.
 */
#include "game/ui/SafeAreaController.h"

using namespace engine;

void SafeAreaController::Start() {
    Log::Info("[SafeAreaController] Start on '" + gameObject()->name + "'");
    _panel = GetComponent<RectTransform>();
    ApplySafeArea();
}

void SafeAreaController::OnEnable() {
    // The first time, Start comes next frame; until then the panel is placed now.
    if (!_panel) _panel = GetComponent<RectTransform>();
    if (_panel && Screen::SafeArea() != _lastSafeArea) ApplySafeArea();
}

void SafeAreaController::Update() {
    Rect area = Screen::SafeArea();
    if (area.x != _lastSafeArea.x || area.y != _lastSafeArea.y || area.width != _lastSafeArea.width ||
        area.height != _lastSafeArea.height || Screen::Orientation() != _lastOrientation)
        ApplySafeArea();
}

void SafeAreaController::ApplySafeArea() {
    Rect area = Screen::SafeArea();
    _lastSafeArea = area;
    _lastOrientation = Screen::Orientation();
    RectTransform* panel = _panel.Get();
    float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    // A screen size of 0 would divide by zero.
    if (panel && w > 0 && h > 0) {
        // On a screen 2000 high, an area from y 100 with height 1800 gives anchors 0.05 and 0.95.
        panel->anchorMin = {area.x / w, area.y / h};
        panel->anchorMax = {(area.x + area.width) / w, (area.y + area.height) / h};
    }
    Log::Info("[SafeAreaController] Safe area applied: " + area.ToString());
}
