#pragma once
// The checkpoint's part of the game scene, wired the way the scene designer does: the queue with
// its routes and client template, the gate, the seat panel with one view per seat, the money on the
// heads-up display and the day results screen with every element. The game scene is built with
// these, and so are the checkpoint's tests, so the two cannot drift apart.
#include "engine/core/Engine.h"
#include "game/app/GameContent.h"

class AdsMagager;
class EvacuationSlots;
class FinishScreen;
class Gates;
class QueueManager;
namespace UpgradesSystem {
class MoneyManager;
}

// The queue under a "Queue" object, its points at `layout`'s spawn, walking, waiting, checkpoint,
// kill and exit points; its clients made from `clientPrefab`.
QueueManager* BuildQueue(engine::World& world, const SceneConfig& layout, engine::Prefab clientPrefab);
// The gate at `position`: the bar the gate component raises and lowers by its local height (the bar
// starts raised). What it looks like (frame, striped boom) is set dressing: BuildCheckpointSet.
Gates* BuildGate(engine::World& world, engine::Vector3 position);
// The money, top right of `canvas`.
UpgradesSystem::MoneyManager* BuildMoney(engine::World& world, engine::Transform* canvas);
// The seat panel, top left of `canvas`: the counter and `seatViews` views (the active ones show).
EvacuationSlots* BuildSeatPanel(engine::World& world, engine::Transform* canvas, int seatViews);
// The day results screen on `canvas`, its reward sizes, texts and sound from `content`.
FinishScreen* BuildFinishScreen(engine::World& world, const GameContent& content, engine::Transform* canvas,
                                UpgradesSystem::MoneyManager* money, AdsMagager* ads);
