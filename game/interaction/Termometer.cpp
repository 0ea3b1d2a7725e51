/*
 * While held, the tool casts a ray from the main camera along its own forward and writes what it
 * finds to two texts. Pickup blanks the display and sets nextTime, LateUpdate waits for that time,
 * and Read does the cast and sets the next wait. The numbers shown carry a random jitter, but the
 * colours are chosen from the true values. Start records the resting pose that Drop puts the tool
 * back to.
 */
#include "game/interaction/Termometer.h"

#include <cmath>
#include <cstdlib>

#include "engine/app/Application.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Outline.h"
#include "engine/ui/Text.h"
#include "game/clients/Health.h"

using namespace engine;

std::string Termometer::FormatTemperature(float celsius) {
    // Rounding to whole tenths first settles the carry: 36.96 becomes 370 tenths and prints as
    // 37.0°C. Building the text from integers keeps the locale's decimal mark out of it.
    const long tenths = std::lround(static_cast<double>(celsius) * 10.0);
    const long whole = std::labs(tenths) / 10, fraction = std::labs(tenths) % 10;
    // The sign comes from the rounded tenths: -0.04 rounds to 0 and prints 0.0°C without a minus,
    // while -0.5 gives -5 tenths, whose whole part 0 could not carry the sign.
    std::string out = tenths < 0 ? "-" : "";
    out += std::to_string(whole) + "." + std::to_string(fraction) + "°C";
    return out;
}

void Termometer::Start() {
    startPosition = transform()->Position();
    startRotation = transform()->Rotation();
    // A short list would leave a reading without its colour; say so once, where it is set up.
    if (temperatureColors.size() <= FEVER_COLOR)
        Log::Warning("Termometer '" + gameObject()->name + "': temperatureColors needs at least 3 entries");
    if (pulseColors.size() <= LOW_PULSE_COLOR)
        Log::Warning("Termometer '" + gameObject()->name + "': pulseColors needs at least 4 entries");
    // An Unlock made before the first frame has already set the flag, so a tool owned from the
    // start stays visible.
    if (!isUnlocked) gameObject()->SetActive(false);
}

void Termometer::Unlock() {
    isUnlocked = true;
    gameObject()->SetActive(true);
}

void Termometer::Select() {
    SetHighlight(true);
}
void Termometer::Deselect() {
    SetHighlight(false);
}

void Termometer::Pickup() {
    InteractObject::Pickup();
    // The first reading comes a full interval after the pickup; until then the display keeps the
    // dashes set below.
    nextTime = Time::TimeF() + READING_INTERVAL;
    // Starts from the configured position, not the current one, so the desktop shift does not add
    // up over repeated pickups.
    Vector3 p = localPosition;
    if (!Application::IsMobilePlatform()) p.x -= DESKTOP_OFFSET_X;
    transform()->SetLocalPosition(p);
    health = nullptr;
    SetColliderEnabled(false);
    SetHighlight(false);
    ShowNoReading();
}

void Termometer::Drop() {
    InteractObject::Drop();
    transform()->SetPositionAndRotation(startPosition, startRotation);
    health = nullptr;
    SetColliderEnabled(true);
    SetHighlight(false);
}

void Termometer::LateUpdate() {
    if (!inHands || Time::TimeF() < nextTime) return;
    Read();
}

void Termometer::Read() {
    Camera* camera = Camera::Main();
    if (!camera) return;
    RaycastHit hit;
    const bool hitSomething = Physics::Raycast(camera->transform()->Position(),
                                               transform()->Forward().Normalized(), maxDistance, layer, hit);
    if (hitSomething) {
        if (!health && hit.gameObject) health = hit.gameObject->GetComponentInParent<Health>();
        const ::Health* h = health.Get();
        // Nothing readable there: keep the display and try again next frame.
        if (!h) return;
        const float t = h->Temperature();
        const int32_t p = h->Pulse();
        // Only the text jitters. A true 45.2 can show as anything from 44.7 to 45.7, yet it is
        // painted as fever each time because the colour is judged by t.
        const float shownTemperature = Random::Range(t - TEMPERATURE_JITTER, t + TEMPERATURE_JITTER);
        const int shownPulse = Random::Range(p - PULSE_JITTER, p + PULSE_JITTER + 1);
        if (temperatureText) temperatureText->text = FormatTemperature(shownTemperature);
        Paint(temperatureText.Get(), temperatureColors, t > FEVER_ABOVE ? FEVER_COLOR : NORMAL_COLOR);
        if (pulseText)
            pulseText->text = isPulseUnlocked ? std::to_string(shownPulse) + " bpm" : std::string();
        // The limit itself is normal: a pulse of 50 keeps the normal colour and 49 takes the low
        // one.
        Paint(pulseText.Get(), pulseColors, p < LOW_PULSE_BELOW ? LOW_PULSE_COLOR : NORMAL_COLOR);
    } else {
        ShowNoReading();
    }
    // A miss costs a full interval too, so a client who steps into the ray just after the dashes
    // appear waits up to a second.
    nextTime = Time::TimeF() + READING_INTERVAL;
}

void Termometer::ShowNoReading() {
    if (temperatureText) temperatureText->text = NO_TEMPERATURE;
    if (pulseText) pulseText->text = isPulseUnlocked ? NO_PULSE : "";
    Paint(temperatureText.Get(), temperatureColors, NORMAL_COLOR);
    Paint(pulseText.Get(), pulseColors, NORMAL_COLOR);
}

void Termometer::SetColliderEnabled(bool enabled) {
    if (auto* collider = GetComponent<Collider>()) collider->SetEnabled(enabled);
}

void Termometer::SetHighlight(bool on) {
    if (outlinable) outlinable->SetEnabled(on);
}

// An index past the end of a short list leaves the text in its previous colour.
void Termometer::Paint(Text* text, const std::vector<Color>& colors, size_t index) {
    if (text && index < colors.size()) text->color = colors[index];
}
