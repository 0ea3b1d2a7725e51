#include "game/interaction/PlayerMovement.h"

#include <cmath>

#include "engine/app/Application.h"
#include "engine/physics/CharacterController.h"
#include "game/ui/GameSettings.h"
#include "game/ui/HelpWindow.h"
#include "game/ui/WindowStack.h"

void PlayerMovement::Start() {
    // The touch scheme runs on every build but one: a browser on a computer, which has a mouse and
    // keys but no touch screen, plays the web-computer scheme (mouse look under pointer lock).
    if (engine::Application::IsWebPlatform() && !engine::Application::IsMobilePlatform())
        control = &webPCControl;
    else
        control = &mobileControl;
    control->Init(cameraController.Get(), GetComponent<engine::CharacterController>());
}

void PlayerMovement::Awake() {
    // The look sensitivity of the settings, from the start and at each change.
    SetLookSensitivity(GameSettings::LookFactor());
    GameSettings::Changed().AddListener(this, [this](GameSettings::Setting s) {
        if (s == GameSettings::Setting::LookSensitivity) SetLookSensitivity(GameSettings::LookFactor());
    });
}

void PlayerMovement::Update() {
    if (!control) return;
    if (engine::Time::TimeScale() == 0) return;
    if (UI::HelpWindow* help = helpWindow.Get(); help && help->IsVisible()) return;
    // Behind any other window to read or answer the player stands still too.
    if (UI::WindowStack::HoldsPlayer()) return;
    control->UpdateControl();
}

void PlayerMovement::SetLookSensitivity(float sensitivity) {
    if (!(sensitivity > 0) || !std::isfinite(sensitivity)) return;
    mobileControl.lookSensitivity = desktopControl.lookSensitivity = webPCControl.lookSensitivity =
        webMobileControl.lookSensitivity = sensitivity;
}
