#pragma once
// The checkpoint's set dressing: ground, roads with markings, the concrete apron, the booth's walls,
// window frame, roof and counter, the fence with its openings, the barrier gate's frame, the bus, signs,
// sandbags, lamps, crates, barrels, vehicles and trees along the road. Only what is seen: no
// colliders, nothing the game reads, no draws from the game's random generator, so play is the same
// with or without it. Static pieces are merged per material (engine/render/StaticBatch.h).
#include "engine/core/Engine.h"
#include "engine/render/Mesh.h"
#include "game/app/GameContent.h"

namespace engine {
class MeshRenderer;
}

struct CheckpointSetParts {
    engine::Transform* environment = nullptr; // static, batched
    engine::Transform* booth = nullptr;       // the player's booth (the table, walls, roof)
    engine::Transform* gate = nullptr;        // the gate's root (the frame around the moving bar)
    engine::Transform* gateBar = nullptr;     // the moving bar, which the gate raises and lowers
};

// Builds the set into the given roots. The static part is batched at the end.
void BuildCheckpointSet(engine::World& world, const GameContent& content, const CheckpointSetParts& parts);

// A piece of the set: a primitive with a shared surface material of content (plain grey when the
// content has no surface of that name, with one error naming it).
engine::MeshRenderer* SetPiece(engine::World& world, const GameContent& content, const std::string& name,
                               engine::Transform* parent, engine::PrimitiveType shape, engine::Vector3 position,
                               engine::Vector3 scale, const std::string& surface, engine::Vector3 euler = {});
