#pragma once
// Keeps a notice or a small window in the top band of the screen, clear of the aim point at the
// centre and of the verdict buttons low on either side: between the heads-up corners (the seats on
// the left, the money and the shop's button on the right) when the screen is wide enough for it,
// under them when that leaves the aim clear (a phone held upright), and otherwise at the very top,
// over the corners: the heads-up display matters less than the aim.
#include "engine/core/Engine.h"

namespace engine {
class RectTransform;
}

class TopBandPlacement : public engine::Component {
public:
    // Designer-set.
    engine::Ref<engine::RectTransform> panel; // anchored and pivoted at its top centre by this
    engine::Ref<engine::RectTransform> area;  // what it is placed in: the screen's safe area
    float leftCorner = 660;                   // canvas units across the heads-up panels take on the left
    float rightCorner = 340;                  // and on the right
    float cornerHeight = 400;                 // and down from the top (under the help button)
    float margin = 20;
    float aimClearance = 80; // canvas units kept free above the centre of the area

    // Places it now (LateUpdate does each frame).
    void Place();

protected:
    void LateUpdate() override { Place(); }
};
