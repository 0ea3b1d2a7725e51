#pragma once
// The root of a tree of interface elements drawn over the scene. A root canvas covers the whole
// screen; its scale factor turns canvas units into pixels. A canvas inside another canvas lays out
// like any element and may take its own sort order.
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"

namespace engine {

enum class RenderMode { ScreenSpaceOverlay };
enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class Canvas final : public Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // Higher orders draw on top and take pointer hits first.
    int sortingOrder = 0;
    // For a nested canvas: use its own sortingOrder instead of the root's.
    bool overrideSorting = false;

    CanvasScaleMode scaleMode = CanvasScaleMode::ConstantPixelSize;
    // ConstantPixelSize: canvas units per pixel are 1 / scaleFactor.
    float scaleFactor = 1.0f;
    // ScaleWithScreenSize: the layout was made for this screen size; the factor blends the width and
    // height ratios geometrically, 0 = width only, 1 = height only.
    Vector2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.0f;

    // Pixels per canvas unit for the current screen (a nested canvas uses its root's).
    float ScaleFactor() const;
    // The screen size in pixels that root canvases cover (Screen::Width × Screen::Height).
    static Vector2 ScreenSize();

    bool IsRootCanvas() const;
    Canvas* RootCanvas() const;
    // The sort order that applies to elements below this canvas.
    int EffectiveSortingOrder() const;

    Canvas();
    ~Canvas() override;
    // Grows by one whenever a canvas is made or destroyed, in any world.
    static uint64_t Census();
    // Every canvas there is, in any world and any state, in the order they were made.
    static const std::vector<Canvas*>& All();

protected:
    // A canvas keeps its world's render phase running while it is awake, for backends that draw it.
    void Awake() override;
    void OnDestroy() override;

private:
    bool holdsFrame = false;
    // Whether it is a root canvas, as found at the hierarchy version `rootAt` (World::HierarchyVersion).
    mutable uint64_t rootAt = 0;
    mutable bool rootKnown = false;
    mutable bool root = true;
    // The last scale factor worked out for ScaleWithScreenSize, and the screen size, reference
    // resolution and match it was worked out from.
    mutable float factor = 1;
    mutable float factorFor[5] = {};
    mutable bool factorKnown = false;
};

} // namespace engine
