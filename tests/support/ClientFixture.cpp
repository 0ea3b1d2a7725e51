/*
 * Assembles a complete client in code, so tests can spawn one without loading content.
 * MakeClientKit creates the shared materials and settings, and MakeClientPrefab wraps them in a
 * build function that adds the root components and calls BuildModel for each character model.
 * SpawnClient instantiates that template, and PartsOf collects the components of one model from
 * its maker. The build function holds the kit by shared pointer and reads it when it runs, so a
 * kit changed after the prefab was made still affects clients built later.
 */
#include "support/ClientFixture.h"

#include <string>

#include "engine/anim/AnimationPlayer.h"
#include "engine/anim/Animator.h"
#include "game/characters/CharacterAnimations.h"
#include "game/characters/ModelMaker.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/clients/CharacterPhoto.h"
#include "game/clients/Client.h"
#include "game/clients/ClientModel.h"
#include "game/clients/Health.h"
#include "game/clients/HealthConfig.h"
#include "game/clients/SingleWoundDrawer.h"
#include "game/clients/WoundPoint.h"
#include "game/clients/WoundsDrawer.h"

namespace testsupport {

using namespace engine;
using namespace CharacterKit;

namespace {

GameObject* Child(GameObject& parent, const std::string& name) {
    return parent.world().CreateGameObject(name, parent.transform());
}

// The position in the list is the material slot, so callers must keep the order that code under
// test expects.
SkinnedMeshRenderer* Body(GameObject& parent, const std::string& name, std::vector<MaterialPtr> materials) {
    GameObject* go = Child(parent, name);
    auto* r = go->AddComponent<SkinnedMeshRenderer>();
    r->SetSharedMaterials(std::move(materials));
    return r;
}

// Lays out a row of markers and fills two parallel lists, where entry i of both belongs to spot i.
// With three spots, x runs 0, 0.1, 0.2 and the far clips 0.1, 0.2, 0.3. A count of zero gives a
// drawer with no points.
WoundsDrawer* Spots(GameObject& parent, const std::string& name, int count, float z) {
    GameObject* go = Child(parent, name);
    auto* d = go->AddComponent<WoundsDrawer>();
    for (int i = 0; i < count; ++i) {
        GameObject* spot = Child(*go, name + "Spot" + std::to_string(i));
        spot->transform()->SetLocalPosition({0.1f * static_cast<float>(i), 1.0f, z});
        spot->transform()->SetLocalRotation(Quaternion::Euler(0, 180, 0)); // faces the body
        spot->AddComponent<WoundPoint>();
        d->points.emplace_back(spot);
        // Each spot gets a different distance, so a test can tell which one was used, and the
        // added one keeps the first above zero.
        d->pointsFarClips.push_back(0.1f * static_cast<float>(i + 1));
    }
    return d;
}

// Builds one switched-off model under the root and returns its maker, from which PartsOf can reach
// the rest. The object names repeat in each model, so look them up beneath the model and not
// across the whole client.
ModelMaker* BuildModel(GameObject& root, const ClientKit& kit, const std::string& name, int index) {
    GameObject* go = Child(root, name);
    go->SetActive(false); // the template keeps every model off until one is chosen

    auto* animator = go->AddComponent<Animator>();
    // One state for each listed animation name, so the list and the animator cannot drift apart
    // when a name is added.
    for (const char* s : CharacterAnimations::ALL)
        animator->states.emplace_back(s);
    animator->SetEnabled(false);
    auto* player = go->AddComponent<AnimationPlayer>();
    player->animator = animator;
    auto* maker = go->AddComponent<ModelMaker>();
    auto* model = go->AddComponent<ClientModel>();
    // Picks the face shape, and with it the entry in the kit's nose and mouth lists. The remainder
    // keeps it at 0 or 1, matching the two positions each list has by default.
    model->modelIndex = index % 2;

    model->headMeshRenderer = Body(*go, "Head", {kit.skin, kit.eyes, kit.teeth});
    model->chestMeshRenderer = Body(*go, "Chest", {kit.skin});
    model->legsMeshRenderer = Body(*go, "Legs", {kit.skin, kit.cloth});
    // The ultraviolet layers are separate renderers that start hidden. They are left out of
    // bodyMeshRenderers below, which names only the head, chest and legs.
    SkinnedMeshRenderer* chestUv = Body(*go, "ChestUV", {kit.ultraviolet});
    SkinnedMeshRenderer* legsUv = Body(*go, "LegsUV", {kit.ultraviolet});
    chestUv->gameObject()->SetActive(false);
    legsUv->gameObject()->SetActive(false);
    model->chestUltravioletMeshRenderer = chestUv;
    model->legsUltravioletMeshRenderer = legsUv;
    model->bodyMeshRenderers = {model->headMeshRenderer, model->chestMeshRenderer, model->legsMeshRenderer};

    model->chestDrawer = Spots(*go, "ChestSpots", kit.chestSpots, 0.3f);
    model->legsDrawer = Spots(*go, "LegsSpots", kit.legsSpots, 0.3f);
    GameObject* nose = Child(*go, "NoseSpot");
    auto* noseDrawer = nose->AddComponent<SingleWoundDrawer>();
    // The drawer gets the positions for all face shapes, not just this model's, so a kit that
    // changes the list needs an entry for each modelIndex in use.
    noseDrawer->positions = kit.nosePositions;
    model->noseDrawer = noseDrawer;
    GameObject* mouth = Child(*go, "MouthSpot");
    auto* mouthDrawer = mouth->AddComponent<SingleWoundDrawer>();
    mouthDrawer->positions = kit.mouthPositions;
    model->mouthDrawer = mouthDrawer;

    GameObject* lungs = Child(*go, "Lungs");
    lungs->AddComponent<MeshRenderer>(kit.lungs);
    lungs->SetActive(false);
    model->lungs = lungs;

    // Each child of this root is one hair style, and the outfit root below works the same way.
    // Anything else parented here would be one more choice.
    GameObject* hair = Child(*go, "Hair");
    for (int i = 0; i < 2; ++i)
        Body(*hair, "Hair" + std::to_string(i), {kit.hair});
    maker->hairRoot = hair;
    GameObject* outfit = Child(*go, "Outfit");
    for (int i = 0; i < 2; ++i)
        Body(*outfit, "Outfit" + std::to_string(i), {kit.cloth});
    maker->outfitRoot = outfit;
    // A sibling of the hair root and not a child, so it is not among the ordinary styles.
    GameObject* grey = Child(*go, "ElderlyHair");
    auto* greyRenderer = grey->AddComponent<SkinnedMeshRenderer>();
    greyRenderer->SetSharedMaterials({kit.hair});
    maker->elderlyHair = grey;

    // Targets and colours pair up by position: the first colour is for the elderly hair, the
    // second for the chest. A new target therefore needs another colour in each set and in the
    // elderly colours.
    maker->tintTargets = {{greyRenderer, "_BaseColor"}, {model->chestMeshRenderer.Get(), "_TintColor"}};
    maker->colorSets = {{"dark", {Color(0.1f, 0.1f, 0.1f), Color(0.8f, 0.6f, 0.5f)}},
                        {"fair", {Color(0.9f, 0.8f, 0.4f), Color(0.9f, 0.8f, 0.7f)}}};
    maker->elderlyColors = {"elderly", {Color(0.8f, 0.8f, 0.8f), Color::Clear()}};
    return maker;
}

} // namespace

// Each call creates its own materials, so clients from different kits share none, while clients
// from one kit share them all.
std::shared_ptr<ClientKit> MakeClientKit(std::shared_ptr<HealthConfig> healthConfig) {
    auto kit = std::make_shared<ClientKit>();
    kit->healthConfig = healthConfig ? std::move(healthConfig) : std::make_shared<HealthConfig>();
    kit->skin = Material::Create("Skin");
    kit->eyes = Material::Create("Eyes_Mat");
    kit->teeth = Material::Create("Teeth");
    kit->ultraviolet = Material::Create("UltravioletSkin");
    kit->lungs = Material::Create("Lungs");
    kit->hair = Material::Create("Hair");
    kit->cloth = Material::Create("Cloth");
    return kit;
}

Prefab MakeClientPrefab(std::shared_ptr<ClientKit> kit) {
    // Capturing the pointer by value keeps the kit alive as long as the prefab or a copy of it
    // exists.
    return Prefab{"Client", [kit](GameObject& root) {
                      auto* client = root.AddComponent<Tollvane::Client>();
                      auto* health = root.AddComponent<Health>();
                      health->healthConfig = kit->healthConfig;
                      // Assigned only when the kit provides a function, so that Health otherwise
                      // keeps its own source.
                      if (kit->availableSymptoms) health->availableSymptomsSource = kit->availableSymptoms;
                      auto* photo = root.AddComponent<CharacterPhoto>();
                      GameObject* cameraObject = Child(root, "PhotoCamera");
                      // Head height and one unit in front, turned half round to look back at the
                      // face; the default nose spots lie at about the same height.
                      cameraObject->transform()->SetLocalPosition({0, 1.6f, 1.0f});
                      cameraObject->transform()->SetLocalRotation(Quaternion::Euler(0, 180, 0));
                      auto* camera = cameraObject->AddComponent<Camera>();
                      camera->SetEnabled(false); // rendered only by TakePhoto
                      photo->photoCamera = camera;
                      client->health = health;
                      client->characterPhoto = photo;
                      // The counter gives both the name and the face shape, so "Male1" has shape 1
                      // and sits at index 1 of its list. The female models follow the same
                      // pattern.
                      for (int i = 0; i < 2; ++i)
                          client->malePrefabMakers.emplace_back(
                              BuildModel(root, *kit, "Male" + std::to_string(i), i));
                      for (int i = 0; i < 2; ++i)
                          client->femalePrefabMakers.emplace_back(
                              BuildModel(root, *kit, "Female" + std::to_string(i), i));
                  }};
}

// Returns null when nothing could be instantiated. The world owns the client, so the caller must
// not delete it.
Tollvane::Client* SpawnClient(World& world, const Prefab& prefab, Vector3 position) {
    GameObject* go = world.Instantiate(prefab, position, Quaternion::Identity());
    return go ? go->GetComponent<Tollvane::Client>() : nullptr;
}

// A null maker gives a result with every field null. Otherwise the pointers are borrowed from the
// model's object and hold only while that client exists.
ModelParts PartsOf(ModelMaker* maker) {
    ModelParts p;
    if (!maker) return p;
    p.object = maker->gameObject();
    p.maker = maker;
    p.player = p.object->GetComponent<AnimationPlayer>();
    p.animator = p.object->GetComponent<Animator>();
    p.model = p.object->GetComponent<ClientModel>();
    return p;
}

} // namespace testsupport
