#pragma once
// The player's share of the game scene: the body standing in the booth with the main camera as its
// head and the four control schemes, the floating joystick (bottom-left) and the camera swipe area,
// and the upgrades window with its open button "Upgrades (U)" under the money.
#include "engine/core/Engine.h"
#include "game/app/GameContent.h"
#include "game/scene/GameScene.h"

// Where the player's body stands: inside the booth at the origin, right under the main camera.
inline constexpr engine::Vector3 PLAYER_BODY_POSITION{0, 0, -0.2f};

// Adds the player, the joystick and the upgrades window to the scene being built. Needs
// parts.mainCamera, parts.canvas, parts.booth, parts.upgrades, parts.money, parts.helpWindow and
// parts.gameManager; the joystick joins the game manager's mobile objects and the swipe area its web
// objects. Call it inside the scene build, before the game manager wakes.
void BuildPlayerAndWindow(engine::World& world, const GameContent& content, SceneParts& parts);
