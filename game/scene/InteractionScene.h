#pragma once
// The interaction parts of the game scene: the three tools and the two verdict buttons on the
// booth's table, the aim on the main camera with its manager, the action bar in the canvas, and the
// tools handed to the upgrades model.
#include "engine/core/Engine.h"
#include "game/app/GameContent.h"
#include "game/scene/GameScene.h"

// Collision layers the aim and the tools look at.
constexpr const char* INTERACTABLE_LAYER = "Interactable";
constexpr const char* CLIENT_LAYER = "Client";

// The layer of `name`, registered on the first free layer from 8 up when it is new; -1 when all
// are taken.
int EnsureLayer(const char* name);

// Builds the parts into `world` inside the scene's build (so the upgrades model, created earlier in
// the same build, sees the tools wired when it wakes). Needs parts.mainCamera, parts.booth,
// parts.canvas and parts.upgrades; parts.queue, when set, gets clients the tools can read.
void BuildInteraction(engine::World& world, const GameContent& content, SceneParts& parts);
