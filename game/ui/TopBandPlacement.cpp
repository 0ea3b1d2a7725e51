/*
 * Pins a panel to the top centre of an area and picks one of three offsets by the room left; y is
 * negative because it counts down from the top edge.
 */
#include "game/ui/TopBandPlacement.h"

#include "engine/ui/RectTransform.h"

using namespace engine;

void TopBandPlacement::Place() {
    RectTransform* p = panel.Get();
    const RectTransform* a = area.Get();
    if (!p || !a) return;
    const Rect room = a->LocalRect();
    p->anchorMin = p->anchorMax = p->pivot = {0.5f, 1};
    // With the default corners, a width of 1920 leaves a band of 920, whose middle lies (660 -
    // 340) / 2 = 160 right of centre.
    const float band = room.width - leftCorner - rightCorner;
    if (band >= p->sizeDelta.x) {
        // Centred in the band between the corners.
        p->anchoredPosition = {(leftCorner - rightCorner) / 2, -margin};
    } else if (cornerHeight + margin + p->sizeDelta.y <= room.height / 2 - aimClearance) {
        // In an area 1600 high the limit is 800 - 80 = 720, so a panel of up to 300 fits under the
        // corners (400 + 20 + 300).
        p->anchoredPosition = {0, -(cornerHeight + margin)};
    } else {
        p->anchoredPosition = {0, -margin};
    }
}
