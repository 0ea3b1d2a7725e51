#include "game/bot/BotFinger.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Screen.h"
#include "engine/input/Input.h"
#include "engine/input/InputDriver.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/interaction/PlayerMovement.h"

using namespace engine;

namespace {

// How far from the screen's edge a finger stays, in pixels.
constexpr float EDGE_MARGIN = 24.0f;
// Frames a finger put down may take to show before the bot tries again.
constexpr int FINGER_PATIENCE = 3;
// Points along a drag's way that must be free for a spot to count as roomy.
constexpr int ROOM_SAMPLES = 20;

// Yaw (about y, 0 along +z) and pitch (positive looking down) of a direction, in degrees.
void Angles(Vector3 d, float& yaw, float& pitch) {
    yaw = std::atan2(d.x, d.z) * Mathf::RAD2DEG;
    pitch = std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z)) * Mathf::RAD2DEG;
}

Vector2 Center(Rect r) {
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

} // namespace

BotFinger::BotFinger(World& w, const SceneParts& p, const BotSettings& s) : world(w), parts(p), settings(s) {}

bool BotFinger::TurnTowards(Vector3 point) {
    Camera* camera = parts.mainCamera.Get();
    PlayerMovement* player = parts.player.Get();
    if (!camera || !player) return true; // nothing to turn: take the view as it is
    Transform* eye = camera->transform();
    float wantYaw, wantPitch, yaw, pitch;
    Angles(point - eye->Position(), wantYaw, wantPitch);
    Angles(eye->Forward(), yaw, pitch);
    const float dYaw = Mathf::WrapAngle(wantYaw - yaw);
    const float dPitch = wantPitch - pitch;
    const float error = std::sqrt(dYaw * dYaw + dPitch * dPitch);
    if (error <= settings.aimTolerance) {
        LiftFinger();
        return true;
    }
    const float dt = Time::DeltaTime();
    const float gain = player->mobileControl.DegreesPerPixel();
    if (dt <= 0 || gain <= 0) return false;
    // A bounded turn a frame, straight at the target; the last step lands on it.
    const float turn = std::min(error, settings.maxTurnSpeed * dt);
    const float k = turn / error;
    // The touch scheme adds the finger's x movement to the yaw and takes its y movement off the pitch.
    Drag({dYaw * k / gain, -dPitch * k / gain});
    return false;
}

void BotFinger::Drag(Vector2 delta) {
    switch (finger) {
    case FingerState::Lifting:
        if (FingerOnScreen(LOOK_FINGER)) return;
        finger = FingerState::Up;
        [[fallthrough]];
    case FingerState::Up: {
        Vector2 spot;
        if (!FindFreeSpot(delta, spot)) return;
        InputDriver::TouchBegin(LOOK_FINGER, spot);
        fingerAt = spot;
        finger = FingerState::Placing;
        fingerWait = 0;
        return;
    }
    case FingerState::Placing:
        if (!FingerOnScreen(LOOK_FINGER)) {
            // The platform took the touch away before it showed (the app lost focus): start over.
            if (++fingerWait > FINGER_PATIENCE) finger = FingerState::Up;
            return;
        }
        finger = FingerState::Down;
        [[fallthrough]];
    case FingerState::Down: {
        if (!FingerOnScreen(LOOK_FINGER)) {
            finger = FingerState::Up; // cancelled from outside
            return;
        }
        const Vector2 next = fingerAt + delta;
        if (!IsFreeSpot(next)) {
            // Out of room: lift the finger and put it down again where there is some.
            LiftFinger();
            return;
        }
        InputDriver::TouchMove(LOOK_FINGER, next);
        fingerAt = next;
        return;
    }
    }
}

void BotFinger::LiftFinger() {
    if (finger == FingerState::Placing || finger == FingerState::Down) {
        InputDriver::TouchEnd(LOOK_FINGER);
        finger = FingerState::Lifting;
    } else if (finger == FingerState::Lifting && !FingerOnScreen(LOOK_FINGER)) {
        finger = FingerState::Up;
    }
}

bool BotFinger::FingerOnScreen(int fingerId) const {
    const int count = Input::TouchCount();
    for (int i = 0; i < count; ++i)
        if (Input::GetTouch(i).fingerId == fingerId) return true;
    return false;
}

bool BotFinger::AwayFromEdges(Vector2 p) const {
    const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    return !(p.x < EDGE_MARGIN || p.y < EDGE_MARGIN || p.x > w - EDGE_MARGIN || p.y > h - EDGE_MARGIN);
}

bool BotFinger::IsFreeSpot(Vector2 p) {
    // A finger on an interface element would press it (and the joystick would walk).
    if (!AwayFromEdges(p)) return false;
    overInterface.Take(world);
    return !overInterface.Covered(p);
}

bool BotFinger::FindFreeSpot(Vector2 away, Vector2& spot) {
    overInterface.Take(world);
    const auto free = [&](Vector2 p) { return AwayFromEdges(p) && !overInterface.Covered(p); };
    const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    const Vector2 middle{w * 0.5f, h * 0.5f};
    const float length = std::sqrt(away.x * away.x + away.y * away.y);
    const float reach = std::min(w, h) * 0.3f;
    const Vector2 dir = length > 0 ? Vector2{away.x / length, away.y / length} : Vector2{0, 0};
    // A spot is good when the drag from it has room too: a finger just beside the joystick or a
    // button would be lifted at its first move, and put down at the same place again. The way is
    // tried every twentieth of its length: a drag that grazes a corner of the joystick meets it
    // within its first few moves, and sparser samples step over that corner.
    const auto roomy = [&](Vector2 p) {
        for (int i = 0; i <= ROOM_SAMPLES; ++i) {
            const float t = static_cast<float>(i) / ROOM_SAMPLES;
            if (!free({p.x + dir.x * reach * t, p.y + dir.y * reach * t})) return false;
        }
        return true;
    };
    // Put the finger down on the far side of the middle from where it will go, to have room.
    static constexpr float OFFSETS[][2] = {{0, 0},          {0.15f, 0.1f}, {-0.15f, 0.1f}, {0.15f, -0.1f},
                                           {-0.15f, -0.1f}, {0.3f, 0},     {0, 0.25f},     {0.3f, 0.25f}};
    if (length > 0) {
        const Vector2 back{middle.x - dir.x * reach, middle.y - dir.y * reach};
        if (roomy(back)) {
            spot = back;
            return true;
        }
    }
    for (const auto& o : OFFSETS) {
        const Vector2 p{middle.x + o[0] * w, middle.y + o[1] * h};
        if (roomy(p)) {
            spot = p;
            return true;
        }
    }
    // Crowded: any free spot, for a short drag.
    for (const auto& o : OFFSETS) {
        const Vector2 p{middle.x + o[0] * w, middle.y + o[1] * h};
        if (free(p) && free({p.x + dir.x, p.y + dir.y})) {
            spot = p;
            return true;
        }
    }
    return false;
}

void BotFinger::Press(KeyCode key) {
    InputDriver::KeyDown(key);
    InputDriver::KeyUp(key);
}

bool BotFinger::Tap(const Button* button) {
    if (!button || !button->gameObject()->ActiveInHierarchy() || !button->IsInteractable()) return false;
    const RectTransform* rect = button->gameObject()->GetComponent<RectTransform>();
    if (!rect) return false;
    const Vector2 point = Center(rect->GetScreenRect());
    // Only what is on top at that point takes the tap.
    const Graphic* top = EventSystem::Raycast(world, point);
    if (!top || !top->transform()->IsChildOf(button->transform())) return false;
    if (FingerOnScreen(TAP_FINGER)) return false;
    InputDriver::TouchBegin(TAP_FINGER, point);
    InputDriver::TouchEnd(TAP_FINGER);
    return true;
}
