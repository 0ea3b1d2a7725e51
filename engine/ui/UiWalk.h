#pragma once
// The one walk of the interface: every visible graphic of a world's canvases in the order they are
// drawn, each with the rectangles it is clipped to. Drawing reads the items from the first (drawn
// first, at the bottom) and pointer hits from the last (on top), so a tap only lands on what is drawn
// at that point, and never on something a mask or a scroll view's viewport clips away.
//
// Order: root canvases by sortingOrder (a nested canvas with overrideSorting at its own order), equal
// orders in hierarchy order; on one canvas depth-first, so children cover their parent and later
// siblings earlier ones. An item is an enabled graphic on an active object under an enabled canvas,
// or on an element that is still on its way out (AppearMotion::IsLeaving) and everything below it
// that is on: drawn, never hit.
// Clipping: a RectMask2D clips its own object and everything below it; a ScrollRect's viewport (its
// own rectangle when it has none) clips what lies below it.
//
// Built on first use, and again whenever what it was built from has changed since: the shape of a
// tree that holds a canvas (World::TreeVersion: objects made, destroyed, switched on or off or
// re-parented; components added, enabled, disabled or destroyed), a canvas made anywhere, a
// canvas's sortingOrder or overrideSorting, a scroll view's viewport. Changes in trees without a
// canvas (the scene's people and props) leave it as it is. Rectangles, colours, alpha and raycastTarget are read
// when they are used, so they are always current.
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Canvas;
class GameObject;
class Graphic;
class ScrollRect;
class World;

struct UiItem {
    Graphic* graphic = nullptr;
    int sortingOrder = 0;
    int canvasIndex = 0; // the root canvas's place among the world's root canvases
    int drawIndex = 0;   // depth-first place on its canvas
    int clip = -1;       // the innermost clip it lies in (UiWalk::ClipRect), -1 for none
    bool leaving = false; // on an element switched off and still drawn on its way out (AppearMotion)
};

class UiHitMap;

class UiWalk {
public:
    // This frame's walk of `world`, built now if it is not current.
    static const UiWalk& Of(World& world);

    // Bottom first.
    const std::vector<UiItem>& Items() const { return items; }
    // The screen rectangle (pixels) an item is clipped to now: every clip it lies in, intersected.
    // False, leaving `rect` alone, when it is not clipped.
    bool ClipRect(const UiItem& item, Rect& rect) const;
    // The screen rectangle of every clip now, each intersected with the clips it lies in: item i is
    // clipped to rects[Items()[i].clip] (when that is not -1). For drawing a whole frame.
    void ClipRects(std::vector<Rect>& rects) const;
    // Whether `screenPoint` lies inside every clip of `item` (true when it has none).
    bool InsideClips(const UiItem& item, Vector2 screenPoint) const;
    // Whether a pointer at `screenPoint` hits `item`: its graphic is a raycast target containing the
    // point, inside its clips, under canvas groups that block raycasts and are not fully transparent.
    bool Hits(const UiItem& item, Vector2 screenPoint) const;
    // The topmost item a pointer at `screenPoint` hits, or null.
    const UiItem* Hit(Vector2 screenPoint) const;
    // How many times this walk has been built (for tools and tests).
    uint64_t Builds() const { return builds; }

private:
    friend class UiHitMap;
    struct Clip {
        RectTransform* rect;
        int outer; // the clip it lies in, -1 for none
    };
    // The fields the order and the clips were taken from, as they were.
    struct SeenCanvas {
        const Canvas* canvas;
        int sortingOrder;
        bool overrideSorting;
    };
    struct SeenScroll {
        const ScrollRect* scroll;
        const RectTransform* viewport;
    };
    // The root of a tree that holds a canvas, and the tree's version then.
    struct SeenTree {
        Ref<GameObject> root;
        uint64_t version;
    };
    void Build(World& world);
    bool Current(const World& world) const;
    Rect ChainRect(int clip) const;

    std::vector<UiItem> items;
    std::vector<Clip> clips;
    std::vector<SeenCanvas> canvases;
    std::vector<SeenScroll> scrolls;
    std::vector<SeenTree> trees;
    std::vector<Canvas*> roots; // the canvases a build looks at (kept for its room)
    const World* builtFor = nullptr;
    uint64_t census = 0;
    uint64_t builds = 0;
    uint64_t stamp = 0; // unique to each build of any walk (UiHitMap keys on it)
    // The hierarchy version at which the trees were last found unchanged: until it moves, nothing
    // needs looking at again.
    mutable uint64_t checkedVersion = 0;
};

// Where the interface takes a press: the screen rectangle of each raycast target with the
// rectangles of the clips it lies in, worked out when the map is taken. Covered(point) is
// EventSystem::IsPointerOverUI(world, point), in a few comparisons instead of working out every
// rectangle again; canvas groups and a graphic that narrows its shape are asked, as they are now,
// only about the targets a point falls in.
// Take() keeps the map it took before when nothing it was worked out from has changed since: the
// walk (the shape of the interface's trees), the screen's size, the root canvases' scale factors,
// which graphics are raycast targets, and the fields and scale of every rectangle the targets' and
// clips' places are worked out from (compared bit for bit). Asking Take() before each question is
// cheap while the interface stands still, and exact when it does not.
class UiHitMap {
public:
    void Take(World& world);
    bool Covered(Vector2 screenPoint) const;
    // How many times the map was worked out afresh (for tools and tests).
    uint64_t Builds() const { return builds; }

private:
    bool Current(const UiWalk& walk) const;
    struct Target {
        const Graphic* graphic;
        Rect rect;
        int clip;               // into clipRects, -1 for none
        mutable int groups = -1; // whether its canvas groups let it take hits: 1, 0, -1 not asked yet
    };
    // A rectangle's place in its parent as it was: its fields and its object's scale, bit for bit.
    struct Placed {
        const RectTransform* rect;
        RectTransform::Fields fields; // with the scale
    };
    std::vector<Target> targets;
    std::vector<Rect> clipRects; // each clip's own rectangle, unclipped
    std::vector<int> clipOuter;  // the clip each clip lies in, -1 for none
    // What the map was worked out from.
    uint64_t walkStamp = 0;
    Vector2 screen;
    std::vector<float> scales;            // each root canvas's scale factor, in the walk's order
    std::vector<unsigned char> raycast;   // each item's raycastTarget, in the walk's order
    std::vector<Placed> placed;           // every rectangle above a target or a clip, once
    uint64_t builds = 0;
};

} // namespace engine
