#include "game/scene/ClientTemplate.h"

#include <string>

#include "engine/anim/AnimationPlayer.h"
#include "engine/anim/Animator.h"
#include "engine/anim/CharacterAnimations.h"
#include "engine/anim/ModelMaker.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/clients/CharacterPhoto.h"
#include "game/clients/Client.h"
#include "game/clients/ClientModel.h"
#include "game/clients/Health.h"
#include "game/clients/SingleWoundDrawer.h"
#include "game/clients/WoundPoint.h"
#include "game/clients/WoundsDrawer.h"

using namespace engine;

namespace {

struct Look {
    bool female;
    float height;   // overall scale of the body
    float shoulder; // chest width
};

// Shared originals: every client's changes go to copies (tints, eyes, decals), never to these.
struct Materials {
    MaterialPtr skin, eyes, teeth, ultraviolet, lungs, hair, cloth, shoes;
};

Materials MakeMaterials(const GameContent& content) {
    Materials m;
    m.skin = Material::Create("Skin", "Skin");
    m.skin->SetMainColor({0.87f, 0.69f, 0.56f, 1});
    m.eyes = Material::Create("Eyes_Mat", "Lit");
    m.eyes->SetMainTexture(content.Texture("eye_normal"));
    m.teeth = Material::Create("Teeth", "Lit");
    m.teeth->SetMainColor({0.95f, 0.93f, 0.88f, 1});
    m.ultraviolet = Material::Create("UltravioletSkin", "Ultraviolet");
    m.ultraviolet->SetMainColor({0.3f, 0.1f, 0.8f, 0.0f});
    m.lungs = Material::Create("Lungs", "Lungs");
    m.lungs->SetMainTexture(content.Texture("lungs_healthy"));
    m.lungs->SetFloat("_Opacity", 0);
    m.hair = Material::Create("Hair", "Lit");
    m.cloth = Material::Create("Cloth", "Cloth");
    m.shoes = Material::Create("Shoes", "Lit");
    m.shoes->SetMainColor({0.15f, 0.12f, 0.1f, 1});
    return m;
}

GameObject* Child(GameObject& parent, const std::string& name, Vector3 position = {}) {
    GameObject* go = parent.world().CreateGameObject(name, parent.transform());
    go->transform()->SetLocalPosition(position);
    return go;
}

SkinnedMeshRenderer* Part(GameObject& parent, const std::string& name, PrimitiveType shape, Vector3 position,
                          Vector3 scale, std::vector<MaterialPtr> materials) {
    GameObject* go = Child(parent, name, position);
    go->transform()->SetLocalScale(scale);
    go->AddComponent<MeshFilter>(Mesh::CreatePrimitive(shape));
    auto* r = go->AddComponent<SkinnedMeshRenderer>();
    r->SetSharedMaterials(std::move(materials));
    return r;
}

// Spot markers in front of a body region, each facing the skin (the client's front is +z).
WoundsDrawer* Spots(GameObject& parent, const std::string& name, const std::vector<Vector3>& spots) {
    GameObject* go = Child(parent, name);
    auto* drawer = go->AddComponent<WoundsDrawer>();
    for (size_t i = 0; i < spots.size(); ++i) {
        GameObject* spot = Child(*go, name + "Spot" + std::to_string(i), spots[i]);
        spot->transform()->SetLocalRotation(Quaternion::Euler(0, 180, 0));
        spot->AddComponent<WoundPoint>();
        drawer->points.emplace_back(spot);
        drawer->pointsFarClips.push_back(0.25f);
    }
    return drawer;
}

ModelMaker* BuildModel(GameObject& root, const Materials& m, const std::string& name, const Look& look, int index) {
    GameObject* go = Child(root, name);
    go->SetActive(false); // the template keeps every model off until one is chosen
    go->transform()->SetLocalScale({look.height, look.height, look.height});

    auto* animator = go->AddComponent<Animator>();
    for (const char* s : CharacterAnimations::ALL) animator->states.emplace_back(s);
    animator->SetEnabled(false);
    auto* player = go->AddComponent<AnimationPlayer>();
    player->animator = animator;
    auto* maker = go->AddComponent<ModelMaker>();
    auto* model = go->AddComponent<ClientModel>();
    model->modelIndex = index;

    float sw = look.shoulder;
    model->headMeshRenderer = Part(*go, "Head", PrimitiveType::Sphere, {0, 1.62f, 0}, {0.24f, 0.28f, 0.25f},
                                   {m.skin, m.eyes, m.teeth});
    model->chestMeshRenderer = Part(*go, "Chest", PrimitiveType::Capsule, {0, 1.18f, 0}, {sw, 0.32f, 0.24f}, {m.skin});
    model->legsMeshRenderer = Part(*go, "Legs", PrimitiveType::Capsule, {0, 0.5f, 0}, {sw * 0.8f, 0.5f, 0.22f},
                                   {m.skin, m.shoes});
    SkinnedMeshRenderer* chestUv = Part(*go, "ChestUV", PrimitiveType::Capsule, {0, 1.18f, 0},
                                        {sw * 1.03f, 0.33f, 0.25f}, {m.ultraviolet});
    SkinnedMeshRenderer* legsUv = Part(*go, "LegsUV", PrimitiveType::Capsule, {0, 0.5f, 0},
                                       {sw * 0.83f, 0.51f, 0.23f}, {m.ultraviolet});
    chestUv->gameObject()->SetActive(false);
    legsUv->gameObject()->SetActive(false);
    model->chestUltravioletMeshRenderer = chestUv;
    model->legsUltravioletMeshRenderer = legsUv;
    SkinnedMeshRenderer* armL = Part(*go, "ArmL", PrimitiveType::Capsule, {-sw * 0.62f, 1.15f, 0}, {0.09f, 0.34f, 0.09f},
                                     {m.skin});
    SkinnedMeshRenderer* armR = Part(*go, "ArmR", PrimitiveType::Capsule, {sw * 0.62f, 1.15f, 0}, {0.09f, 0.34f, 0.09f},
                                     {m.skin});
    model->bodyMeshRenderers = {model->headMeshRenderer, model->chestMeshRenderer, model->legsMeshRenderer, armL, armR};

    model->chestDrawer = Spots(*go, "ChestSpots", {{-0.1f, 1.3f, 0.4f}, {0.1f, 1.3f, 0.4f}, {0, 1.15f, 0.4f},
                                                   {-0.12f, 1.02f, 0.4f}, {0.12f, 1.02f, 0.4f}});
    model->legsDrawer = Spots(*go, "LegsSpots", {{-0.1f, 0.75f, 0.4f}, {0.1f, 0.75f, 0.4f}, {-0.1f, 0.4f, 0.4f},
                                                 {0.1f, 0.4f, 0.4f}});
    // Face positions per face shape (modelIndex): two shapes in this kit.
    GameObject* nose = Child(*go, "NoseSpot");
    nose->transform()->SetLocalRotation(Quaternion::Euler(0, 180, 0));
    auto* noseDrawer = nose->AddComponent<SingleWoundDrawer>();
    noseDrawer->positions = {{0, 1.62f, 0.3f}, {0, 1.6f, 0.3f}};
    model->noseDrawer = noseDrawer;
    GameObject* mouth = Child(*go, "MouthSpot");
    mouth->transform()->SetLocalRotation(Quaternion::Euler(0, 180, 0));
    auto* mouthDrawer = mouth->AddComponent<SingleWoundDrawer>();
    mouthDrawer->positions = {{0, 1.52f, 0.3f}, {0, 1.5f, 0.3f}};
    model->mouthDrawer = mouthDrawer;

    GameObject* lungs = Child(*go, "Lungs", {0, 1.25f, 0.05f});
    lungs->transform()->SetLocalScale({sw * 0.8f, 0.28f, 0.05f});
    lungs->AddComponent<MeshFilter>(Mesh::CreatePrimitive(PrimitiveType::Quad));
    lungs->AddComponent<MeshRenderer>(m.lungs);
    lungs->SetActive(false);
    model->lungs = lungs;

    // Looks: hair styles and outfits are alternatives under their roots.
    GameObject* hair = Child(*go, "Hair");
    Part(*hair, "Short", PrimitiveType::Sphere, {0, 1.7f, -0.02f}, {0.26f, 0.16f, 0.27f}, {m.hair});
    Part(*hair, look.female ? "Long" : "Cap", PrimitiveType::Capsule, {0, 1.62f, -0.06f},
         look.female ? Vector3{0.27f, 0.3f, 0.24f} : Vector3{0.27f, 0.12f, 0.28f}, {m.hair});
    maker->hairRoot = hair;
    GameObject* outfit = Child(*go, "Outfit");
    SkinnedMeshRenderer* shirt = Part(*outfit, "Shirt", PrimitiveType::Capsule, {0, 1.18f, 0},
                                      {sw * 1.06f, 0.33f, 0.26f}, {m.cloth});
    SkinnedMeshRenderer* coat = Part(*outfit, look.female ? "Dress" : "Coat", PrimitiveType::Capsule, {0, 1.0f, 0},
                                     {sw * 1.1f, 0.5f, 0.28f}, {m.cloth});
    maker->outfitRoot = outfit;
    GameObject* grey = Child(*go, "ElderlyHair");
    SkinnedMeshRenderer* greyRenderer =
        Part(*grey, "Grey", PrimitiveType::Sphere, {0, 1.69f, -0.03f}, {0.25f, 0.12f, 0.26f}, {m.hair});
    grey->SetActive(false);
    maker->elderlyHair = grey;

    SkinnedMeshRenderer* hairShort = hair->transform()->GetChild(0)->gameObject()->GetComponent<SkinnedMeshRenderer>();
    SkinnedMeshRenderer* hairOther = hair->transform()->GetChild(1)->gameObject()->GetComponent<SkinnedMeshRenderer>();
    maker->tintTargets = {{hairShort, "_BaseColor"}, {hairOther, "_BaseColor"}, {shirt, "_BaseColor"},
                          {coat, "_BaseColor"},     {greyRenderer, "_BaseColor"}};
    maker->colorSets = {
        {"dark", {Color(0.12f, 0.1f, 0.08f), Color(0.12f, 0.1f, 0.08f), Color(0.2f, 0.35f, 0.6f), Color(0.3f, 0.3f, 0.32f), Color::Clear()}},
        {"blond", {Color(0.85f, 0.72f, 0.4f), Color(0.85f, 0.72f, 0.4f), Color(0.7f, 0.2f, 0.2f), Color(0.45f, 0.35f, 0.25f), Color::Clear()}},
        {"red", {Color(0.6f, 0.25f, 0.1f), Color(0.6f, 0.25f, 0.1f), Color(0.25f, 0.5f, 0.3f), Color(0.2f, 0.22f, 0.35f), Color::Clear()}},
        {"brown", {Color(0.35f, 0.22f, 0.12f), Color(0.35f, 0.22f, 0.12f), Color(0.8f, 0.75f, 0.6f), Color(0.5f, 0.1f, 0.3f), Color::Clear()}},
    };
    maker->elderlyColors = {"elderly", {Color::Clear(), Color::Clear(), Color::Clear(), Color::Clear(), Color(0.82f, 0.82f, 0.8f)}};
    return maker;
}

} // namespace

Prefab MakeClientTemplate(std::shared_ptr<HealthConfig> healthConfig, const GameContent& content) {
    auto materials = std::make_shared<Materials>(MakeMaterials(content));
    float moveSpeed = content.scene.clientMoveSpeed, rotateSpeed = content.scene.clientRotateSpeed;
    return Prefab{"Client", [healthConfig, materials, moveSpeed, rotateSpeed](GameObject& root) {
                      auto* client = root.AddComponent<Tollvane::Client>();
                      client->moveSpeed = moveSpeed;
                      client->rotateSpeed = rotateSpeed;
                      auto* health = root.AddComponent<Health>();
                      health->healthConfig = healthConfig;
                      auto* photo = root.AddComponent<CharacterPhoto>();
                      GameObject* cameraObject = Child(root, "PhotoCamera", {0, 1.45f, 1.3f});
                      cameraObject->transform()->SetLocalRotation(Quaternion::Euler(0, 180, 0));
                      auto* camera = cameraObject->AddComponent<Camera>();
                      camera->SetEnabled(false); // rendered only by TakePhoto
                      camera->fieldOfView = 40;
                      photo->photoCamera = camera;
                      client->health = health;
                      client->characterPhoto = photo;
                      const Look men[] = {{false, 1.0f, 0.46f}, {false, 1.06f, 0.52f}};
                      const Look women[] = {{true, 0.95f, 0.4f}, {true, 0.99f, 0.42f}};
                      for (int i = 0; i < 2; ++i)
                          client->malePrefabMakers.emplace_back(
                              BuildModel(root, *materials, "Male" + std::to_string(i), men[i], i));
                      for (int i = 0; i < 2; ++i)
                          client->femalePrefabMakers.emplace_back(
                              BuildModel(root, *materials, "Female" + std::to_string(i), women[i], i));
                  }};
}
