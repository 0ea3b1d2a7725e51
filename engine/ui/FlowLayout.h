#pragma once
// Lays the active children of its rectangle out in rows from the top, each at its own size with
// `spacing` between, starting a new row when the rectangle's width is used up; each row is centred.
// As a column (`column`), each child keeps its own horizontal anchors and width and the children
// stack from the top. Children hidden or on their way out are skipped, so lists whose entries come
// and go close up; `fitHeight` makes the rectangle as tall as its rows (a scrolling list's content).
// It lays out in LateUpdate when its settings or what it reads have changed since (LayoutInputs):
// children made, destroyed, switched on or off or resized, its rectangle, the screen.
#include "engine/core/Engine.h"
#include "engine/ui/LayoutInputs.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class FlowLayout : public Component {
public:
    Vector2 spacing{16, 16};
    bool column = false;
    bool fitHeight = false;
    float padding = 0; // a column's room above its first child and, with fitHeight, below its last

    // Lays `box`'s children out now in rows; returns the height the rows take.
    static float Arrange(RectTransform& box, Vector2 spacing);
    // Stacks `box`'s children from `top` down, one a row, each keeping its horizontal layout;
    // returns the height they take.
    static float Stack(RectTransform& box, float spacing, float top = 0);

protected:
    void LateUpdate() override;

private:
    // Lays out again only when its settings or its inputs (LayoutInputs) changed since the last time.
    struct Settings {
        float numbers[3]; // spacing x, y, padding
        bool column;
        bool fitHeight;
    };
    Settings laidOutWith{};
    LayoutInputs inputs;
};

} // namespace engine
