#pragma once
// The layout rectangle of an interface element, placed in its parent's rectangle by anchors, pivot,
// anchored position and size. It sits beside the object's Transform: the Transform's local scale
// (x, y) scales the rectangle about its pivot (pop animations), its position and rotation are not
// used by the interface.
//
// Units: rectangles are in canvas units; a root canvas spans the screen divided by its scale
// factor, and screen rectangles are canvas units × that factor, in pixels from the bottom-left.
//
//   anchorMin/anchorMax  corners of the anchor area, normalized in the parent's rectangle
//   pivot                the point (normalized in this rectangle) that anchoredPosition places and
//                        scaling keeps in place
//   anchoredPosition     pivot's offset from the anchor reference point (the anchor area's point at
//                        `pivot`)
//   sizeDelta            size minus the anchor area's size
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/math/Math.h"

namespace engine {

class Canvas;

class RectTransform final : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100.0f, 100.0f};

    // Lower-left and upper-right corners relative to the anchor corners.
    Vector2 OffsetMin() const { return anchoredPosition - Vector2::Scale(sizeDelta, pivot); }
    Vector2 OffsetMax() const { return anchoredPosition + Vector2::Scale(sizeDelta, Vector2{1, 1} - pivot); }
    void SetOffsetMin(Vector2 value);
    void SetOffsetMax(Vector2 value);
    // Stretches to the parent's rectangle (anchors 0..1, no offsets).
    void StretchToParent();
    void SetSize(Vector2 size) { sizeDelta = size; } // for point anchors

    // The rectangle in this element's own space (origin at the pivot), before scaling.
    Rect LocalRect() const;
    // The rectangle in the root canvas's units (origin at the canvas's bottom-left), through every
    // parent RectTransform and their scales.
    Rect GetWorldRect() const;
    // GetWorldRect × the root canvas's scale factor: pixels from the screen's bottom-left.
    Rect GetScreenRect() const;
    // Product of the Transform local scales from the root canvas down to this element.
    Vector2 WorldScale() const;

    // The nearest RectTransform above this one, or null.
    RectTransform* ParentRect() const;
    // The outermost canvas above (or on) this element, or null when it is in no canvas.
    Canvas* RootCanvas() const;

    // The element's RectTransform, added when it has none.
    static RectTransform* Of(GameObject& go);

    // While one is alive, each element's place, root canvas and scale factor are worked out once and
    // then kept, so that reading many rectangles (a hit test over a whole canvas) works out a shared
    // parent once, not once per child. Only for stretches of reading that nothing changes the interface in between.
    class ReadingScope {
    public:
        ReadingScope();
        ~ReadingScope();
        ReadingScope(const ReadingScope&) = delete;
        ReadingScope& operator=(const ReadingScope&) = delete;
    };

    // Its placing fields as they are (anchors, pivot, anchored position, size and, with `withScale`,
    // its object's local scale x and y; zero without), compared bit for bit: what a cache of
    // worked-out places keeps to know whether this rectangle has moved since.
    struct Fields {
        float values[12];
        bool operator==(const Fields& o) const;
    };
    Fields PlaceFields(bool withScale) const;

    // Where this element's local space lies in its root canvas: point = origin + local point × scale.
    struct Placement {
        Vector2 origin;
        Vector2 scale{1, 1};
        Rect local;
    };

private:
    friend struct RectTransformPlacement;
    friend struct RectTransformCompute;
    // Its own canvas, the nearest RectTransform above and the outermost canvas between the two,
    // found again only after the object tree has changed shape (World::HierarchyVersion).
    struct Links {
        const Canvas* own = nullptr;
        const RectTransform* parent = nullptr;
        const Canvas* between = nullptr;
    };
    const Links& Linked() const;
    mutable Links links;
    mutable uint64_t linkedAt = 0;
    mutable bool linked = false;
    // What a reading scope keeps: the place, the root canvas and its scale factor.
    mutable uint64_t keptFor = 0; // the reading scope they belong to; 0 for none
    mutable Placement kept;
    mutable const Canvas* keptRoot = nullptr;
    mutable float keptScale = 1;
};

} // namespace engine
