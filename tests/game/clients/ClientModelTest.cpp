// Making symptoms visible on a character model: the eye material, tints by copy, wound spots that are
// never reused and run out, the face spots, the lungs and the ultraviolet layers.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "game/characters/ModelMaker.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/DecalPainter.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "game/clients/Client.h"
#include "game/clients/ClientModel.h"
#include "game/clients/DecalDrawer.h"
#include "game/clients/SingleWoundDrawer.h"
#include "game/clients/WoundsDrawer.h"
#include "game/core/Events.h"
#include "game/core/GlobalEventManager.h"
#include "support/ClientFixture.h"

using engine::DecalPainter;
using engine::DecalRequest;
using engine::GameObject;
using engine::MaterialPtr;
using engine::Texture2D;
using engine::Vector3;

namespace {

// The checks compare textures by pointer, so size and content do not matter. Two calls with the
// same name still give two different textures.
std::shared_ptr<Texture2D> Tex(const char* name) {
    auto t = Texture2D::Create(4, 4);
    t->name = name;
    return t;
}

// Each test gets its own world, preferences held in memory, and a prefab built from one kit.
// Clients made from that prefab share the kit's materials, which is how the tests tell a copy from
// a change to the shared original. A test that alters the kit's spot counts must build the prefab
// again.
class ClientModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::PlayerPrefs::OpenInMemory();
        kit = testsupport::MakeClientKit();
        prefab = testsupport::MakeClientPrefab(kit);
    }
    // One step gives the client its first frame. A model switched on during it may get its own
    // first frame only in the next step, so the tests about subscriptions step once more.
    Tollvane::Client* Started() {
        Tollvane::Client* c = testsupport::SpawnClient(world, prefab);
        world.Step(0.1f);
        return c;
    }
    // Works only after the client has chosen its character, so it is called on the result of
    // Started(). Models that were not chosen are reached through malePrefabMakers instead.
    static ClientModel* ModelOf(Tollvane::Client* c) {
        return c->activeCharacter->GetComponent<ClientModel>();
    }

    // Pending paints whose target is `target`.
    static std::vector<DecalRequest> PaintsOn(GameObject* target) {
        // The painter keeps the requests for all targets in one list. Copying out the matches
        // keeps their order, which the face test relies on to tell nose marks from mouth marks.
        std::vector<DecalRequest> out;
        for (const DecalRequest& r : DecalPainter::Pending())
            if (r.target.Get() == target) out.push_back(r);
        return out;
    }

    engine::World world;
    std::shared_ptr<testsupport::ClientKit> kit;
    engine::Prefab prefab;
};

// ---- eyes ----

struct EyeCase {
    const char* name;
    std::vector<std::string> materials;
    int replaced; // index of the slot that gets the copy, -1 for none
};

// GoogleTest finds this by overload and prints the case's name on failure; without it the
// structure would be shown as raw bytes.
void PrintTo(const EyeCase& c, std::ostream* os) {
    *os << c.name;
}

// Adds only the parameter interface to the fixture. Deriving from TestWithParam as well would
// bring in a second ::testing::Test base.
class ChangeEyeTest : public ClientModelTest, public ::testing::WithParamInterface<EyeCase> {};

TEST_P(ChangeEyeTest, OnlyTheFirstMaterialNamingAnEyeInAnyCaseIsReplacedByACopy) {
    const EyeCase& c = GetParam();
    ClientModel* model = ModelOf(Started());
    std::vector<MaterialPtr> originals;
    for (const auto& n : c.materials)
        originals.push_back(engine::Material::Create(n));
    model->headMeshRenderer->SetSharedMaterials(originals);
    auto eye = Tex("yellow");

    model->ChangeEye(eye);

    const auto& now = model->headMeshRenderer->SharedMaterials();
    ASSERT_EQ(now.size(), originals.size());
    for (size_t i = 0; i < now.size(); ++i) {
        // The index is cast to int so that -1 matches no slot. In the case without an eye, each
        // slot must then still hold its original material.
        if (static_cast<int>(i) == c.replaced) {
            EXPECT_NE(now[i], originals[i]) << "slot " << i << " must be a new material";
            EXPECT_EQ(now[i]->name, originals[i]->name);
            EXPECT_EQ(now[i]->MainTexture(), eye);
            // The originals are made without a texture, so one appearing here would mean the copy
            // was skipped and the shared material written to.
            EXPECT_EQ(originals[i]->MainTexture(), nullptr) << "the shared material is untouched";
        } else {
            EXPECT_EQ(now[i], originals[i]) << "slot " << i;
        }
    }
}

// In MixedCaseInside, "HeadEyEball" contains "eye" once case is ignored, so slot 1 gets the copy.
// Slot 2, "eye2", matches too but keeps its material because the search ends at the first hit.
INSTANTIATE_TEST_SUITE_P(Names, ChangeEyeTest,
                         ::testing::Values(EyeCase{"SecondSlot", {"Skin", "Eyes_Mat", "Teeth"}, 1},
                                           EyeCase{"UpperCase", {"Skin", "LEFT_EYE"}, 1},
                                           EyeCase{"MixedCaseInside", {"Skin", "HeadEyEball", "eye2"}, 1},
                                           EyeCase{"FirstOfTwo", {"eye_l", "eye_r"}, 0},
                                           EyeCase{"NoEye", {"Skin", "Teeth"}, -1}),
                         [](const ::testing::TestParamInfo<EyeCase>& p) {
                             // The returned text becomes part of the test's name, so case names
                             // must be unique and made of letters and digits.
                             return std::string(p.param.name);
                         });

TEST_F(ClientModelTest, ChangeEyeWithoutHeadOrTextureWarnsAndChangesNothing) {
    ClientModel* model = ModelOf(Started());
    // A copy of the list, so it still shows the old state after the call.
    const auto before = model->headMeshRenderer->SharedMaterials();
    {
        // This capture ends with its block, before the second one begins. Both halves expect the
        // same warning, and the first must not satisfy the check of the second.
        engine::LogCapture log;
        model->ChangeEye(nullptr);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Renderer or texture missing."));
    }
    EXPECT_EQ(model->headMeshRenderer->SharedMaterials(), before);
    model->headMeshRenderer = nullptr;
    engine::LogCapture log;
    // The texture is valid this time, so the missing renderer alone has to trigger the warning.
    model->ChangeEye(Tex("eye"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Renderer or texture missing."));
}

// ---- tint ----

TEST_F(ClientModelTest, TintCopiesEveryBodyMaterialSoTwoClientsOfOneModelDiffer) {
    // The same model of two clients shares the kit's materials until tinted.
    Tollvane::Client* a = Started();
    Tollvane::Client* b = Started();
    // The first maker is used on both clients rather than the active character, because each
    // client may have chosen a different one. Index 0 gives the same model twice.
    ClientModel* ma = a->malePrefabMakers[0]->GetComponent<ClientModel>();
    ClientModel* mb = b->malePrefabMakers[0]->GetComponent<ClientModel>();
    const engine::Color red(1, 0, 0), green(0, 1, 0);

    ma->ChangeSkinColor(red);
    // The second model goes green, red, green, while the first stays red throughout. A tint
    // written to a material they share would show up as the wrong colour on the first.
    mb->ChangeSkinColor(green);
    mb->ChangeSkinColor(red);
    mb->ChangeSkinColor(green); // the later tint shows

    for (auto* pair : {ma, mb}) {
        const engine::Color want = pair == ma ? red : green;
        for (const auto& r : pair->bodyMeshRenderers)
            for (const MaterialPtr& m : r->SharedMaterials()) {
                EXPECT_EQ(m->GetColor("_BaseColor"), want) << m->name;
                // Comparing with each of the kit's materials shows that the body slots were
                // replaced, not just recoloured.
                EXPECT_NE(m, kit->skin);
                EXPECT_NE(m, kit->eyes);
                EXPECT_NE(m, kit->teeth);
                EXPECT_NE(m, kit->cloth);
            }
    }
    // The kit's materials have no such colour to begin with, so even a single write through to
    // them would be noticed.
    EXPECT_FALSE(kit->skin->HasColor("_BaseColor"));
    EXPECT_FALSE(kit->cloth->HasColor("_BaseColor"));
    // Renderers outside the body list keep the kit's material.
    EXPECT_EQ(ma->chestUltravioletMeshRenderer->SharedMaterials().front(), kit->ultraviolet);
}

// ---- wound spots ----

std::set<const GameObject*> SpotsOf(const std::vector<DecalRequest>& paints, const WoundsDrawer& drawer) {
    // Traces paints back to spots by exact position, which requires the spots to stand apart from
    // each other. The set merges repeats, so its size is the number of different spots used; a
    // paint that matches no spot lowers the count as well.
    std::set<const GameObject*> out;
    for (const auto& p : paints)
        for (const auto& spot : drawer.points)
            if (spot->transform()->Position() == p.position) out.insert(spot.Get());
    return out;
}

TEST_F(ClientModelTest, TwoSkinSymptomsTakeFourDifferentSpotsAndUltravioletSharesThePools) {
    ClientModel* model = ModelOf(Started());
    GameObject* chest = model->chestMeshRenderer->gameObject();
    GameObject* legs = model->legsMeshRenderer->gameObject();
    GameObject* chestUv = model->chestUltravioletMeshRenderer->gameObject();

    model->DrawSkinSymptom(Tex("rash"));
    model->DrawSkinSymptom(Tex("bite"));
    model->DrawSkinUltravioletSymptom(Tex("glow"));

    auto chestPaints = PaintsOn(chest);
    ASSERT_EQ(chestPaints.size(), 2u);
    ASSERT_EQ(PaintsOn(legs).size(), 2u);
    ASSERT_EQ(PaintsOn(chestUv).size(), 1u);
    // The ordinary and ultraviolet marks go to different renderers but take their spots from one
    // pool, so they are counted together: 2 + 1 marks need 3 spots.
    auto all = chestPaints;
    all.push_back(PaintsOn(chestUv)[0]);
    EXPECT_EQ(SpotsOf(all, *model->chestDrawer).size(), 3u) << "three chest marks on three spots";
    EXPECT_EQ(SpotsOf(PaintsOn(legs), *model->legsDrawer).size(), 2u);
    // The third chest mark, the ultraviolet one, used up the pool.
    EXPECT_TRUE(model->chestDrawer->freePoints.empty());
}

TEST_F(ClientModelTest, ARegionShowsAtMostAsManyMarksAsItHasSpots) {
    // The counts are read when the prefab is built, so changing them has no effect until the
    // prefab is made anew.
    kit->chestSpots = 3;
    kit->legsSpots = 1;
    prefab = testsupport::MakeClientPrefab(kit);
    ClientModel* model = ModelOf(Started());
    // Each call asks for a mark on the chest and one on the legs. Of six calls, three still find a
    // chest spot and one finds a leg spot; the rest are dropped.
    for (int i = 0; i < 6; ++i)
        model->DrawSkinSymptom(Tex("rash"));
    EXPECT_EQ(PaintsOn(model->chestMeshRenderer->gameObject()).size(), 3u);
    EXPECT_EQ(PaintsOn(model->legsMeshRenderer->gameObject()).size(), 1u);
    // Spent pools draw nothing more from the shared generator.
    engine::Random::InitState(11);
    model->DrawSkinSymptom(Tex("rash"));
    // With the same seed, this number equals the one drawn straight after seeding only if the call
    // in between took nothing from the generator. Had it taken one, every later random choice
    // would shift.
    const uint32_t after = engine::Random::NextU32();
    engine::Random::InitState(11);
    EXPECT_EQ(after, engine::Random::NextU32());
}

TEST_F(ClientModelTest, AWoundIsPaintedFromTheSpotWithItsFarClipPlusHalfAUnit) {
    ClientModel* model = ModelOf(Started());
    WoundsDrawer* drawer = model->chestDrawer.Get();
    // One spot only, so the choice is known.
    drawer->points.resize(1);
    drawer->pointsFarClips = {0.25f};
    GameObject* spot = drawer->points[0].Get();
    spot->transform()->SetPosition({0.1f, 1.2f, 0.3f});
    spot->transform()->SetRotation(engine::Quaternion::Euler(0, 180, 0));
    auto wound = Tex("wound");
    drawer->Draw(wound, model->chestMeshRenderer->gameObject());

    auto paints = PaintsOn(model->chestMeshRenderer->gameObject());
    ASSERT_EQ(paints.size(), 1u);
    const DecalRequest& p = paints[0];
    EXPECT_EQ(p.texture, wound);
    EXPECT_EQ(p.position, spot->transform()->Position());
    EXPECT_EQ(p.rotation, spot->transform()->Rotation());
    EXPECT_EQ(p.options.size, engine::Vector2(0.1f, 0.1f));
    EXPECT_FALSE(p.options.checkObstacles);
    // The spot's own far clip of 0.25 plus 0.5 gives 0.75.
    EXPECT_FLOAT_EQ(p.options.farClip, 0.75f);
    EXPECT_FLOAT_EQ(p.options.nearClip, 0.0f);
    EXPECT_TRUE(drawer->freePoints.empty());
    EXPECT_TRUE(drawer->freePointsFarClips.empty());
    EXPECT_EQ(drawer->points.size(), 1u) << "the designer's list is not used up";
}

TEST_F(ClientModelTest, FreeSpotsAndTheirClipsStayPairedAsSpotsAreTaken) {
    ClientModel* model = ModelOf(Started());
    WoundsDrawer* drawer = model->chestDrawer.Get();
    // The fixture's far clip of spot i is 0.1 × (i + 1).
    for (int i = 0; i < 3; ++i) {
        drawer->Draw(Tex("w"), model->chestMeshRenderer->gameObject());
        ASSERT_EQ(drawer->freePoints.size(), drawer->freePointsFarClips.size());
        for (size_t k = 0; k < drawer->freePoints.size(); ++k) {
            size_t original = 0;
            // Finds the spot's original index by identity, since its place among the free ones
            // shifts as others are taken. The search has no end check: it relies on each free spot
            // coming from the drawer's own list.
            while (drawer->points[original] != drawer->freePoints[k])
                ++original;
            // If spot 1 is taken first, spots 0 and 2 remain and their clips must be 0.1 and 0.3.
            // Removing a spot from one list but a different entry from the other would break the
            // pairs.
            EXPECT_FLOAT_EQ(drawer->freePointsFarClips[k], 0.1f * static_cast<float>(original + 1));
        }
    }
    for (const auto& p : PaintsOn(model->chestMeshRenderer->gameObject())) {
        size_t original = 0;
        while (drawer->points[original]->transform()->Position() != p.position)
            ++original;
        // The paint must carry its own spot's clip: spot 2, for example, gives 0.3 + 0.5 = 0.8.
        EXPECT_FLOAT_EQ(p.options.farClip, 0.1f * static_cast<float>(original + 1) + 0.5f);
    }
}

TEST_F(ClientModelTest, NewModelsStartWithFullPools) {
    ClientModel* first = ModelOf(Started());
    // Three draws empty the first model's chest pool. If the pools were shared between models, or
    // kept in the prefab, the second model would have nothing left to paint on.
    for (int i = 0; i < 3; ++i)
        first->DrawSkinSymptom(Tex("w"));
    Tollvane::Client* other = Started();
    ClientModel* second = other->malePrefabMakers[0]->GetComponent<ClientModel>();
    second->DrawSkinSymptom(Tex("w"));
    EXPECT_EQ(PaintsOn(second->chestMeshRenderer->gameObject()).size(), 1u);
}

// ---- face spots ----

TEST_F(ClientModelTest, NoseAndMouthMarksSitAtTheFacePositionOfTheModelAndRepeatThere) {
    Tollvane::Client* c = Started();
    // Goes through all the male models, not just the chosen one, so that each face index is
    // checked against its own position. Every model has its own head, hence exactly three paints
    // on each.
    for (auto& maker : c->malePrefabMakers) {
        ClientModel* model = maker->GetComponent<ClientModel>();
        GameObject* head = model->headMeshRenderer->gameObject();
        model->DrawNoseSymptom(Tex("pus"));
        model->DrawNoseSymptom(Tex("blood"));
        model->DrawMouthSymptom(Tex("mouth"));
        auto paints = PaintsOn(head);
        ASSERT_EQ(paints.size(), 3u);
        const auto index = static_cast<size_t>(model->modelIndex);
        EXPECT_EQ(model->noseDrawer->transform()->LocalPosition(), kit->nosePositions[index]);
        EXPECT_EQ(model->mouthDrawer->transform()->LocalPosition(), kit->mouthPositions[index]);
        // Unlike wounds, face marks use up no spot: the second nose mark lands exactly on the
        // first.
        EXPECT_EQ(paints[0].position, paints[1].position);
        EXPECT_EQ(paints[0].position, model->noseDrawer->transform()->Position());
        EXPECT_EQ(paints[2].position, model->mouthDrawer->transform()->Position());
        for (const auto& p : paints) {
            EXPECT_EQ(p.options.size, engine::Vector2(0.1f, 0.1f));
            EXPECT_FALSE(p.options.checkObstacles);
        }
    }
}

TEST_F(ClientModelTest, AFaceShapeWithoutAPositionPaintsNothing) {
    ClientModel* model = ModelOf(Started());
    // An index for which the kit has no position. The drawer must warn and give up before it
    // paints, rather than read past the end of the list.
    model->modelIndex = 7;
    engine::LogCapture log;
    model->DrawNoseSymptom(Tex("pus"));
    EXPECT_TRUE(PaintsOn(model->headMeshRenderer->gameObject()).empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no position for face 7"));
}

// ---- lungs ----

TEST_F(ClientModelTest, LungsShowTheDecalOnTheirOwnMaterial) {
    Tollvane::Client* a = Started();
    Tollvane::Client* b = Started();
    ClientModel* ma = a->malePrefabMakers[0]->GetComponent<ClientModel>();
    ClientModel* mb = b->malePrefabMakers[0]->GetComponent<ClientModel>();
    auto smoker = Tex("smoker");
    ma->DrawLungsSymptom(smoker);
    auto* ra = ma->lungs->GetComponent<engine::Renderer>();
    auto* rb = mb->lungs->GetComponent<engine::Renderer>();
    EXPECT_EQ(ra->SharedMaterials().front()->MainTexture(), smoker);
    // The second client's lungs still hold the kit's very own material, so the texture went onto a
    // copy made for the first client alone.
    EXPECT_EQ(rb->SharedMaterials().front(), kit->lungs);
    EXPECT_EQ(kit->lungs->MainTexture(), nullptr);
    EXPECT_FALSE(ma->lungs->ActiveSelf()) << "painting does not show the lungs";
}

// ---- stand-alone painter ----

TEST_F(ClientModelTest, TheDecalDrawerPaintsFromItsSpotEveryFiveSeconds) {
    GameObject* target = world.CreateGameObject("wall");
    GameObject* go = world.CreateGameObject("painter");
    go->transform()->SetPosition({1, 2, 3});
    auto* drawer = go->AddComponent<DecalDrawer>();
    drawer->target = target;
    drawer->decalTexture = Tex("splat");
    // A paint can stay pending over several frames and would then be seen more than once.
    // Collecting the ids counts each paint a single time.
    std::set<engine::DecalId> paints;
    for (int frame = 0; frame < 60; ++frame) { // 12 s of game time
        world.Step(0.2f);
        for (const DecalRequest& r : PaintsOn(target)) {
            paints.insert(r.id);
            EXPECT_EQ(r.position, Vector3(1, 2, 3));
            EXPECT_EQ(r.options.size, engine::Vector2(0.1f, 0.1f));
        }
    }
    // Paints come on the first frame and every five seconds after it; the fourth would be due
    // after 15.2 s, beyond the 12 s run.
    EXPECT_EQ(paints.size(), 3u); // at 0.2 s, just after 5.2 s and just after 10.2 s
}

// ---- ultraviolet ----

TEST_F(ClientModelTest, TheUltravioletEventReachesEveryClientModel) {
    std::vector<ClientModel*> models;
    for (int i = 0; i < 3; ++i)
        models.push_back(ModelOf(Started()));
    world.Step(0.1f); // the last model's first frame
    auto& uv = GlobalEventManager::Get().GetEvent<OnUltravioletEnabledEvent>();
    for (ClientModel* m : models) {
        // The ultraviolet layers must start hidden, otherwise the check after the event would
        // prove nothing.
        EXPECT_FALSE(m->chestUltravioletMeshRenderer->gameObject()->ActiveSelf());
        EXPECT_FALSE(m->legsUltravioletMeshRenderer->gameObject()->ActiveSelf());
    }
    // Publishing calls the subscribers at once, so the results can be checked without another
    // frame.
    uv.Publish(true);
    for (ClientModel* m : models) {
        EXPECT_TRUE(m->chestUltravioletMeshRenderer->gameObject()->ActiveSelf());
        EXPECT_TRUE(m->legsUltravioletMeshRenderer->gameObject()->ActiveSelf());
    }
    uv.Publish(false);
    for (ClientModel* m : models) {
        EXPECT_FALSE(m->chestUltravioletMeshRenderer->gameObject()->ActiveSelf());
        EXPECT_FALSE(m->legsUltravioletMeshRenderer->gameObject()->ActiveSelf());
    }
}

TEST_F(ClientModelTest, OnlyTheChosenModelListensAndADestroyedOneStopsListening) {
    auto& uv = GlobalEventManager::Get().GetEvent<OnUltravioletEnabledEvent>();
    // The event manager is global and may already have other subscribers, so the test compares
    // with this count instead of an absolute number.
    const size_t before = uv.Subscribers().size();
    Tollvane::Client* c = Started();
    // The chosen model subscribes in its own first frame, which may come one step after the
    // client's.
    world.Step(0.1f);
    EXPECT_EQ(uv.Subscribers().size(), before + 1) << "models left switched off never subscribe";
    world.Destroy(c->gameObject());
    // The destruction needs this step to be carried out; only then is the subscription expected to
    // be gone.
    world.Step(0.1f);
    EXPECT_EQ(uv.Subscribers().size(), before);
    // A subscription left behind would call into a destroyed model here.
    uv.Publish(true); // reaches nobody that is gone
}

} // namespace
