#include "game/interaction/PlayerMovement.h"

#include "engine/physics/CharacterController.h"
#include "game/ui/HelpWindow.h"

void PlayerMovement::Start() {
    // No platform test: the touch scheme runs on every build.
    control = &mobileControl;
    control->Init(cameraController.Get(), GetComponent<engine::CharacterController>());
}

void PlayerMovement::Update() {
    if (!control) return;
    if (engine::Time::TimeScale() == 0) return;
    if (UI::HelpWindow* help = helpWindow.Get(); help && help->IsVisible()) return;
    control->UpdateControl();
}
