#pragma once
// What a layout was last worked out from, so that it lays out again only when some of it changed.
// A layout names the rectangles it reads or writes (`boxes`) and those whose shown children it
// places (`lists`, each also among the boxes); after laying out it keeps what they hold then, and
// before the next time it asks whether anything differs: the boxes themselves, their rectangles as
// worked out from the screen down (a parent resized, the screen turned, a canvas's scale), the
// shape of their trees (children made, destroyed, switched on or off, moved; World::TreeVersion)
// and every field of each shown child (its size, or anything else that moved it).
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

namespace engine {

class RectTransform;

class LayoutInputs {
public:
    bool Same(std::span<RectTransform* const> boxes, std::span<RectTransform* const> lists) const;
    void Keep(std::span<RectTransform* const> boxes, std::span<RectTransform* const> lists);
    // Forgets what was kept: the next Same() is false.
    void Clear() { kept = false; }

    // The children of `box` a layout places: on, not being destroyed, with a rectangle; in sibling
    // order, into `out` (cleared first).
    static void Shown(const RectTransform& box, std::vector<RectTransform*>& out);

private:
    // A rectangle's own fields as they were, bit for bit.
    struct Fields {
        float values[10];
        static Fields Of(const RectTransform& rt);
        bool operator==(const Fields& o) const;
    };
    struct Box {
        RectTransform* rect;
        uint64_t treeVersion;
        Fields fields;
        Rect local;
    };
    struct Child {
        RectTransform* rect;
        Fields fields;
    };
    std::vector<Box> boxes;
    std::vector<Child> children;
    std::vector<RectTransform*> listed; // the boxes named as lists, in order
    bool kept = false;
};

} // namespace engine
