#pragma once
// An on/off switch: a click flips isOn and calls onValueChanged with the new value.
#include "engine/core/ListenerList.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Toggle final : public Selectable, public PointerClickHandler {
public:
    ListenerList<void(bool)> onValueChanged;
    // Shown while on (its object is switched with the value).
    Ref<Graphic> checkmark;

    bool IsOn() const { return isOn; }
    // Calls onValueChanged when the value changes.
    void SetIsOn(bool value);
    // Changes the value without calling listeners.
    void SetIsOnWithoutNotify(bool value);
    void OnPointerClick(const PointerEventData& e) override;
    void OnSubmit() override;

private:
    bool isOn = false;
};

} // namespace engine
