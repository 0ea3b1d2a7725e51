/*
 * Runs the held scanner: LateUpdate calls Check, which casts a ray from the main camera, shows the
 * hit client's lungs and lights the display, or turns both off on a miss. The `lungs` reference is
 * also the state: empty means look every frame, set means wait until nextTime. Pickup and Drop
 * both clear it, so no lungs stay visible across a change of hands. Start records the resting pose
 * that Drop returns the tool to.
 */
#include "game/interaction/LungsScanner.h"

#include "engine/app/Application.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "game/clients/Client.h"
#include "game/clients/ClientModel.h"
#include "game/ui/SoundManager.h"

using namespace engine;

namespace {
// The lungs object of the client owning `hit`, or null when there is none to show.
GameObject* LungsOf(GameObject* hit) {
    // Climbs from the hit object to its Client, then goes down through the active character to its
    // model; a missing link anywhere ends in null.
    auto* client = hit ? hit->GetComponentInParent<Tollvane::Client>() : nullptr;
    GameObject* character = client ? client->activeCharacter.Get() : nullptr;
    auto* model = character ? character->GetComponent<ClientModel>() : nullptr;
    return model ? model->lungs.Get() : nullptr;
}
} // namespace

void LungsScanner::Start() {
    startPosition = transform()->Position();
    startRotation = transform()->Rotation();
    // An Unlock that arrived before Start has already set the flag, so the scanner then stays
    // visible.
    if (!isUnlocked) gameObject()->SetActive(false);
}

void LungsScanner::Unlock() {
    isUnlocked = true;
    gameObject()->SetActive(true);
}

void LungsScanner::Select() {
    SetHighlight(true);
}
void LungsScanner::Deselect() {
    SetHighlight(false);
}

void LungsScanner::Pickup() {
    // Must come first: it parents the tool to the camera, and the local position and angles set
    // below are relative to that parent.
    InteractObject::Pickup();
    HideLungs();
    SetDisplayOpacity(0);
    nextTime = Time::TimeF() + CHECK_INTERVAL;
    Vector3 p = localPosition;
    if (!Application::IsMobilePlatform()) p.x -= DESKTOP_OFFSET_X;
    transform()->SetLocalPosition(p);
    transform()->SetLocalEulerAngles(localRotation);
    // Keeps the held tool itself from being hit by rays cast from the camera; Drop turns the
    // collider back on so the tool can be aimed at again.
    SetColliderEnabled(false);
    SetHighlight(false);
}

void LungsScanner::Drop() {
    InteractObject::Drop();
    HideLungs();
    // Runs after the base drop has detached the tool from the camera, and puts it back at its
    // recorded world pose.
    transform()->SetPositionAndRotation(startPosition, startRotation);
    SetDisplayOpacity(0);
    if (sound) sound->Stop();
    SetColliderEnabled(true);
    SetHighlight(false);
}

void LungsScanner::LateUpdate() {
    if (!inHands) return;
    // While nothing is shown the check runs every frame, so a sweep shows the lungs at once.
    if (lungs && Time::TimeF() < nextTime) return;
    Check();
}

// With lungs found at time 10.0, nextTime becomes 11.0. If the ray leaves the client at 10.3,
// lungs and display stay on until the first frame at or after 11.0.
void LungsScanner::Check() {
    Camera* camera = Camera::Main();
    if (!camera) return;
    Transform* eye = camera->transform();
    RaycastHit hit;
    if (Physics::Raycast(eye->Position(), eye->Forward().Normalized(), maxDistance, layer, hit)) {
        if (!lungs) lungs = LungsOf(hit.gameObject);
        // Nothing to show there: leave the display as it is and look again next frame.
        if (!lungs) return;
        SetDisplayOpacity(1);
        lungs->SetActive(true);
        if (sound) sound->Play();
    } else {
        // Emptying `lungs` also puts LateUpdate back to checking every frame, whatever nextTime
        // says.
        HideLungs();
        SetDisplayOpacity(0);
        if (sound) sound->Stop();
    }
    nextTime = Time::TimeF() + CHECK_INTERVAL;
}

void LungsScanner::HideLungs() {
    // Switched off before the reference is cleared, as the scanner keeps no other handle to the
    // object.
    if (GameObject* shown = lungs.Get()) shown->SetActive(false);
    lungs = nullptr;
}

void LungsScanner::SetDisplayOpacity(float opacity) {
    if (!display) return;
    if (MaterialPtr m = display->Material()) m->SetFloat(OPACITY, opacity);
}

void LungsScanner::SetColliderEnabled(bool enabled) {
    if (auto* collider = GetComponent<Collider>()) collider->SetEnabled(enabled);
}

void LungsScanner::SetHighlight(bool on) {
    if (outlinable) outlinable->SetEnabled(on);
}
