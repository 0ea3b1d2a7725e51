// Applying a drawn health to a client: which operation of the model each kind reaches, fever and
// low pulse values, and where today's kinds come from.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/DecalPainter.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "game/clients/Client.h"
#include "game/clients/ClientModel.h"
#include "game/clients/Health.h"
#include "game/clients/HealthConfig.h"
#include "game/economy/UpgradeConfig.h"
#include "game/economy/UpgradesManager.h"
#include "support/ClientFixture.h"

namespace {

using engine::Texture2D;

// Builds small symptom catalogues by hand, spawns clients that draw their health from them, and
// reads the result back. Bit flags choose which pictures a catalogue entry carries. The fixture
// packs the catalogue into a kit and a prefab, spawns the client and steps the world once. The
// tests then look at the drawn list, at the model's materials and at the queue of decal requests.
// Pictures are told apart by pointer, so a test must use the same set of them for building entries
// and for checking.
enum Look : unsigned { PLAIN = 0, NOSE = 1, EYE = 2, SKIN = 4, MOUTH = 8, DECAL = 16 };

// Each instance creates fresh textures, so a match with one of these pointers proves that the
// picture came from this test's catalogue and not from the client's own materials.
struct Pictures {
    std::shared_ptr<Texture2D> eye = Texture2D::Create(2, 2);
    std::shared_ptr<Texture2D> nose = Texture2D::Create(2, 2);
    std::shared_ptr<Texture2D> mouth = Texture2D::Create(2, 2);
    std::shared_ptr<Texture2D> decal = Texture2D::Create(2, 2);
    engine::Color tint{0.2f, 0.7f, 0.3f, 1};
};

// Pictures whose bit is missing stay at the config's defaults. For example, DECAL | SKIN is 20,
// which fills only the skin colour and the decal.
SymptomConfig Entry(const Pictures& pics, Symptom kind, bool safe, unsigned look) {
    SymptomConfig s;
    s.symptom = kind;
    s.name = SymptomName(kind);
    s.isSafe = safe;
    if (look & NOSE) s.nose = pics.nose;
    if (look & EYE) s.eye = pics.eye;
    if (look & SKIN) s.skinColor = pics.tint;
    if (look & MOUTH) s.mouth = pics.mouth;
    if (look & DECAL) s.decal = pics.decal;
    return s;
}

class HealthTest : public ::testing::Test {
protected:
    void SetUp() override { engine::PlayerPrefs::OpenInMemory(); }

    // Replaces the fixture's kit and prefab on every call but keeps the world, so clients of
    // earlier calls stay until a test destroys them. The step must come before the return, because
    // callers read the drawn health straight away.
    Tollvane::Client* Spawn(std::vector<SymptomConfig> catalogue, float infectChance,
                            std::vector<Symptom> available) {
        auto config = std::make_shared<HealthConfig>();
        config->infectChance = infectChance;
        config->symptoms = std::move(catalogue);
        kit = testsupport::MakeClientKit(config);
        // Captured by copy: the kit keeps this function after the call has returned, when a
        // reference to the parameter would dangle.
        kit->availableSymptoms = [available] { return available; };
        prefab = testsupport::MakeClientPrefab(kit);
        Tollvane::Client* c = testsupport::SpawnClient(world, prefab);
        world.Step(0.1f);
        return c;
    }

    // What became visible on the client's model, by the pictures of `pics`.
    std::set<std::string> Effects(Tollvane::Client* c, const Pictures& pics) const {
        std::set<std::string> out;
        ClientModel* m = c->activeCharacter->GetComponent<ClientModel>();
        // The eye picture is looked for in the head's second material, not among the decal
        // requests.
        if (m->headMeshRenderer->SharedMaterials()[1]->MainTexture() == pics.eye) out.insert("eye");
        // Requests still waiting in the queue are what is read here. Mouth and nose share the head
        // as target and differ by texture; the chest, legs and ultraviolet layers share one
        // texture and differ by target. Matching on this client's own objects also keeps out
        // requests made for other clients.
        for (const auto& r : engine::DecalPainter::Pending()) {
            GameObject* t = r.target.Get();
            if (t == m->headMeshRenderer->gameObject() && r.texture == pics.mouth) out.insert("mouth");
            if (t == m->headMeshRenderer->gameObject() && r.texture == pics.nose) out.insert("nose");
            if (t == m->chestMeshRenderer->gameObject() && r.texture == pics.decal) out.insert("skin");
            if (t == m->legsMeshRenderer->gameObject() && r.texture == pics.decal) out.insert("skinLegs");
            if (t == m->chestUltravioletMeshRenderer->gameObject() && r.texture == pics.decal)
                out.insert("uv");
            if (t == m->legsUltravioletMeshRenderer->gameObject() && r.texture == pics.decal)
                out.insert("uvLegs");
        }
        if (m->lungs->GetComponent<engine::Renderer>()->SharedMaterials().front()->MainTexture() ==
            pics.decal)
            out.insert("lungs");
        // The chest alone stands for the tint. The comparison is with the very colour that the
        // entry was given.
        if (m->chestMeshRenderer->SharedMaterials().front()->GetColor("_BaseColor") == pics.tint)
            out.insert("tint");
        return out;
    }

    using GameObject = engine::GameObject;
    engine::World world;
    // Kept after spawning so that a test can compare a client's records with the addresses in the
    // kit's config.
    std::shared_ptr<testsupport::ClientKit> kit;
    engine::Prefab prefab;
};

// The effects are the complete expected set: an extra effect fails the case just as a missing one
// does.
struct DispatchCase {
    const char* name;
    Symptom kind;
    unsigned look;
    std::set<std::string> effects;
};

// GoogleTest finds this overload by argument type and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const DispatchCase& c, std::ostream* os) {
    *os << c.name;
}

class HealthDispatchTest : public HealthTest, public ::testing::WithParamInterface<DispatchCase> {};

TEST_P(HealthDispatchTest, EachKindReachesExactlyTheFirstOperationThatApplies) {
    const DispatchCase& c = GetParam();
    Pictures pics;
    // The only dangerous kind of the day, so an infected client always shows it.
    Tollvane::Client* client = Spawn({Entry(pics, c.kind, false, c.look)}, 1.0f, {c.kind});
    // Checked first because the case with nothing to show expects an empty set, which a client
    // without any symptom would also give.
    ASSERT_EQ(client->health->symptomes->size(), 1u);
    EXPECT_EQ(Effects(client, pics), c.effects);
}

const unsigned ALL_LOOKS = NOSE | EYE | SKIN | MOUTH | DECAL;

// The first five rows pin the order eye, mouth, nose, decal, tint: each row leaves out the picture
// that won the row before. The ultraviolet and lungs rows add an eye picture to show that for
// those kinds the kind decides before the pictures do. The names become test name suffixes, so
// they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Kinds, HealthDispatchTest,
    ::testing::Values(
        DispatchCase{"EyeFirst", Symptom::red_eyes, ALL_LOOKS, {"eye"}},
        DispatchCase{"MouthBeforeNose", Symptom::blood_from_mouth, MOUTH | NOSE | DECAL | SKIN, {"mouth"}},
        DispatchCase{"NoseBeforeDecal", Symptom::pus_from_nose, NOSE | DECAL | SKIN, {"nose"}},
        DispatchCase{"DecalBeforeTint", Symptom::rash, DECAL | SKIN, {"skin", "skinLegs"}},
        DispatchCase{"TintLast", Symptom::green_skin, SKIN, {"tint"}},
        DispatchCase{"NothingToShow", Symptom::bite, PLAIN, {}},
        DispatchCase{
            "FluorodermisOnTheUltravioletLayer", Symptom::fluorodermis, DECAL | EYE, {"uv", "uvLegs"}},
        DispatchCase{"HemotoxinOnTheUltravioletLayer", Symptom::hemotoxinZ, DECAL, {"uv", "uvLegs"}},
        DispatchCase{"SmokerLungs", Symptom::smokerLungs, DECAL | EYE, {"lungs"}},
        DispatchCase{"InfectedLungs", Symptom::infectedLungs, DECAL, {"lungs"}},
        DispatchCase{"HighPulseTakesTheTexturePath", Symptom::high_pulse, EYE, {"eye"}}),
    [](const ::testing::TestParamInfo<DispatchCase>& p) { return std::string(p.param.name); });

// Both entries carry a decal on purpose: an empty effect set then shows that these kinds ignore a
// picture they do have. Temperature and pulse are checked independently, so a client with both
// kinds must read 50 and 35.
TEST_F(HealthTest, FeverIsFiftyDegreesLowPulseIsThirtyFiveAndNeitherKeepsTheDefaults) {
    Pictures pics;
    std::vector<SymptomConfig> catalogue = {Entry(pics, Symptom::fever, false, DECAL),
                                            Entry(pics, Symptom::low_pulse, false, DECAL)};
    const std::vector<Symptom> available = {Symptom::fever, Symptom::low_pulse};
    int fevers = 0, lowPulses = 0, neither = 0;
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        // Seeded before the spawn, since the health is drawn during it; the seed in a failure
        // message is enough to repeat that draw.
        engine::Random::InitState(seed);
        Tollvane::Client* c = Spawn(catalogue, 0.7f, available);
        // Refers to the client's own list, so neither it nor the lambda below may be used once the
        // client is destroyed at the end of the pass.
        const SymptomList& list = *c->health->symptomes;
        auto has = [&](Symptom s) {
            return std::any_of(list.begin(), list.end(),
                               [s](const SymptomConfig* e) { return e->symptom == s; });
        };
        const bool fever = has(Symptom::fever), low = has(Symptom::low_pulse);
        EXPECT_FLOAT_EQ(c->health->Temperature(), fever ? 50.0f : 36.6f) << "seed " << seed;
        EXPECT_EQ(c->health->Pulse(), low ? 35 : 80) << "seed " << seed;
        EXPECT_TRUE(Effects(c, pics).empty()) << "fever and low pulse paint nothing";
        fevers += fever;
        lowPulses += low;
        neither += !fever && !low;
        world.Destroy(c->gameObject());
        world.Step(0.1f);
    }
    // Without these three counts the test could pass with a branch never reached, for instance if
    // no seed had drawn a fever.
    EXPECT_GT(fevers, 0);
    EXPECT_GT(lowPulses, 0);
    EXPECT_GT(neither, 0);
}

// The kit gets no source of available kinds and the world no upgrades component, which is why the
// shared spawn helper is not used. Being infected does not depend on having a symptom to show: the
// list exists but is empty.
TEST_F(HealthTest, WithoutAnUpgradesModelNoKindExistsToday) {
    Pictures pics;
    auto config = std::make_shared<HealthConfig>();
    config->infectChance = 1;
    config->symptoms = {Entry(pics, Symptom::rash, false, DECAL),
                        Entry(pics, Symptom::freckles, true, DECAL)};
    kit = testsupport::MakeClientKit(config);
    prefab = testsupport::MakeClientPrefab(kit);
    Tollvane::Client* c = testsupport::SpawnClient(world, prefab);
    world.Step(0.1f);
    EXPECT_TRUE(c->health->IsInfected());
    EXPECT_TRUE(c->health->Symptomes()->empty());
}

TEST_F(HealthTest, TodaysKindsComeFromTheFirstUpgradesModelOfTheScene) {
    // Day 1: the rash entry's kinds exist, the day-2 entry's not yet, bought or not.
    auto entry = [](const char* name, int32_t day, Symptom kind) {
        auto u = std::make_shared<UpgradeConfig>();
        u->name = name;
        u->upgradeName = name;
        u->enhancesExisting = true;
        u->targetFeatureType = FeatureType::XRayVision;
        u->availableOnDay = day;
        u->cost = 100;
        u->unlockedSymptoms = {kind};
        return u;
    };
    // Created before the first client, so that it is already in the world when the clients look
    // for it.
    auto* upgrades = world.CreateGameObject("upgrades")->AddComponent<UpgradesManager>();
    upgrades->allUpgrades = {entry("RashDay", 1, Symptom::rash), entry("BiteDay", 2, Symptom::bite)};

    Pictures pics;
    auto config = std::make_shared<HealthConfig>();
    config->infectChance = 1;
    // The bite stands first, so a draw that ignored the day and took the first dangerous entry
    // would be caught.
    config->symptoms = {Entry(pics, Symptom::bite, false, DECAL), Entry(pics, Symptom::rash, false, DECAL)};
    kit = testsupport::MakeClientKit(config);
    prefab = testsupport::MakeClientPrefab(kit);
    // Repeated because the draw is random: a bite wrongly let in could be missed by a single
    // client.
    for (int i = 0; i < 5; ++i) {
        Tollvane::Client* c = testsupport::SpawnClient(world, prefab);
        world.Step(0.1f);
        EXPECT_EQ(c->health->upgradesManager.Get(), upgrades);
        ASSERT_EQ(c->health->symptomes->size(), 1u);
        EXPECT_EQ(c->health->symptomes->front()->symptom, Symptom::rash);
    }
}

// The lists are separate objects, but their elements point into the config's symptom vector. That
// vector must therefore not be resized while clients hold such lists.
TEST_F(HealthTest, EveryClientGetsItsOwnListOfTheSharedRecords) {
    Pictures pics;
    Tollvane::Client* a = Spawn({Entry(pics, Symptom::rash, false, DECAL)}, 1.0f, {Symptom::rash});
    Tollvane::Client* b = testsupport::SpawnClient(world, prefab);
    world.Step(0.1f);
    ASSERT_EQ(a->health->symptomes->size(), 1u);
    ASSERT_EQ(b->health->symptomes->size(), 1u);
    EXPECT_NE(a->health->symptomes, b->health->symptomes);
    EXPECT_EQ(a->health->symptomes->front(), &kit->healthConfig->symptoms[0]);
    EXPECT_EQ(b->health->symptomes->front(), &kit->healthConfig->symptoms[0]);
}

// Uses the component alone, with no client and no world step. The fever entry is in the catalogue
// but not among the available kinds, so exactly one symptom is left to draw.
TEST_F(HealthTest, InitWithoutAModelStillDrawsTheHealth) {
    Pictures pics;
    engine::GameObject* go = world.CreateGameObject("health");
    auto* h = go->AddComponent<Health>();
    h->healthConfig = std::make_shared<HealthConfig>();
    h->healthConfig->infectChance = 1;
    h->healthConfig->symptoms = {Entry(pics, Symptom::fever, false, PLAIN),
                                 Entry(pics, Symptom::rash, false, DECAL)};
    // Set before the init call, which does the drawing and needs both the config and this source.
    h->availableSymptomsSource = [] { return std::vector<Symptom>{Symptom::rash}; };
    h->Init(nullptr);
    EXPECT_TRUE(h->IsInfected());
    ASSERT_EQ(h->Symptomes()->size(), 1u);
    // Looks at the whole queue, not at one target, since there is no model here whose objects
    // could be compared.
    EXPECT_TRUE(engine::DecalPainter::Pending().empty());
}

} // namespace
