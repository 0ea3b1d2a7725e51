/*
 * While held, the tool casts a ray from the main camera along its own forward on each LateUpdate.
 * A hit publishes a sphere at that point through two shader globals, and an event tells listeners
 * the ultraviolet state. Toggle only flips currentMode; Pickup and LateUpdate carry the mode over
 * to the beams, and LateUpdate also sets the colour. A miss or a Drop publishes radius 0 and
 * ultraviolet off, so neither outlasts the hit.
 */
#include "game/interaction/Xray.h"

#include "engine/app/Application.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/Shader.h"
#include "game/core/Events.h"
#include "game/core/GlobalEventManager.h"
#include "game/ui/SoundManager.h"

using namespace engine;

namespace {
void PublishUltraviolet(bool on) {
    GlobalEventManager::Get().GetEvent<OnUltravioletEnabledEvent>().Publish(on);
}
void SetScan(Vector3 center, float radius) {
    Shader::SetGlobalVector(Xray::SCAN_CENTER, Vector4{center.x, center.y, center.z, 0});
    Shader::SetGlobalFloat(Xray::SCAN_RADIUS, radius);
}
} // namespace

void Xray::Start() {
    startPosition = transform()->Position();
    startRotation = transform()->Rotation();
    currentMode = XRayMode::XRay;
    if (lightMesh) lightMesh->gameObject()->SetActive(false);
    ShowBeams(false, false);
}

void Xray::Select() {
    SetHighlight(true);
}
void Xray::Deselect() {
    SetHighlight(false);
}

void Xray::Toggle() {
    // The mode flips even while ultraviolet is locked; the lock is looked at where the mode is
    // used.
    currentMode = currentMode == XRayMode::XRay ? XRayMode::Ultraviolet : XRayMode::XRay;
}

void Xray::Pickup() {
    InteractObject::Pickup();
    // Begins from the configured position each time, so the desktop shift is applied once per
    // pickup and does not build up.
    Vector3 p = localPosition;
    if (!Application::IsMobilePlatform()) p.x -= DESKTOP_OFFSET_X;
    transform()->SetLocalPosition(p);
    SetColliderEnabled(false);
    SetHighlight(false);
    // The beams are chosen here as well because LateUpdate does not touch them in a locked
    // ultraviolet mode: what is set now is what stays on.
    if (UltravioletOn())
        ShowBeams(false, true);
    else
        ShowBeams(true, false);
}

void Xray::Drop() {
    InteractObject::Drop();
    transform()->SetPositionAndRotation(startPosition, startRotation);
    // LateUpdate does nothing once the tool is out of the hands, so the last sphere and
    // ultraviolet state would stay published without this call.
    ClearScan();
    ShowBeams(false, false);
    if (sound) sound->Stop();
    SetColliderEnabled(true);
    SetHighlight(false);
}

void Xray::LateUpdate() {
    if (!inHands) return;
    // A locked ultraviolet mode leaves the visuals as they are.
    if (currentMode == XRayMode::XRay) {
        if (lightMesh)
            if (MaterialPtr m = lightMesh->Material()) m->SetMainColor(xRayColor);
        ShowBeams(true, false);
    } else if (isUltravioletUnlocked) {
        if (lightMesh)
            if (MaterialPtr m = lightMesh->Material()) m->SetMainColor(ultravioletColor);
        ShowBeams(false, true);
    }

    Camera* camera = Camera::Main();
    RaycastHit hit;
    // Having no main camera counts as a miss, so the scan is cleared instead of being left at its
    // last place.
    const bool hitSomething =
        camera && Physics::Raycast(camera->transform()->Position(), transform()->Forward().Normalized(),
                                   maxDistance, layer, hit);
    if (hitSomething) {
        SetScan(hit.point, radius);
        // Sent on every held frame, not only on a change, so listeners must cope with the same
        // value arriving repeatedly.
        PublishUltraviolet(UltravioletOn());
        if (sound) sound->Play();
    } else {
        ClearScan();
        if (sound) sound->Stop();
    }
}

void Xray::ClearScan() {
    // The radius of 0 is what ends the scan; the tool's position only fills the centre.
    SetScan(transform()->Position(), 0);
    PublishUltraviolet(false);
}

void Xray::ShowBeams(bool blue, bool purple) {
    if (blueRays) blueRays->SetActive(blue);
    if (purpleRays) purpleRays->SetActive(purple);
}

void Xray::SetColliderEnabled(bool enabled) {
    if (auto* collider = GetComponent<Collider>()) collider->SetEnabled(enabled);
}

void Xray::SetHighlight(bool on) {
    if (outlinable) outlinable->SetEnabled(on);
}
