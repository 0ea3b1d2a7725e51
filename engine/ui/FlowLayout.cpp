#include "engine/ui/FlowLayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace engine {

namespace {
// The children to lay out, into a list kept between calls (a steady frame allocates nothing).
const std::vector<RectTransform*>& Shown(const RectTransform& box) {
    static auto* items = new std::vector<RectTransform*>;
    LayoutInputs::Shown(box, *items);
    return *items;
}

bool Finite(Rect r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}
} // namespace

float FlowLayout::Stack(RectTransform& box, float spacing, float top) {
    const std::vector<RectTransform*>& items = Shown(box);
    // A child already stacked (both vertical anchors at the top) in a box of finite size is exactly
    // as tall as its sizeDelta says: its anchors span nothing, so LocalRect's height is 0 + sizeDelta.y,
    // without working out its place through every parent.
    const bool finiteBox = Finite(box.LocalRect());
    float y = top;
    for (RectTransform* rt : items) {
        const bool stacked = finiteBox && rt->anchorMin.y == 1 && rt->anchorMax.y == 1;
        const float height = stacked ? 0.0f + rt->sizeDelta.y : rt->LocalRect().height;
        rt->anchorMin.y = rt->anchorMax.y = 1;
        rt->pivot.y = 1;
        rt->anchoredPosition.y = -y;
        rt->sizeDelta.y = height;
        y += height + spacing;
    }
    return items.empty() ? 0 : y - spacing - top;
}

float FlowLayout::Arrange(RectTransform& box, Vector2 spacing) {
    const std::vector<RectTransform*>& items = Shown(box);
    const float width = box.LocalRect().width;
    float top = 0;
    for (size_t first = 0; first < items.size();) {
        // As many as fit on this row (always at least one).
        size_t end = first + 1;
        float rowWidth = items[first]->sizeDelta.x, rowHeight = items[first]->sizeDelta.y;
        while (end < items.size() && rowWidth + spacing.x + items[end]->sizeDelta.x <= width) {
            rowWidth += spacing.x + items[end]->sizeDelta.x;
            rowHeight = std::max(rowHeight, items[end]->sizeDelta.y);
            ++end;
        }
        float x = (width - rowWidth) / 2;
        for (size_t i = first; i < end; ++i) {
            RectTransform* rt = items[i];
            rt->anchorMin = rt->anchorMax = {0, 1};
            rt->pivot = {0, 1};
            rt->anchoredPosition = {x, -top};
            x += rt->sizeDelta.x + spacing.x;
        }
        top += rowHeight + spacing.y;
        first = end;
    }
    return items.empty() ? 0 : top - spacing.y;
}

void FlowLayout::LateUpdate() {
    RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) return;
    // The settings are inputs too (compared bit for bit, as the rectangles are).
    const float numbers[] = {spacing.x, spacing.y, padding};
    const bool same = std::memcmp(numbers, laidOutWith.numbers, sizeof(numbers)) == 0 &&
                      column == laidOutWith.column && fitHeight == laidOutWith.fitHeight;
    RectTransform* const boxes[] = {rt};
    if (same && inputs.Same(boxes, boxes)) return;
    if (column) {
        const float used = Stack(*rt, spacing.y, padding);
        if (fitHeight) rt->sizeDelta.y = used + 2 * padding;
    } else {
        const float used = Arrange(*rt, spacing);
        if (fitHeight) rt->sizeDelta.y = used;
    }
    std::memcpy(laidOutWith.numbers, numbers, sizeof(numbers));
    laidOutWith.column = column;
    laidOutWith.fitHeight = fitHeight;
    inputs.Keep(boxes, boxes);
}

} // namespace engine
