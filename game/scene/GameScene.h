#pragma once
// The one game scene, assembled from content the way a scene designer wires it: managers, the
// checkpoint with its queue and gate, the seats, the screens, and the services' components.
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "game/app/GameContent.h"

namespace engine {
class Camera;
}
class QueueManager;
class FinishScreen;
class StartScreen;
class UpgradesManager;
class EvacuationSlots;
class Gates;
class GameManager;
class AdsMagager;
class HealthConfig;
class Xray;
class Termometer;
class LungsScanner;
class Button3D;
class InteractManager;
class InteractObjectsButtons;
class PlayerMovement;
class UpgradesWindow;
class PauseMenu;
class FirstDayGuide;
namespace UI {
class HelpWindow;
}
namespace UpgradesSystem {
class MoneyManager;
}

// The interface's top row, in units of its 1920x1080 reference canvas: the seat panel reaches this far
// in from the left; on the right, the money, under it the upgrades button and under that the help
// button, as far down as the row goes.
constexpr float HUD_LEFT_WIDTH = 660;
constexpr float HUD_RIGHT_WIDTH = 340;
constexpr float HUD_BUTTON_WIDTH = 300;    // the right column's buttons
constexpr float HUD_BUTTON_INSET = 170;    // their centres from the right edge
constexpr float UPGRADES_BUTTON_TOP = 110; // the tops of the buttons, down from the top edge
constexpr float HELP_BUTTON_TOP = 252;
constexpr float HUD_DEPTH = 400;

// Where the scene's main parts are, for the players of the game's own, tests and the renderer.
struct SceneParts {
    engine::Ref<engine::GameObject> canvas;
    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<GameManager> gameManager;
    engine::Ref<AdsMagager> ads;
    engine::Ref<QueueManager> queue;
    engine::Ref<Gates> gates;
    engine::Ref<EvacuationSlots> seats;
    engine::Ref<FinishScreen> finishScreen;
    engine::Ref<StartScreen> startScreen;
    engine::Ref<UI::HelpWindow> helpWindow;
    engine::Ref<UpgradesManager> upgrades;
    engine::Ref<UpgradesSystem::MoneyManager> money;
    engine::Ref<engine::GameObject> loadingScreen;
    engine::Ref<engine::Transform> booth; // where the player's table and tools stand

    // The booth's tools and verdict buttons, the aim's manager and the action bar (interaction part).
    engine::Ref<Xray> xray;
    engine::Ref<Termometer> termometer;
    engine::Ref<LungsScanner> lungsScanner;
    engine::Ref<Button3D> killButton;
    engine::Ref<Button3D> passButton;
    engine::Ref<InteractManager> interactManager;
    engine::Ref<InteractObjectsButtons> actionBar;
    // The symptom catalogue as the help window teaches it: which picture or tint is which kind.
    std::shared_ptr<const HealthConfig> symptomGuide;
    // The player's body and the shop (player part).
    engine::Ref<PlayerMovement> player;
    engine::Ref<UpgradesWindow> upgradesWindow;
    // The pause menu with the settings window (over everything).
    engine::Ref<PauseMenu> pauseMenu;
    engine::Ref<FirstDayGuide> guide;
};

// Builds the scene into `world` (as a scene load) and returns its parts.
SceneParts BuildGameScene(engine::World& world, const GameContent& content);
