#pragma once
// The lungs scanner: a tool that, held and pointed at a client, shows that client's lungs and lights
// its own display; when the ray leaves, both go dark at the next once-a-second check. Locked
// (hidden) until bought.
//
// The upgrades reach it through Unlock and UpgradeRange, at start (before its first frame) and per
// purchase: values start at their base and only accumulate.
#include "engine/core/Engine.h"
#include "engine/physics/LayerMask.h"
#include "game/interaction/InteractObject.h"

namespace engine {
class MeshRenderer;
class Outline;
} // namespace engine
class Sound;

class LungsScanner : public InteractObject {
public:
    static constexpr const char* OPACITY = "_Opacity";
    static constexpr float CHECK_INTERVAL = 1.0f; // seconds of game time while lungs are shown
    // Where a keyboard is at hand the held tool sits this much further left.
    static constexpr float DESKTOP_OFFSET_X = 0.05f;

    engine::Ref<engine::Outline> outlinable;
    engine::LayerMask layer;
    engine::Ref<Sound> sound;
    engine::Vector3 localPosition;
    engine::Vector3 localRotation; // Euler angles, degrees
    float maxDistance = 2;
    engine::Ref<engine::MeshRenderer> display;
    engine::Vector3 startPosition;
    engine::Quaternion startRotation;
    float nextTime = 0;
    engine::Ref<engine::GameObject> lungs; // the lungs shown now, or none
    bool isUnlocked = false;

    void Unlock();
    void UpgradeRange(float amount) { maxDistance += amount; }

    void Select() override;
    void Deselect() override;
    void Pickup() override;
    void Drop() override;

protected:
    void Start() override;
    void LateUpdate() override;

private:
    void Check();
    void HideLungs();
    void SetDisplayOpacity(float opacity);
    void SetColliderEnabled(bool enabled);
    void SetHighlight(bool on);
};
