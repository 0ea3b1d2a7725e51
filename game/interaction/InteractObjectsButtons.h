#pragma once
// The on-screen action bar: shows the use, pick-up, drop and toggle buttons that fit the aimed-at or
// held object, publishes the pressed one, and maps the keys F and T to them and P to the pause. While
// a window is up (UI::WindowStack) the bar is hidden and F and T are the window's.
#include "engine/core/Engine.h"
#include "engine/core/ListenerList.h"
#include "game/interaction/ButtonEventType.h"

namespace engine {
class Button;
class Text;
} // namespace engine
class InteractObject;

class InteractObjectsButtons : public engine::Component {
public:
    static constexpr const char* USE_KEY = "use";
    static constexpr const char* GRAB_KEY = "grab";
    static constexpr const char* DROP_KEY = "drop";
    static constexpr const char* TOGGLE_KEY = "toggle";
    // Prefixes of the labels where a keyboard is at hand.
    static constexpr const char* F_PREFIX = "F - ";
    static constexpr const char* T_PREFIX = "T - ";

    engine::Ref<engine::Button> useButton;
    engine::Ref<engine::Button> pickupButton;
    engine::Ref<engine::Button> dropButton;
    engine::Ref<engine::Button> toggleButton;
    engine::Ref<engine::Text> useButtontext;
    engine::Ref<engine::Text> pickupButtontext;
    engine::Ref<engine::Text> dropButtontext;
    engine::Ref<engine::Text> toggleButtontext;

    void OnInteractObjectSelect(InteractObject* interactObject);
    void OnItemPickup(InteractObject* item);
    void OnItemDrop(std::nullptr_t);

protected:
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void SetLabels();
    void Listen(const engine::Ref<engine::Button>& button, ButtonEventType type, engine::ListenerId& id);
    static void Publish(ButtonEventType type);

    bool subscribed = false;
    engine::ListenerId useListener = 0, pickupListener = 0, dropListener = 0, toggleListener = 0;
};
