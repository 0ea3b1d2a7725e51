#pragma once
// A camera: a perspective (or orthographic) view from its object's transform, looking along +z,
// drawn into its target texture or the screen. Every enabled camera is drawn once a frame, lowest
// depth first, in the render phase; Render() draws one now, enabled or not.
//
// Screen points are pixels from the bottom-left of the camera's target (or of the screen); z is the
// distance in world units in front of the camera. Viewport points are 0..1 over the same area.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "engine/math/Ray.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/RenderTexture.h"

namespace engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera final : public Component {
public:
    static constexpr const char* MAIN_CAMERA_TAG = "MainCamera";

    float fieldOfView = 60.0f; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f; // half the view height in world units
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    // Clear colour (also what a backend without a sky clears to for Skybox).
    Color backgroundColor{0.19f, 0.30f, 0.47f, 0.0f};
    // Draws into this texture when set, otherwise onto the screen.
    std::shared_ptr<RenderTexture> targetTexture;
    LayerMask cullingMask = LayerMask::EVERYTHING;
    // Cameras draw in increasing depth.
    float depth = 0.0f;
    // Part of the target drawn into, 0..1.
    Rect rect{0, 0, 1, 1};

    // Draws this camera once now through the active render backend.
    void Render();

    // The first enabled camera, active in the current world, whose object is tagged "MainCamera"
    // (in creation order), or null.
    static Camera* Main();
    // Appends every enabled and active camera of the current world (or of `world`) to `out`, in
    // creation order.
    static void AllCameras(std::vector<Camera*>& out);
    static void AllCameras(const World& world, std::vector<Camera*>& out);

    // Size in pixels of the area drawn into: the target texture's, or the screen's.
    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const;

    Matrix4x4 WorldToCameraMatrix() const;
    Matrix4x4 ProjectionMatrix() const;

    // Ray from the camera through a screen point (z ignored), direction normalized; it starts on
    // the near plane.
    Ray ScreenPointToRay(Vector3 screenPoint) const;
    Ray ScreenPointToRay(Vector2 screenPoint) const {
        return ScreenPointToRay(Vector3{screenPoint.x, screenPoint.y, 0});
    }
    Ray ViewportPointToRay(Vector3 viewportPoint) const;
    Ray ViewportPointToRay(Vector2 viewportPoint) const {
        return ViewportPointToRay(Vector3{viewportPoint.x, viewportPoint.y, 0});
    }
    // z of the result: distance in front of the camera along its forward axis (negative behind).
    Vector3 WorldToScreenPoint(Vector3 worldPoint) const;
    Vector3 WorldToViewportPoint(Vector3 worldPoint) const;
    Vector3 ScreenToWorldPoint(Vector3 screenPoint) const;
    Vector3 ViewportToWorldPoint(Vector3 viewportPoint) const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    bool registered = false;
};

} // namespace engine
