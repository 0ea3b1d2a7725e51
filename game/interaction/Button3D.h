#pragma once
// A verdict button on the booth's table: using it passes or kills the client that is ready at the
// checkpoint, once per client, with its sound, a light, a press animation and a report to analytics.
#include "engine/core/Engine.h"
#include "game/interaction/InteractObject.h"

namespace engine {
class Outline;
}
class Sound;
class ButtonAnimator;
class PressLight;

class Button3D : public InteractObject {
public:
    engine::Ref<Sound> sound;
    engine::Ref<ButtonAnimator> buttonAnimator; // may be empty
    engine::Ref<engine::Outline> outlinable;
    engine::Ref<PressLight> pressLight; // may be empty; lights the button as it is used

    void Select() override;
    void Deselect() override;
    // Only a Ready client is judged, so a second press on the same client does nothing.
    void Use(Tollvane::Client* client) override;
};
