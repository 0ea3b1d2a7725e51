#pragma once
// What a layout was last worked out from, so that it lays out again only when some of it changed.
// A layout names the rectangles it reads or writes (`boxes`) and those whose shown children it
// places (`lists`, each also among the boxes); after laying out it keeps what they hold then, and
// before the next time it asks whether anything differs: the shape of the boxes' trees (children
// made, destroyed, switched on or off, moved; World::TreeVersion), the fields of every box, of
// every rectangle above one (their places decide the boxes' sizes), of each shown child, and the
// screen's size and the root canvases' scale factors.
//
// Fields are compared bit for bit, so the answer is exact for a layout that places children from
// those inputs alone and gives the same result when run again on its own result: skipping it then
// changes nothing. A box whose rectangle is not finite always counts as changed.
//
//     if (!inputs.Same(boxes, lists)) { ...lay out...; inputs.Keep(boxes, lists); }
//
// Nothing is allocated once the lists have grown to the layout's size.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/Math.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Canvas;

class LayoutInputs {
public:
    bool Same(std::span<RectTransform* const> boxes, std::span<RectTransform* const> lists) const;
    void Keep(std::span<RectTransform* const> boxes, std::span<RectTransform* const> lists);

    // The children of `box` a layout places: on, not being destroyed, with a rectangle; in sibling
    // order, into `out` (cleared first).
    static void Shown(const RectTransform& box, std::vector<RectTransform*>& out);

private:
    struct Box {
        RectTransform* rect;
        uint64_t treeVersion;
    };
    struct Kept {
        const RectTransform* rect;
        RectTransform::Fields fields; // without the scale: a layout reads sizes, not scales
    };
    struct Scale {
        const Canvas* canvas;
        float factor;
    };
    std::vector<Box> boxes;
    std::vector<Kept> rects; // the boxes, every rectangle above them, the lists' shown children
    std::vector<Scale> scales; // the root canvases above the boxes
    std::vector<RectTransform*> listed; // the boxes named as lists, in order
    Vector2 screen;
    bool kept = false;
};

} // namespace engine
