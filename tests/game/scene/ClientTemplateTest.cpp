// The game's client template built from the character kit: every model carries what the client and
// its symptom canvas need, its spots aim at the skin in the scene, a spawned client dresses one
// model and walks it, and content/characters.json is read strictly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/AnimationPlayer.h"
#include "engine/anim/Animator.h"
#include "game/characters/CharacterAnimations.h"
#include "game/characters/ModelMaker.h"
#include "engine/anim/SkinDeformer.h"
#include "engine/content/Json.h"
#include "engine/core/Engine.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/clients/Client.h"
#include "game/clients/ClientModel.h"
#include "game/clients/Health.h"
#include "game/clients/SingleWoundDrawer.h"
#include "game/clients/WoundPoint.h"
#include "game/clients/WoundsDrawer.h"
#include "game/scene/ClientTemplate.h"
#include "support/ClientFixture.h"

using namespace engine;
using namespace CharacterKit;

namespace {

// Builds client prefabs from the character kit, spawns them into a World and checks the models,
// their wound spots and the walk, then checks how the kit's configuration is read. The fixture's
// Template passes the default configuration explicitly, so its tests do not depend on
// characters.json. Makers gathers the male and female models of a client so that the same checks
// run over all of them, and RayHit measures how far a spot is from the skin it faces. The later
// tests need no fixture: they parse text directly or load a file from a folder.
class ClientTemplateTest : public ::testing::Test {
protected:
    World world;
    GameContent content;

    // The walking test depends on this starting point: it sends the client along z from 2 towards
    // 12.
    Tollvane::Client* Spawn(const Prefab& prefab) {
        return testsupport::SpawnClient(world, prefab, {1, 0, 2});
    }
    Prefab Template() {
        return MakeClientTemplate(std::make_shared<HealthConfig>(), content, CharacterKitConfig::Default());
    }
};

// Men come first, then women, in list order. The pointers are borrowed from the client's models
// and are valid only while those live.
std::vector<ModelMaker*> Makers(const Tollvane::Client& c) {
    std::vector<ModelMaker*> out;
    for (const auto* list : {&c.malePrefabMakers, &c.femalePrefabMakers})
        for (const auto& m : *list)
            out.push_back(m.Get());
    return out;
}

// Nearest hit of a world-space ray on a renderer's mesh.
std::optional<float> RayHit(const SkinnedMeshRenderer& r, Vector3 origin, Vector3 dir) {
    // The ray is moved into the mesh's space once, instead of moving every vertex into the world.
    // The direction is not normalized again, so a distance found here equals the world distance
    // when dir has length 1, even under a scaled transform. Only the renderer's transform is
    // applied, no bone pose.
    const Matrix4x4 toLocal = r.transform()->WorldToLocalMatrix();
    const Vector3 o = toLocal.MultiplyPoint3x4(origin), d = toLocal.MultiplyVector(dir);
    const Mesh& mesh = *r.sharedMesh;
    // Stays empty when no triangle is hit, which callers must check before reading a distance.
    std::optional<float> best;
    // Three indices make a triangle; the k + 2 bound also skips an empty mesh and an incomplete
    // last triple.
    for (size_t k = 0; k + 2 < mesh.indices.size(); k += 3) {
        const Vector3 &a = mesh.vertices[mesh.indices[k]], &b = mesh.vertices[mesh.indices[k + 1]],
                      &c = mesh.vertices[mesh.indices[k + 2]];
        // Möller–Trumbore intersection: u and v are the hit's weights along the edges e1 and e2,
        // and dist is its position along the ray.
        Vector3 e1 = b - a, e2 = c - a, p = Vector3::Cross(d, e2);
        float det = Vector3::Dot(e1, p);
        // A determinant near zero means the ray runs parallel to the triangle or the triangle has
        // no area, and the divisions below would blow up. Testing the absolute value keeps both
        // signs, so triangles count from either side.
        if (std::fabs(det) < 1e-12f) continue;
        Vector3 t = o - a;
        float u = Vector3::Dot(t, p) / det;
        Vector3 q = Vector3::Cross(t, e1);
        float v = Vector3::Dot(d, q) / det;
        float dist = Vector3::Dot(e2, q) / det;
        // The sum matters as well as each weight: u = 0.7 and v = 0.5 are each in range, but 1.2
        // lies beyond the third edge. Hits behind the origin have a negative dist and are dropped.
        if (u >= 0 && v >= 0 && u + v <= 1 && dist > 0 && (!best || dist < *best)) best = dist;
    }
    return best;
}

TEST_F(ClientTemplateTest, EveryModelCarriesWhatTheClientAndItsSymptomsNeed) {
    Tollvane::Client* client = Spawn(Template());
    ASSERT_TRUE(client);
    // These counts come from the kit's default configuration, so changing its bodies means
    // changing them here.
    ASSERT_EQ(client->malePrefabMakers.size(), 2u);
    ASSERT_EQ(client->femalePrefabMakers.size(), 2u);
    std::vector<int> faces;
    for (ModelMaker* maker : Makers(*client)) {
        ASSERT_TRUE(maker);
        GameObject* go = maker->gameObject();
        SCOPED_TRACE(go->name);
        EXPECT_FALSE(go->ActiveSelf()); // off until chosen
        ASSERT_TRUE(go->GetComponent<AnimationPlayer>());
        ASSERT_TRUE(go->GetComponent<AnimationPlayer>()->GetAnimator());
        auto* model = go->GetComponent<ClientModel>();
        ASSERT_TRUE(model);
        ASSERT_TRUE(model->headMeshRenderer && model->chestMeshRenderer && model->legsMeshRenderer &&
                    model->chestUltravioletMeshRenderer && model->legsUltravioletMeshRenderer &&
                    model->chestDrawer && model->legsDrawer && model->noseDrawer && model->mouthDrawer &&
                    model->lungs);
        faces.push_back(model->modelIndex);
        // This is the head's whole material list; the test only asks that at least one name
        // contains "eye", in any letter case.
        const auto& eyes = model->headMeshRenderer->SharedMaterials();
        EXPECT_TRUE(std::any_of(eyes.begin(), eyes.end(), [](const MaterialPtr& m) {
            std::string n = m->name;
            std::transform(n.begin(), n.end(), n.begin(),
                           [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
            return n.find("eye") != std::string::npos;
        }));
        // The ultraviolet skins and the lungs must start switched off, though they are present on
        // the model.
        EXPECT_FALSE(model->chestUltravioletMeshRenderer->gameObject()->ActiveSelf());
        EXPECT_FALSE(model->legsUltravioletMeshRenderer->gameObject()->ActiveSelf());
        EXPECT_FALSE(model->lungs->ActiveSelf());
        EXPECT_TRUE(model->lungs->GetComponent<MeshRenderer>());
        EXPECT_GE(model->bodyMeshRenderers.size(), 5u);
        // Each drawer's positions are looked up by modelIndex, so the list must be longer than the
        // index: index 3 needs at least four entries.
        for (const auto* drawer : {model->noseDrawer.Get(), model->mouthDrawer.Get()})
            EXPECT_GT(drawer->positions.size(), static_cast<size_t>(model->modelIndex));
    }
    // Each model has a face shape of its own.
    std::sort(faces.begin(), faces.end());
    // std::unique finds only neighbouring duplicates, hence the sort before it; it returns the end
    // when no index repeats.
    EXPECT_EQ(std::unique(faces.begin(), faces.end()), faces.end());
}

TEST_F(ClientTemplateTest, WoundSpotsInTheSceneAimAtTheSkinOfTheirRegion) {
    Tollvane::Client* client = Spawn(Template());
    for (ModelMaker* maker : Makers(*client)) {
        auto* model = maker->gameObject()->GetComponent<ClientModel>();
        SCOPED_TRACE(maker->gameObject()->name);
        struct Region {
            WoundsDrawer* drawer;
            SkinnedMeshRenderer* skin;
        };
        // Each drawer is paired with its own region's skin, so a chest spot that points at the
        // legs counts as a miss.
        for (const Region& r : {Region{model->chestDrawer.Get(), model->chestMeshRenderer.Get()},
                                Region{model->legsDrawer.Get(), model->legsMeshRenderer.Get()}}) {
            ASSERT_GE(r.drawer->points.size(), 3u);
            // The two lists are parallel and read with the same index below, so they must be
            // equally long before the loop starts.
            ASSERT_EQ(r.drawer->points.size(), r.drawer->pointsFarClips.size());
            for (size_t i = 0; i < r.drawer->points.size(); ++i) {
                GameObject* spot = r.drawer->points[i].Get();
                ASSERT_TRUE(spot && spot->GetComponent<WoundPoint>());
                auto hit = RayHit(*r.skin, spot->transform()->Position(), spot->transform()->Forward());
                ASSERT_TRUE(hit.has_value()) << spot->name;
                // The skin is within the spot's own depth, well before the far plane the drawer uses.
                EXPECT_LT(*hit, r.drawer->pointsFarClips[i]);
                // The lower bound keeps the spot off the surface: a hit at 0.01 would fail.
                EXPECT_GT(*hit, 0.02f);
            }
        }
        // The nose spot, moved to this face's position, looks at the face under the head.
        SingleWoundDrawer* nose = model->noseDrawer.Get();
        // The nose position depends on the face shape, so it has to be set before the ray is cast;
        // otherwise the ray would start from wherever the spot was left.
        nose->transform()->SetLocalPosition(nose->positions[static_cast<size_t>(model->modelIndex)]);
        auto* face = model->headMeshRenderer->transform()
                         ->Find("Face")
                         ->gameObject()
                         ->GetComponent<SkinnedMeshRenderer>();
        ASSERT_TRUE(face);
        auto hit = RayHit(*face, nose->transform()->Position(), nose->transform()->Forward());
        ASSERT_TRUE(hit.has_value());
        EXPECT_LT(*hit, 0.06f);
    }
}

TEST_F(ClientTemplateTest, ASpawnedClientDressesOneModelAndWalksIt) {
    Tollvane::Client* client = Spawn(Template());
    // The step must come before activeCharacter is read, because the model is chosen during the
    // first frame.
    world.Step(0.1f); // first frame: number, look, health
    GameObject* chosen = client->activeCharacter.Get();
    ASSERT_TRUE(chosen);
    int active = 0;
    for (ModelMaker* maker : Makers(*client))
        active += maker->gameObject()->ActiveSelf();
    EXPECT_EQ(active, 1);
    EXPECT_TRUE(chosen->ActiveSelf());
    auto* animator = chosen->GetComponent<Animator>();
    ASSERT_TRUE(animator);
    client->MoveTo(std::vector<Vector3>{{1, 0, 12}}, nullptr);
    EXPECT_TRUE(animator->Enabled());
    EXPECT_EQ(animator->CurrentState(), client->walkAnimation);
    // The hip swings to and fro, so the widest angle is kept over all frames; a single frame might
    // catch the leg near its rest position.
    float widest = 0;
    // Sixty steps of 1/60 make one second of walking, enough for the leg to swing and the client
    // to advance.
    for (int f = 0; f < 60; ++f) {
        world.Step(1.0f / 60);
        Transform* hip = chosen->transform()->Find("Pelvis/HipL");
        ASSERT_TRUE(hip);
        widest = std::max(widest, Quaternion::Angle(Quaternion::Identity(), hip->LocalRotation()));
    }
    EXPECT_GT(widest, 10.0f);
    // From z = 2 this asks for more than half a unit of progress, so swinging the legs on the spot
    // is not enough.
    EXPECT_GT(client->transform()->Position().z, 2.5f);
}

// The second argument is the name that error messages quote; the fault test looks for it in each
// message.
CharacterKitConfig Parse(const std::string& text) {
    return ParseCharacterKitConfig(text, "characters.json");
}

TEST(CharacterKitConfig, ReadsBodiesAndColoursAndKeepsTheRestDefault) {
    CharacterKitConfig c = Parse(R"({"men": [{"name": "Tall", "height": 1.9, "build": 1.2, "face": 3}],
                                     "skinTones": ["#ffe0c0", "#604030"],
                                     "clothes": [{"top": "#ff0000", "bottom": "#00ff00", "accent": "#0000ff", "shoes": "#000000"}],
                                     "elderly": {"skinBlend": 0.5}})");
    ASSERT_EQ(c.men.size(), 1u);
    EXPECT_EQ(c.men[0].name, "Tall");
    EXPECT_FLOAT_EQ(c.men[0].height, 1.9f);
    EXPECT_EQ(c.men[0].face, 3);
    EXPECT_FALSE(c.men[0].female);
    // The text has no "women" key, so that list must keep the kit's own entries.
    EXPECT_EQ(c.women.size(), CharacterKitConfig::Default().women.size());
    EXPECT_EQ(c.palette.skinTones.size(), 2u);
    // The count is 2 although the text lists a single outfit, so it is not simply the number of
    // clothes entries.
    EXPECT_EQ(c.palette.SetCount(), 2u);
    EXPECT_EQ(c.palette.hairColors.size(), CharacterPalette::Default().hairColors.size());
    EXPECT_FLOAT_EQ(c.palette.elderlySkinBlend, 0.5f);
}

TEST(CharacterKitConfig, FaultsNameTheFileAndThePlace) {
    // The second field is what the message must contain: a path with zero-based indices for a bad
    // value, the key itself for an unknown one, or the line for broken JSON. The misspelt "heigth"
    // is intended, since the correct spelling would make that text valid.
    struct Case {
        const char* text;
        const char* where;
    };
    for (const Case& c :
         {Case{R"({"men": [{"face": 7}]})", "/men/0/face"},
          Case{R"({"women": [{"height": 3.5}]})", "/women/0/height"}, Case{R"({"men": []})", "/men"},
          Case{R"({"skinTones": ["pink"]})", "/skinTones/0"},
          Case{R"({"clothes": [{"top": "#ffffff"}]})", "/clothes/0"},
          Case{R"({"hairColour": []})", "hairColour"},
          Case{R"({"men": [{"name": "A", "heigth": 1.8}]})", "heigth"}, Case{R"({"men": [)", "line 1"}}) {
        SCOPED_TRACE(c.text);
        try {
            Parse(c.text);
            // Reached only when Parse returns normally, which means the faulty text was taken.
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("characters.json"), std::string::npos) << what;
            EXPECT_NE(what.find(c.where), std::string::npos) << what;
        }
    }
}

TEST(CharacterKitConfig, ABadFileInTheContentFolderIsReportedAndTheKitsOwnLooksAreUsed) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tollvane-kit-test";
    // A folder that already exists is accepted, and opening the stream replaces an old file, so
    // leftovers do not disturb the test.
    std::filesystem::create_directories(folder);
    { std::ofstream(folder / "characters.json") << R"({"men": [{"face": 9}]})"; }
    GameContent content;
    content.folder = folder;
    // The capture has to exist before the template is made, because the error is logged during
    // that call.
    LogCapture log;
    // With no configuration argument the file is looked up in content.folder. Face 9 is refused,
    // yet the call still returns a usable prefab.
    Prefab prefab = MakeClientTemplate(std::make_shared<HealthConfig>(), content);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "characters.json"));
    World world;
    Tollvane::Client* client = testsupport::SpawnClient(world, prefab);
    ASSERT_TRUE(client);
    // The bad file lists one man and the defaults have two, so the count shows that the defaults
    // replaced the file's list.
    EXPECT_EQ(client->malePrefabMakers.size(), CharacterKitConfig::Default().men.size());
    // A good file is taken as it is.
    { std::ofstream(folder / "characters.json") << R"({"men": [{"name": "Only", "face": 1}]})"; }
    // Making a second template from the same content must read the rewritten file afresh, not
    // reuse the earlier outcome.
    Tollvane::Client* other =
        testsupport::SpawnClient(world, MakeClientTemplate(std::make_shared<HealthConfig>(), content));
    ASSERT_EQ(other->malePrefabMakers.size(), 1u);
    EXPECT_EQ(other->malePrefabMakers[0]->gameObject()->name, "Only");
    std::filesystem::remove_all(folder);
}

TEST(CharacterKitConfig, TheShippedFileLoads) {
    const std::filesystem::path file =
        std::filesystem::path(TOLLVANE_SOURCE_DIR) / "content" / "characters.json";
    ASSERT_TRUE(std::filesystem::exists(file));
    // Loaded directly, because MakeClientTemplate would fall back to the default looks and a
    // faulty shipped file would still yield a working client.
    CharacterKitConfig c = LoadCharacterKitConfig(file);
    EXPECT_GE(c.men.size(), 2u);
    EXPECT_GE(c.women.size(), 2u);
    // Valid faces run from 0 to FACE_SHAPES - 1, for men and women alike.
    for (const auto* list : {&c.men, &c.women})
        for (const BodyShape& b : *list)
            EXPECT_TRUE(b.face >= 0 && b.face < FACE_SHAPES);
}

} // namespace
