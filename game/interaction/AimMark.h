#pragma once
// The mark at the centre of the screen, where the aim ray goes: a small dot at rest, a ring in the
// colour of what is selected with its name under it while the aim is on something that can be used
// or picked up, and the dot again while a tool is in hand (it shows where the tool points). Hidden
// while a screen or window is up (UI::WindowStack), or the game is paused. Nothing on it takes a tap.
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/math/Math.h"

namespace engine {
class Image;
class RectTransform;
class Text;
} // namespace engine
namespace UI {
class HelpWindow;
}
class InteractManager;
class InteractObject;

class AimMark : public engine::Component {
public:
    // What the mark says over one object: the interface text of `key`, in `color`.
    struct Name {
        engine::Ref<InteractObject> target;
        std::string key;
        engine::Color color;
    };

    // Designer-set.
    engine::Ref<InteractManager> manager;
    engine::Ref<UI::HelpWindow> helpWindow;
    engine::Ref<engine::GameObject> content; // shown and hidden
    engine::Ref<engine::RectTransform> mark; // centred on the screen; its size changes
    engine::Ref<engine::Image> ring;
    engine::Ref<engine::GameObject> nameTag; // under the mark, shown with a name
    engine::Ref<engine::Text> label;         // in the name tag
    std::vector<Name> names;
    float restSize = 16;   // canvas units across
    float targetSize = 56; // across while on something
    engine::Color restColor{1, 1, 1, 0.8f};
    engine::Color targetColor{1.0f, 0.85f, 0.3f, 1}; // for a selection without a Name

    // The selection the mark shows: none, or what the aim is on (not a held tool).
    const InteractObject* Marked() const { return marked.Get(); }

protected:
    // After the frame's aim and selection.
    void LateUpdate() override;

private:
    bool WindowUp() const;
    void Show(const InteractObject* target);

    engine::Ref<InteractObject> marked;
    bool showing = false;
    bool wasHolding = false;
};
