#pragma once
// The thermometer: a tool that, held and pointed at a client, reads the body temperature and, once
// upgraded, the pulse once a second and shows them colour-coded on its own display. Locked (hidden)
// until bought.
//
// The upgrades reach it through Unlock, UnlockPulse and UpgradeRange, at start (before its first
// frame) and per purchase: values start at their base and only accumulate.
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/LayerMask.h"
#include "game/interaction/InteractObject.h"

namespace engine {
class Outline;
class Text;
} // namespace engine
class Health;

class Termometer : public InteractObject {
public:
    static constexpr float READING_INTERVAL = 1.0f; // seconds of game time between readings
    static constexpr float FEVER_ABOVE = 45.0f;
    static constexpr int LOW_PULSE_BELOW = 50;
    static constexpr float TEMPERATURE_JITTER = 0.5f;
    static constexpr int PULSE_JITTER = 5;
    // Where a keyboard is at hand the held tool sits this much further left.
    static constexpr float DESKTOP_OFFSET_X = 0.03f;
    static constexpr size_t NORMAL_COLOR = 0;
    static constexpr size_t FEVER_COLOR = 2;
    static constexpr size_t LOW_PULSE_COLOR = 3;
    static constexpr const char* NO_TEMPERATURE = "--°C";
    static constexpr const char* NO_PULSE = "-- bpm";

    engine::Vector3 localPosition;
    float maxDistance = 2;
    engine::LayerMask layer;
    engine::Ref<engine::Outline> outlinable;
    engine::Ref<engine::Text> temperatureText;
    engine::Ref<engine::Text> pulseText;
    std::vector<engine::Color> temperatureColors; // 0 normal, 2 fever
    std::vector<engine::Color> pulseColors;       // 0 normal, 3 low pulse
    bool isUnlocked = false;
    bool isPulseUnlocked = false;
    engine::Vector3 startPosition;
    engine::Quaternion startRotation;
    engine::Ref<Health> health; // the client being read, kept from reading to reading
    float nextTime = 0;

    void Unlock();
    void UnlockPulse() { isPulseUnlocked = true; }
    void UpgradeRange(float amount) { maxDistance += amount; }

    void Select() override;
    void Deselect() override;
    void Pickup() override;
    void Drop() override;

    // "36.9°C": one decimal, a point, whatever the process locale.
    static std::string FormatTemperature(float celsius);

protected:
    void Start() override;
    void LateUpdate() override;

private:
    void Read();
    void ShowNoReading();
    void SetColliderEnabled(bool enabled);
    void SetHighlight(bool on);
    static void Paint(engine::Text* text, const std::vector<engine::Color>& colors, size_t index);
};
