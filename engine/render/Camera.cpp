/*
 * Keeps a process-wide list of awake cameras and converts points between world, viewport and
 * screen space. Awake and OnDestroy maintain the list, while Main and AllCameras filter it at each
 * call, so enabling or disabling a camera needs no bookkeeping here. The screen conversions map
 * pixels through PixelRect and leave the projection to the viewport ones. Those repeat the extents
 * that ProjectionMatrix uses, so a change to one must be made in the others or picking drifts from
 * the picture.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Screen.h"
#include "engine/core/World.h"
#include "engine/render/RenderBackend.h"

namespace engine {

namespace {
// Every awake camera of every world; not class-wide state (each entry lives as long as its camera).
std::vector<Camera*>& Registry() {
    // Allocated once and never deleted, so a camera destroyed during program exit still finds a
    // live list.
    static auto* cameras = new std::vector<Camera*>;
    return *cameras;
}

bool Usable(const Camera* c, const World* w) {
    // The list also holds disabled cameras and those of other worlds. A null `w` matches no
    // camera, which is how Main returns null without a current world.
    return c->IsActiveAndEnabled() && &c->world() == w && !c->gameObject()->IsDestroying();
}
} // namespace

void Camera::Awake() {
    // The flag pairs each HoldFrame with one ReleaseFrame, even if Awake or OnDestroy runs twice.
    if (registered) return;
    registered = true;
    Registry().push_back(this);
    RenderBackend::HoldFrame(world());
}

void Camera::OnDestroy() {
    if (!registered) return;
    registered = false;
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    RenderBackend::ReleaseFrame(world());
}

void Camera::Render() {
    RenderBackend::Active().Render(*this);
}

Camera* Camera::Main() {
    World* w = World::Current();
    Camera* best = nullptr;
    // The list is in Awake order, which need not be creation order, so the lowest instance id
    // decides.
    for (Camera* c : Registry())
        if (Usable(c, w) && c->gameObject()->tag == MAIN_CAMERA_TAG &&
            (!best || c->gameObject()->InstanceId() < best->gameObject()->InstanceId()))
            best = c;
    return best;
}

void Camera::AllCameras(std::vector<Camera*>& out) {
    if (World* w = World::Current()) AllCameras(*w, out);
}

void Camera::AllCameras(const World& world, std::vector<Camera*>& out) {
    // Only the part appended here is sorted; what the caller already had in `out` keeps its place.
    size_t first = out.size();
    for (Camera* c : Registry())
        if (Usable(c, &world)) out.push_back(c);
    std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
              [](const Camera* a, const Camera* b) { return a->InstanceId() < b->InstanceId(); });
}

int Camera::PixelWidth() const {
    float full =
        targetTexture ? static_cast<float>(targetTexture->Width()) : static_cast<float>(Screen::Width());
    // At least one pixel, so Aspect never divides by zero. Half of a 1921 pixel target is 960.5
    // and rounds to 961.
    return std::max(1, static_cast<int>(std::lround(full * Mathf::Clamp01(rect.width))));
}

int Camera::PixelHeight() const {
    float full =
        targetTexture ? static_cast<float>(targetTexture->Height()) : static_cast<float>(Screen::Height());
    return std::max(1, static_cast<int>(std::lround(full * Mathf::Clamp01(rect.height))));
}

float Camera::Aspect() const {
    return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight());
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
    return Matrix4x4::LookAlong(transform()->Position(), transform()->Rotation());
}

Matrix4x4 Camera::ProjectionMatrix() const {
    if (orthographic) {
        float h = orthographicSize, w = orthographicSize * Aspect();
        return Matrix4x4::Ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return Matrix4x4::Perspective(fieldOfView, Aspect(), nearClipPlane, farClipPlane);
}

namespace {
// Full-target pixel size and the camera's pixel rect origin.
void PixelRect(const Camera& c, float& x, float& y, float& w, float& h) {
    float fw =
        c.targetTexture ? static_cast<float>(c.targetTexture->Width()) : static_cast<float>(Screen::Width());
    float fh = c.targetTexture ? static_cast<float>(c.targetTexture->Height())
                               : static_cast<float>(Screen::Height());
    x = c.rect.x * fw;
    y = c.rect.y * fh;
    w = static_cast<float>(c.PixelWidth());
    h = static_cast<float>(c.PixelHeight());
}
} // namespace

Ray Camera::ViewportPointToRay(Vector3 vp) const {
    // Maps 0..1 to -1..1 with the centre at 0: 0.75 becomes 0.5.
    float nx = vp.x * 2 - 1, ny = vp.y * 2 - 1;
    Quaternion rot = transform()->Rotation();
    Vector3 pos = transform()->Position();
    if (orthographic) {
        Vector3 local{nx * orthographicSize * Aspect(), ny * orthographicSize, nearClipPlane};
        return {pos + rot * local, rot * Vector3::Forward()};
    }
    float t = std::tan(fieldOfView * Mathf::DEG2RAD * 0.5f);
    // Left unnormalized with z = 1, so scaling by nearClipPlane lands on the near plane itself;
    // normalizing first would put off-centre starts short of it.
    Vector3 dir{nx * t * Aspect(), ny * t, 1.0f};
    return {pos + rot * (dir * nearClipPlane), (rot * dir).Normalized()};
}

Ray Camera::ScreenPointToRay(Vector3 sp) const {
    float x, y, w, h;
    PixelRect(*this, x, y, w, h);
    return ViewportPointToRay(Vector3{(sp.x - x) / w, (sp.y - y) / h, 0});
}

Vector3 Camera::WorldToViewportPoint(Vector3 p) const {
    Vector3 local = transform()->Rotation().Inverse() * (p - transform()->Position());
    if (orthographic)
        return {(local.x / (orthographicSize * Aspect()) + 1) * 0.5f, (local.y / orthographicSize + 1) * 0.5f,
                local.z};
    float t = std::tan(fieldOfView * Mathf::DEG2RAD * 0.5f);
    // Keeps the division finite for points level with the camera; the returned z is still the real
    // one. Behind the camera z is negative and mirrors x and y, so callers must check its sign.
    // With a 90 degree view and aspect 1, local (1, 0, 2) gives x = (1 / 2 + 1) * 0.5 = 0.75.
    float z = std::fabs(local.z) < 1e-6f ? 1e-6f : local.z;
    return {(local.x / (z * t * Aspect()) + 1) * 0.5f, (local.y / (z * t) + 1) * 0.5f, local.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 p) const {
    float x, y, w, h;
    PixelRect(*this, x, y, w, h);
    Vector3 v = WorldToViewportPoint(p);
    return {x + v.x * w, y + v.y * h, v.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 vp) const {
    float nx = vp.x * 2 - 1, ny = vp.y * 2 - 1;
    Vector3 local;
    if (orthographic) {
        local = {nx * orthographicSize * Aspect(), ny * orthographicSize, vp.z};
    } else {
        float t = std::tan(fieldOfView * Mathf::DEG2RAD * 0.5f);
        // The view widens with distance, so x and y scale with vp.z: in the same 90 degree view,
        // (0.75, 0.5, 2) gives back local (1, 0, 2). At z = 0 every viewport point collapses to
        // the camera's position.
        local = {nx * t * Aspect() * vp.z, ny * t * vp.z, vp.z};
    }
    return transform()->Position() + transform()->Rotation() * local;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 sp) const {
    float x, y, w, h;
    PixelRect(*this, x, y, w, h);
    return ViewportToWorldPoint(Vector3{(sp.x - x) / w, (sp.y - y) / h, sp.z});
}

} // namespace engine
