#pragma once
// The pause menu and the settings window of the game scene, over everything else on the canvas, and
// the first-day guide's box under the top row.
#include "engine/core/Engine.h"
#include "game/app/GameContent.h"
#include "game/scene/GameScene.h"

// Adds them under parts.canvas; needs parts.upgrades and parts.symptomGuide. Call it last in the
// scene build, so they are drawn over every other screen.
void BuildPauseMenu(engine::World& world, const GameContent& content, SceneParts& parts);
// Needs parts.canvas and parts.xray; call it before BuildPauseMenu (the menu covers it).
void BuildFirstDayGuide(engine::World& world, const GameContent& content, SceneParts& parts);
