/*
 * Turns a set of body shapes and colours into a prefab that builds one client at a time. The
 * configuration starts from built-in defaults, and characters.json replaces parts of it after its
 * values are checked. Meshes and materials are then generated once into a shared Kit, which the
 * prefab's function keeps alive. Each time that function runs, it adds the client's components and
 * photo camera to the root, then builds every body of the kit as an inactive child and hands their
 * makers to the client in separate male and female lists.
 */
#include "game/scene/ClientTemplate.h"

#include <string>

#include "engine/anim/AnimationPlayer.h"
#include "engine/anim/Animator.h"
#include "game/characters/ModelMaker.h"
#include "engine/content/Json.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/clients/CharacterPhoto.h"
#include "game/clients/Client.h"
#include "game/clients/ClientModel.h"
#include "game/clients/Health.h"
#include "game/clients/SingleWoundDrawer.h"
#include "game/clients/WoundPoint.h"
#include "game/clients/WoundsDrawer.h"

using namespace engine;
using namespace CharacterKit;

namespace {

constexpr const char* KIT_FILE = "characters.json";
// Face marks: the nose's smaller than the mouth's, both smaller than a wound.
constexpr float NOSE_MARK_SIZE = 0.085f;
constexpr float MOUTH_MARK_SIZE = 0.095f;

// Used only for the built-in bodies, which skip the range checks in Bodies, so keep values given
// here within those limits.
BodyShape Body(const char* name, bool female, float height, float build, int face) {
    BodyShape b;
    b.name = name;
    b.female = female;
    b.height = height;
    b.build = build;
    b.face = face;
    return b;
}

// Generated once per template; every client built from it shares the meshes and materials.
struct Kit {
    // One entry per configured body, in the configuration's order; BuildModel reads these for each
    // client and generates nothing anew.
    std::vector<CharacterMeshes> men, women;
    CharacterMaterials materials;
    CharacterPalette palette;
};

GameObject* Child(GameObject& parent, const std::string& name, Vector3 position = {}) {
    GameObject* go = parent.world().CreateGameObject(name, parent.transform());
    go->transform()->SetLocalPosition(position);
    return go;
}

// Makes one drawer for a body part and a point object for each placement. The drawer sits under
// the model while the points hang from joints, so they are linked through the drawer's lists and
// not by parentage.
WoundsDrawer* Spots(GameObject& model, const std::string& name,
                    const std::vector<WoundSpotPlacement>& spots) {
    GameObject* go = Child(model, name);
    auto* drawer = go->AddComponent<WoundsDrawer>();
    for (size_t i = 0; i < spots.size(); ++i) {
        // Under the joint the skin there moves with, so the spot stays in front of it in any pose.
        GameObject* spot = model.world().CreateGameObject(name + std::to_string(i), spots[i].joint);
        spot->transform()->SetLocalPosition(spots[i].localPosition);
        spot->transform()->SetLocalRotation(spots[i].localRotation);
        spot->AddComponent<WoundPoint>();
        drawer->points.emplace_back(spot);
        // Pushed together with the point, so index i in both lists means the same spot; adding to
        // or skipping one alone would pair points with the wrong depth.
        drawer->pointsFarClips.push_back(spots[i].depth);
    }
    return drawer;
}

// Unlike Spots, this makes a single object under the head joint and gives the drawer a list of
// candidate positions, which all share one rotation and one size.
SingleWoundDrawer* FaceSpot(GameObject& model, const CharacterParts& parts, const std::string& name,
                            const std::vector<Vector3>& positions, float size) {
    GameObject* go = model.world().CreateGameObject(name, parts.Joint(HumanJoint::Head));
    go->transform()->SetLocalRotation(parts.faceSpotRotation);
    auto* drawer = go->AddComponent<SingleWoundDrawer>();
    drawer->positions = positions;
    drawer->size = size;
    return drawer;
}

// Builds one body under the client's root and returns its maker, which the caller must store in
// the client's list for that sex.
ModelMaker* BuildModel(GameObject& root, const Kit& kit, const CharacterMeshes& meshes) {
    GameObject* go = Child(root, meshes.shape.name);
    go->SetActive(false); // the template keeps every model off until one is chosen
    CharacterParts parts = BuildCharacter(*go, meshes, kit.materials, kit.palette);

    auto* model = go->AddComponent<ClientModel>();
    // This is the face shape's number, not the place in the men or women list: the built-in women
    // carry 2 and 3, and two bodies configured with the same face get the same index.
    model->modelIndex = meshes.shape.face;
    model->headMeshRenderer = parts.head;
    model->chestMeshRenderer = parts.chest;
    model->legsMeshRenderer = parts.legs;
    model->chestUltravioletMeshRenderer = parts.chestUltraviolet;
    model->legsUltravioletMeshRenderer = parts.legsUltraviolet;
    for (SkinnedMeshRenderer* r : parts.bodyRenderers)
        model->bodyMeshRenderers.emplace_back(r);
    model->chestDrawer = Spots(*go, "ChestSpots", parts.chestSpots);
    model->legsDrawer = Spots(*go, "LegsSpots", parts.legsSpots);
    model->noseDrawer = FaceSpot(*go, parts, "NoseSpot", parts.nosePositions, NOSE_MARK_SIZE);
    model->mouthDrawer = FaceSpot(*go, parts, "MouthSpot", parts.mouthPositions, MOUTH_MARK_SIZE);
    model->lungs = parts.lungs;
    return parts.maker;
}

// --- characters.json ---

std::vector<Color> Colors(const JsonNode& list) {
    std::vector<Color> out;
    for (const JsonNode& c : list.Items())
        out.push_back(c.ColorValue());
    if (out.empty()) list.Fail("needs at least one colour");
    return out;
}

// An absent key returns the fallback without checking it. Both bounds are allowed, and the negated
// test also rejects NaN, which a plain "v < lo || v > hi" would let through. The message cuts the
// bounds to four characters, so 1.3 reads as 1.30.
float Ranged(const JsonNode& node, const std::string& key, float fallback, float lo, float hi) {
    if (!node.Has(key)) return fallback;
    float v = node[key].Float();
    if (!(v >= lo && v <= hi))
        node[key].Fail("must be between " + std::to_string(lo).substr(0, 4) + " and " +
                       std::to_string(hi).substr(0, 4));
    return v;
}

std::vector<BodyShape> Bodies(const JsonNode& list, bool female) {
    std::vector<BodyShape> out;
    for (const JsonNode& b : list.Items()) {
        b.RequireObject();
        b.AllowOnly({"name", "height", "build", "face"});
        BodyShape s;
        s.female = female;
        // The default number is the count of bodies already read, named or not: an unnamed third
        // man becomes Male2.
        s.name = b.String("name", std::string(female ? "Female" : "Male") + std::to_string(out.size()));
        // The default name is never empty, so reaching this means the file has a "name" member to
        // report on.
        if (s.name.empty()) b["name"].Fail("must not be empty");
        s.height = Ranged(b, "height", female ? 1.65f : 1.76f, 1.3f, 2.1f);
        s.build = Ranged(b, "build", 1.0f, 0.7f, 1.4f);
        s.face = b.Int("face", 0);
        if (s.face < 0 || s.face >= FACE_SHAPES)
            b["face"].Fail("must be a face shape from 0 to " + std::to_string(FACE_SHAPES - 1));
        out.push_back(s);
    }
    if (out.empty()) list.Fail("needs at least one body");
    return out;
}

} // namespace

// The four bodies use faces 0 to 3 once each, which keeps their model indices distinct across both
// sexes.
CharacterKitConfig CharacterKitConfig::Default() {
    CharacterKitConfig c;
    c.men = {Body("Male0", false, 1.78f, 1.0f, 0), Body("Male1", false, 1.71f, 1.16f, 1)};
    c.women = {Body("Female0", true, 1.67f, 0.95f, 2), Body("Female1", true, 1.61f, 1.1f, 3)};
    c.palette = CharacterPalette::Default();
    return c;
}

// Lays the file's sections over the defaults. A list replaces the default list whole and is not
// merged with it: "men" with one body leaves one man, while the women stay as they were.
CharacterKitConfig ParseCharacterKitConfig(const std::string& text, const std::string& fileName) {
    const nlohmann::json doc = ParseJson(text, fileName);
    JsonNode root(doc, fileName);
    root.RequireObject();
    root.AllowOnly({"men", "women", "skinTones", "hairColors", "clothes", "elderly"});
    CharacterKitConfig c = CharacterKitConfig::Default();
    if (root.Has("men")) c.men = Bodies(root["men"], false);
    if (root.Has("women")) c.women = Bodies(root["women"], true);
    if (root.Has("skinTones")) c.palette.skinTones = Colors(root["skinTones"]);
    if (root.Has("hairColors")) c.palette.hairColors = Colors(root["hairColors"]);
    if (root.Has("clothes")) {
        // The sets are appended below, so the default ones must go first or they would stay mixed
        // in with the file's.
        c.palette.clothes.clear();
        for (const JsonNode& n : root["clothes"].Items()) {
            n.RequireObject();
            n.AllowOnly({"top", "bottom", "accent", "shoes"});
            c.palette.clothes.push_back({n["top"].ColorValue(), n["bottom"].ColorValue(),
                                         n["accent"].ColorValue(), n["shoes"].ColorValue()});
        }
        if (c.palette.clothes.empty()) root["clothes"].Fail("needs at least one set of clothes");
    }
    if (root.Has("elderly")) {
        JsonNode e = root["elderly"];
        e.RequireObject();
        e.AllowOnly({"hair", "hairBlend", "skin", "skinBlend"});
        if (e.Has("hair")) c.palette.elderlyHair = e["hair"].ColorValue();
        if (e.Has("skin")) c.palette.elderlySkin = e["skin"].ColorValue();
        // The fallback is the blend already in the palette, so a file may change the elderly
        // colours alone and keep the default strengths.
        c.palette.elderlyHairBlend = Ranged(e, "hairBlend", c.palette.elderlyHairBlend, 0, 1);
        c.palette.elderlySkinBlend = Ranged(e, "skinBlend", c.palette.elderlySkinBlend, 0, 1);
    }
    return c;
}

// Goes back through text so that a file and a string pass the same checks; the path is handed on
// to name the file in errors.
CharacterKitConfig LoadCharacterKitConfig(const std::filesystem::path& file) {
    const nlohmann::json doc = LoadJsonFile(file);
    return ParseCharacterKitConfig(doc.dump(), file.string());
}

Prefab MakeClientTemplate(std::shared_ptr<HealthConfig> healthConfig, const GameContent& content) {
    std::error_code ec;
    // With no content folder the path stays empty, which skips the lookup; the bare file name
    // would be searched for in the working directory.
    const std::filesystem::path file =
        content.folder.empty() ? std::filesystem::path() : content.folder / KIT_FILE;
    // Assigned only once loading has succeeded, so a file that fails halfway leaves these defaults
    // whole. The exists call takes an error code, so a file system error counts as no file and
    // does not throw.
    CharacterKitConfig config = CharacterKitConfig::Default();
    if (!file.empty() && std::filesystem::exists(file, ec)) {
        // The scene is being built by now: a bad file costs the designers' looks, not the game.
        try {
            config = LoadCharacterKitConfig(file);
        } catch (const ContentError& e) {
            Log::Error(std::string("bad content: ") + e.what() +
                       "; the clients use the kit's own bodies and colours");
        }
    }
    return MakeClientTemplate(std::move(healthConfig), content, config);
}

Prefab MakeClientTemplate(std::shared_ptr<HealthConfig> healthConfig, const GameContent& content,
                          const CharacterKitConfig& config) {
    // Held by a shared pointer that the prefab's function captures, so the meshes outlive this
    // call and copies of the prefab share them.
    auto kit = std::make_shared<Kit>();
    kit->materials =
        CharacterMaterials::Create(content.Texture("eye_normal"), content.Texture("lungs_healthy"));
    kit->palette = config.palette;
    for (const BodyShape& b : config.men)
        kit->men.push_back(GenerateCharacter(b));
    for (const BodyShape& b : config.women)
        kit->women.push_back(GenerateCharacter(b));
    // Copied out so that the function below does not hold a reference to content, which might be
    // gone when a client is built.
    const float moveSpeed = content.scene.clientMoveSpeed, rotateSpeed = content.scene.clientRotateSpeed;
    return Prefab{"Client", [healthConfig, kit, moveSpeed, rotateSpeed](GameObject& root) {
                      auto* client = root.AddComponent<Tollvane::Client>();
                      client->moveSpeed = moveSpeed;
                      client->rotateSpeed = rotateSpeed;
                      auto* health = root.AddComponent<Health>();
                      // Every client gets the same configuration object, so a change made to it is
                      // not private to one client.
                      health->healthConfig = healthConfig;
                      auto* photo = root.AddComponent<CharacterPhoto>();
                      // In front of the client (who faces +z), looking back at head and shoulders.
                      GameObject* cameraObject = Child(root, "PhotoCamera", {0, 1.5f, 1.2f});
                      cameraObject->transform()->SetLocalRotation(Quaternion::Euler(0, 180, 0));
                      auto* camera = cameraObject->AddComponent<Camera>();
                      camera->SetEnabled(false); // rendered only by TakePhoto
                      camera->fieldOfView = 36;
                      // Only the client: whatever stands between (the booth's roof and walls, the
                      // table, a gate) is nearer than this and left out of the picture.
                      camera->nearClipPlane = 0.8f;
                      photo->photoCamera = camera;
                      client->health = health;
                      client->characterPhoto = photo;
                      // Makers are added in the configuration's order, so an index into this list
                      // matches the same index in config.men, and likewise for the women.
                      for (const CharacterMeshes& m : kit->men)
                          client->malePrefabMakers.emplace_back(BuildModel(root, *kit, m));
                      for (const CharacterMeshes& m : kit->women)
                          client->femalePrefabMakers.emplace_back(BuildModel(root, *kit, m));
                  }};
}
