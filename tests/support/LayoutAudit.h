#pragma once
// Reads a world's interface as the player sees it and lists what is wrong with its layout: texts
// cut off, broken inside a word, out of their box or the safe area, texts covering one another or
// an icon or partly under a panel drawn above them, buttons smaller than a fingertip (9 mm at the
// screen's dpi) or covering one another, and controls lying under an open window that is not
// theirs. Texts are laid out with the drawing's own layout and fonts, so what is found here is what
// the screen shows. What lies whole under a dimming cover (the paused game under its menu) is the
// backdrop of the screen in front and is not judged.
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/math/Math.h"

namespace engine {
class Camera;
class RectTransform;
} // namespace engine

namespace testsupport {

struct LayoutAuditSettings {
    engine::Rect safeArea;    // screen pixels
    float dpi = 96;
    float minButtonMm = 9;
    // Rectangles of windows that are up: a control outside one of them must not lie under it.
    std::vector<engine::RectTransform*> windows;
};

// One line per fault, naming the objects ("Text 'Description' (UpgradeSlot/...): ...").
std::vector<std::string> AuditLayout(engine::World& world, const LayoutAuditSettings& settings);

// Something of the world the player has to see: what `object` and its children draw.
struct SeenThing {
    std::string name;
    engine::GameObject* object;
};
// Where `camera` draws each of `things` (the screen rectangle of its renderers' bounds) and one line
// for each one drawn partly off the screen and for each control of the interface (a button, or an
// opaque panel that takes presses, outside `windows`) that lies over one.
std::vector<std::string> AuditView(engine::World& world, const engine::Camera& camera,
                                   const std::vector<SeenThing>& things,
                                   const std::vector<engine::RectTransform*>& windows = {});

} // namespace testsupport
