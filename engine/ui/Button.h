#pragma once
// A push button: a click (press and release on it) calls onClick while it is interactable.
//
//   button->onClick.AddListener(this, [this] { OnContinueButtonClicked(); });
#include "engine/core/ListenerList.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button final : public Selectable, public PointerClickHandler {
public:
    ListenerList<void()> onClick;
    // Clicks the button as the pointer would: nothing happens unless it is active, enabled and
    // interactable.
    void Press();
    void OnPointerClick(const PointerEventData& e) override;
    void OnSubmit() override { Press(); }
};

} // namespace engine
