// What the browser tests read of a running page (web build only): whether an object is shown, where
// an interface element is on the screen, the main camera's angles, stored values, the pause. Called
// from JavaScript between frames; names and keys come from the tests.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cmath>
#include <string>
#include <string_view>

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace {
engine::Transform* Below(engine::Transform* t, std::string_view name) {
    for (engine::Transform* c : t->Children()) {
        if (c->gameObject()->name == name) return c;
        if (engine::Transform* deeper = Below(c, name)) return deeper;
    }
    return nullptr;
}

// "Root/A/B": the first shown object named Root in the current world, then an object named A
// anywhere below it (shown or not), then B anywhere below that.
engine::GameObject* Resolve(const char* path) {
    engine::World* world = engine::World::Current();
    if (!world || !path) return nullptr;
    std::string_view p(path);
    size_t slash = p.find('/');
    engine::GameObject* root = world->Find(p.substr(0, slash));
    engine::Transform* t = root ? root->transform() : nullptr;
    while (t && slash != std::string_view::npos) {
        p.remove_prefix(slash + 1);
        slash = p.find('/');
        t = Below(t, p.substr(0, slash));
    }
    return t ? t->gameObject() : nullptr;
}
} // namespace

extern "C" {

// 1 shown, 0 there but hidden, -1 no such object.
EMSCRIPTEN_KEEPALIVE int tollvane_probe_active(const char* path) {
    engine::GameObject* go = Resolve(path);
    return go ? (go->ActiveInHierarchy() ? 1 : 0) : -1;
}

// The element's screen rectangle in pixels from the bottom-left: part 0 x, 1 y, 2 width, 3 height.
// NaN when there is no such element.
EMSCRIPTEN_KEEPALIVE float tollvane_probe_rect(const char* path, int part) {
    engine::GameObject* go = Resolve(path);
    auto* rect = go ? go->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect || part < 0 || part > 3) return NAN;
    engine::Rect r = rect->GetScreenRect();
    const float v[4] = {r.x, r.y, r.width, r.height};
    return v[part];
}

// The main camera's Euler angles in degrees (axis 0 pitch, 1 yaw, 2 roll); NaN without a camera.
EMSCRIPTEN_KEEPALIVE float tollvane_probe_camera(int axis) {
    engine::Camera* camera = engine::Camera::Main();
    if (!camera || axis < 0 || axis > 2) return NAN;
    engine::Vector3 e = camera->transform()->EulerAngles();
    return axis == 0 ? e.x : (axis == 1 ? e.y : e.z);
}

// A stored integer, or `fallback` when the key is absent (or holds text).
EMSCRIPTEN_KEEPALIVE int tollvane_probe_pref_int(const char* key, int fallback) {
    return engine::PlayerPrefs::GetInt(key ? key : "", fallback);
}

EMSCRIPTEN_KEEPALIVE int tollvane_probe_paused() {
    return engine::Application::IsPaused() ? 1 : 0;
}

} // extern "C"
#endif
