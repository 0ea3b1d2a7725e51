#pragma once
// The X-ray viewer: a tool that, held, publishes a see-through circle where its ray meets a client
// (the global shader parameters "_ScanCenter" and "_ScanRadius"); in its ultraviolet mode, once
// unlocked, every client's ultraviolet skin layer shows too.
//
// The upgrades reach it through UpgradeMaxDistance, UpgradeRadius and UnlockUltraviolet, at start
// (before its first frame) and per purchase: values start at their base and only accumulate.
#include "engine/core/Engine.h"
#include "engine/physics/LayerMask.h"
#include "game/interaction/InteractObject.h"
#include "game/interaction/XRayMode.h"

namespace engine {
class MeshRenderer;
class Outline;
} // namespace engine
class Sound;

class Xray : public InteractObject {
public:
    static constexpr const char* SCAN_CENTER = "_ScanCenter";
    static constexpr const char* SCAN_RADIUS = "_ScanRadius";
    // Where a keyboard is at hand the held tool sits this much further left.
    static constexpr float DESKTOP_OFFSET_X = 0.05f;

    engine::Vector3 localPosition;
    float maxDistance = 2;
    float radius = 0; // designer-set
    engine::Ref<engine::Outline> outlinable;
    engine::LayerMask layer;
    engine::Ref<Sound> sound;
    engine::Color xRayColor = engine::Color::White();
    engine::Color ultravioletColor = engine::Color::White();
    engine::Ref<engine::MeshRenderer> lightMesh;
    engine::Ref<engine::GameObject> blueRays;
    engine::Ref<engine::GameObject> purpleRays;
    engine::Vector3 startPosition;
    engine::Quaternion startRotation;
    bool isUltravioletUnlocked = false;
    XRayMode currentMode = XRayMode::XRay;

    bool IsUltravioletUnlocked() const { return isUltravioletUnlocked; }
    void UnlockUltraviolet() { isUltravioletUnlocked = true; }
    void UpgradeRadius(float radiusUpgrade) { radius += radiusUpgrade; }
    void UpgradeMaxDistance(float maxDistanceUpgrade) { maxDistance += maxDistanceUpgrade; }

    void Select() override;
    void Deselect() override;
    // Switches between the modes; the toggle button only shows once ultraviolet is unlocked.
    void Toggle() override;
    void Pickup() override;
    void Drop() override;

protected:
    void Start() override;
    void LateUpdate() override;

private:
    bool UltravioletOn() const { return currentMode == XRayMode::Ultraviolet && isUltravioletUnlocked; }
    void ShowBeams(bool blue, bool purple);
    void ClearScan();
    void SetColliderEnabled(bool enabled);
    void SetHighlight(bool on);
};
