#pragma once
// A small client template for tests: the root with Client, Health and CharacterPhoto (and its
// camera), two male and two female character models, each with ModelMaker, AnimationPlayer,
// Animator and ClientModel, body renderers with materials, wound spot markers, face spots, hidden
// ultraviolet layers and hidden lungs. Materials and the health catalogue are shared by every client
// built from one kit, as content assets are.
//
//   auto kit = testsupport::MakeClientKit();
//   engine::Prefab prefab = testsupport::MakeClientPrefab(kit);
//   Tollvane::Client* c = testsupport::SpawnClient(world, prefab, {0, 0, 0});
//   world.Step(0.1f); // its first frame: number, look, health
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "engine/render/Material.h"
#include "game/clients/Symptom.h"

namespace engine {
class AnimationPlayer;
class Animator;
class SkinnedMeshRenderer;
} // namespace engine
namespace CharacterKit {
class ModelMaker;
}
namespace Tollvane {
class Client;
}
class CharacterPhoto;
class ClientModel;
class Health;
class HealthConfig;

namespace testsupport {

// Shared assets of the template.
struct ClientKit {
    std::shared_ptr<HealthConfig> healthConfig;
    // When set, every Health asks this for today's kinds instead of the scene's upgrades model.
    std::function<std::vector<Symptom>()> availableSymptoms;
    engine::MaterialPtr skin;  // "Skin": head, chest, legs
    engine::MaterialPtr eyes;  // "Eyes_Mat": the head's second slot
    engine::MaterialPtr teeth; // "Teeth": the head's third slot
    engine::MaterialPtr ultraviolet;
    engine::MaterialPtr lungs;
    engine::MaterialPtr hair;
    engine::MaterialPtr cloth;
    int chestSpots = 3;
    int legsSpots = 3;
    // Face spot positions per face shape (modelIndex 0 and 1).
    std::vector<engine::Vector3> nosePositions{{0, 1.6f, 0.1f}, {0, 1.62f, 0.12f}};
    std::vector<engine::Vector3> mouthPositions{{0, 1.5f, 0.1f}, {0, 1.52f, 0.11f}};
};

// A kit with fresh materials and a health catalogue of `healthConfig` (an empty one when null).
std::shared_ptr<ClientKit> MakeClientKit(std::shared_ptr<HealthConfig> healthConfig = nullptr);

// The template. Models are named "Male0", "Male1", "Female0", "Female1"; model i has modelIndex
// i % 2 and two hair styles, two outfits and two colour sets.
engine::Prefab MakeClientPrefab(std::shared_ptr<ClientKit> kit);

// Instantiates `prefab` at `position` with the identity rotation, the way the queue does.
Tollvane::Client* SpawnClient(engine::World& world, const engine::Prefab& prefab,
                              engine::Vector3 position = {0, 0, 0});

// The parts of one character model of a built client.
struct ModelParts {
    engine::GameObject* object = nullptr;
    CharacterKit::ModelMaker* maker = nullptr;
    engine::AnimationPlayer* player = nullptr;
    engine::Animator* animator = nullptr;
    ClientModel* model = nullptr;
};
ModelParts PartsOf(CharacterKit::ModelMaker* maker);

} // namespace testsupport
