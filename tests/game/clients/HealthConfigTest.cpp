// The random draw of a client's health: which draws happen in which order, the exclusion of harmless
// signs that would look like a dangerous one already shown, and the limits of each list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/render/Texture2D.h"
#include "game/clients/HealthConfig.h"

using engine::Random;

namespace {

// The tests look at whether a picture is present, not at what it shows, so one pixel is enough.
std::shared_ptr<engine::Texture2D> Tex() {
    return engine::Texture2D::Create(1, 1);
}

// Each look has a bit of its own, so looks can be combined: NOSE | EYE is 3 and gives an entry
// both pictures.
enum Look : unsigned { PLAIN = 0, NOSE = 1, EYE = 2, SKIN = 4, MOUTH = 8, DECAL = 16 };

// Builds one catalogue record. The look bits decide which pictures it gets; a skin look is a
// colour instead of a texture. With PLAIN the entry has nothing visible.
SymptomConfig Entry(Symptom kind, const std::string& name, bool safe, unsigned look = PLAIN,
                    bool canUse = true) {
    SymptomConfig s;
    s.symptom = kind;
    s.name = name;
    s.isSafe = safe;
    s.canUse = canUse;
    if (look & NOSE) s.nose = Tex();
    if (look & EYE) s.eye = Tex();
    if (look & SKIN) s.skinColor = {0.5f, 0.2f, 0.1f, 1};
    if (look & MOUTH) s.mouth = Tex();
    if (look & DECAL) s.decal = Tex();
    return s;
}

// Turns a result into names so that it can be compared with a replay. A null pointer becomes
// "<null>", so a bad entry shows as a mismatch instead of crashing the test.
std::vector<std::string> Names(const SymptomList& list) {
    std::vector<std::string> out;
    for (const SymptomConfig* s : list)
        out.push_back(s ? s->name : "<null>");
    return out;
}

bool Has(const std::vector<std::string>& names, const std::string& n) {
    return std::find(names.begin(), names.end(), n) != names.end();
}

// Lists the kinds in catalogue order, including those of entries that cannot be used, so using the
// result as today's kinds leaves it to Generate to drop the unusable ones.
std::vector<Symptom> KindsOf(const HealthConfig& c) {
    std::vector<Symptom> out;
    for (const auto& s : c.symptoms)
        out.push_back(s.symptom);
    return out;
}

// Replays draws on the shared generator the way the case says Generate makes them, collecting the
// names that those draws select. "Take" is one uniform index into a list, entry moved to the result.
struct Replay {
    std::vector<std::string> result;
    // The list must not be empty. Erasing keeps the order of the rest, which matters because the
    // next index is drawn over the shortened list: taking 1 from Rash, Bite, Green leaves Rash at
    // 0 and Green at 1.
    void Take(std::vector<std::string>& from) {
        int i = Random::Range(0, static_cast<int>(from.size()));
        result.push_back(from[static_cast<size_t>(i)]);
        from.erase(from.begin() + i);
    }
    // Ends early when the list runs out, and then makes no further draw. Drawing on an empty list
    // would put the replay out of step with Generate.
    void TakeUpTo(int count, std::vector<std::string>& from) {
        for (int i = 0; i < count && !from.empty(); ++i)
            Take(from);
    }
};

// One setup of chance, catalogue and today's kinds, together with a function that repeats the
// expected draws by hand and collects the names they select.
struct DrawCase {
    const char* name;
    float infectChance;
    std::vector<SymptomConfig> catalogue;
    std::vector<Symptom> available; // empty: every kind of the catalogue
    bool expectInfected;
    std::function<void(Replay&)> draws; // the draws after r
};

void PrintTo(const DrawCase& c, std::ostream* os) {
    *os << c.name;
}

class GenerateDrawOrder : public ::testing::TestWithParam<DrawCase> {};

// Each seed is used twice, once for Generate and once for the replay. Equal names show that the
// indexes were drawn in the same order over the same lists. The extra number drawn after each run
// shows that neither made more draws than the other.
TEST_P(GenerateDrawOrder, SelectsWhatTheDocumentedDrawsSelectAndDrawsNothingMore) {
    const DrawCase& c = GetParam();
    HealthConfig config;
    config.infectChance = c.infectChance;
    config.symptoms = c.catalogue;
    std::vector<Symptom> available = c.available.empty() ? KindsOf(config) : c.available;

    for (uint64_t seed = 1; seed <= 300; ++seed) {
        Random::InitState(seed);
        auto [infected, list] = config.Generate(available);
        const uint32_t nextAfterGenerate = Random::NextU32();

        Random::InitState(seed);
        // This draw is made even when the chance is 0 or 1 and the outcome is certain, so leaving
        // it out would shift all the draws that follow.
        Random::Value(); // r
        Replay replay;
        c.draws(replay);
        const uint32_t nextAfterReplay = Random::NextU32();

        ASSERT_EQ(infected, c.expectInfected) << "seed " << seed;
        ASSERT_EQ(Names(list), replay.result) << "seed " << seed;
        ASSERT_EQ(nextAfterGenerate, nextAfterReplay) << "a different number of draws, seed " << seed;
    }
}

// Four dangerous and three harmless entries, mixed so that splitting them has to keep their order;
// the lists in the replays follow it. They have only decals, which bar nothing, so exclusions do
// not disturb the draw order cases.
const std::vector<SymptomConfig> MIXED = {
    Entry(Symptom::rash, "Rash", false, DECAL),         Entry(Symptom::scratches, "Scratches", true, DECAL),
    Entry(Symptom::bite, "Bite", false, DECAL),         Entry(Symptom::freckles, "Freckles", true, DECAL),
    Entry(Symptom::necrosis, "Necrosis", false, DECAL), Entry(Symptom::bruise, "Bruise", true, DECAL),
    Entry(Symptom::green_skin, "Green", false, DECAL),
};

INSTANTIATE_TEST_SUITE_P(
    Cases, GenerateDrawOrder,
    ::testing::Values(
        DrawCase{"Healthy_NThenOneIndexPerPick",
                 0.0f,
                 MIXED,
                 {},
                 false,
                 [](Replay& r) {
                     // A healthy client gets 0 to 2 signs. With n = 2 there are two more draws,
                     // the first over three names and the second over the two that are left.
                     int n = Random::Range(0, 3);
                     std::vector<std::string> safe = {"Scratches", "Freckles", "Bruise"};
                     r.TakeUpTo(n, safe);
                 }},
        DrawCase{"Healthy_StopsWhenTheSafeListRunsOut",
                 0.0f,
                 {Entry(Symptom::rash, "Rash", false), Entry(Symptom::freckles, "Freckles", true)},
                 {},
                 false,
                 [](Replay& r) {
                     // With n = 2 the first pick takes Freckles and empties the list, so there is
                     // no second index draw. Rash is dangerous and is not offered to a healthy
                     // client.
                     int n = Random::Range(0, 3);
                     std::vector<std::string> safe = {"Freckles"};
                     r.TakeUpTo(n, safe);
                 }},
        DrawCase{"Infected_NoFever_AThenPicksThenNThenPicks",
                 1.0f,
                 MIXED,
                 {},
                 true,
                 [](Replay& r) {
                     // The number of dangerous signs is 1 to 3. Neither fever nor low pulse is in
                     // this catalogue, so the draw that chooses between them is left out
                     // altogether.
                     int a = Random::Range(1, 4);
                     std::vector<std::string> dangerous = {"Rash", "Bite", "Necrosis", "Green"};
                     r.TakeUpTo(a, dangerous);
                     // The bound keeps the total at four or less: after a = 1 up to three harmless
                     // signs may follow, after a = 3 at most one.
                     int n = Random::Range(0, 5 - a);
                     std::vector<std::string> safe = {"Scratches", "Freckles", "Bruise"};
                     r.TakeUpTo(n, safe);
                 }},
        DrawCase{"Infected_FeverAndLowPulse_DComesBeforeThePicks",
                 1.0f,
                 {Entry(Symptom::rash, "Rash", false, DECAL), Entry(Symptom::fever, "Fever", false),
                  Entry(Symptom::low_pulse, "LowPulse", false), Entry(Symptom::bite, "Bite", false, DECAL),
                  Entry(Symptom::freckles, "Freckles", true, DECAL)},
                 {},
                 true,
                 [](Replay& r) {
                     int a = Random::Range(1, 4);
                     // With fever or low pulse available there is one more draw: 0 takes neither,
                     // 1 takes Fever, 2 takes LowPulse. It comes after a and before the first
                     // index, so moving it would change each later pick.
                     int d = Random::Range(0, 3);
                     std::vector<std::string> dangerous = {"Rash", "Fever", "LowPulse", "Bite"};
                     int count = a;
                     // The chosen sign goes first, leaves the list so that it cannot be drawn
                     // twice, and uses one of the a places. With a = 3 and d = 2 the result is
                     // LowPulse and two more picks; with a = 1 it is the chosen sign alone. With d
                     // = 0 both stay in the list for ordinary picks.
                     if (d != 0) {
                         const std::string kind = d == 1 ? "Fever" : "LowPulse";
                         r.result.push_back(kind);
                         dangerous.erase(std::find(dangerous.begin(), dangerous.end(), kind));
                         count = a - 1;
                     }
                     r.TakeUpTo(count, dangerous);
                     int n = Random::Range(0, 5 - a); // a of the first draw, not the reduced count
                     std::vector<std::string> safe = {"Freckles"};
                     r.TakeUpTo(n, safe);
                 }},
        DrawCase{"Infected_OnlyLowPulseAvailable_FeverChoiceFindsNothingButUsesTheSlot",
                 1.0f,
                 {Entry(Symptom::fever, "Fever", false), Entry(Symptom::low_pulse, "LowPulse", false),
                  Entry(Symptom::rash, "Rash", false, DECAL), Entry(Symptom::bite, "Bite", false, DECAL),
                  Entry(Symptom::necrosis, "Necrosis", false, DECAL),
                  Entry(Symptom::freckles, "Freckles", true, DECAL)},
                 {Symptom::low_pulse, Symptom::rash, Symptom::bite, Symptom::necrosis, Symptom::freckles},
                 true,
                 [](Replay& r) {
                     int a = Random::Range(1, 4);
                     // Low pulse alone is enough to cause this draw, and it still has three
                     // outcomes, although fever is not among today's kinds.
                     int d = Random::Range(0, 3);
                     std::vector<std::string> dangerous = {"LowPulse", "Rash", "Bite", "Necrosis"};
                     int count = a;
                     if (d == 2) {
                         r.result.push_back("LowPulse");
                         dangerous.erase(dangerous.begin());
                     }
                     // A choice of 1 finds no fever but still costs a place. With a = 1 and d = 1
                     // an infected client therefore has no dangerous sign at all, and with a = 3
                     // it has two.
                     if (d != 0) count = a - 1;
                     r.TakeUpTo(count, dangerous);
                     int n = Random::Range(0, 5 - a);
                     std::vector<std::string> safe = {"Freckles"};
                     r.TakeUpTo(n, safe);
                 }},
        DrawCase{"Infected_NothingDangerousToday_NoPicksButStillNAndSafePicks",
                 1.0f,
                 MIXED,
                 {Symptom::scratches, Symptom::freckles},
                 true,
                 [](Replay& r) {
                     // The count is drawn before it matters whether there is anything to pick. It
                     // selects nothing here, but it still sets the bound for n: a = 2 allows 0 to
                     // 2 harmless signs.
                     int a = Random::Range(1, 4);
                     int n = Random::Range(0, 5 - a);
                     std::vector<std::string> safe = {"Scratches", "Freckles"};
                     r.TakeUpTo(n, safe);
                 }}),
    [](const ::testing::TestParamInfo<DrawCase>& p) { return std::string(p.param.name); });

// The ends of the range have to be exact. At chance 0 even a drawn r of 0 must stay healthy, which
// a comparison with "less than or equal" would break.
TEST(HealthConfigGenerate, InfectChanceZeroGivesOnlyHealthyAndOneOnlyInfected) {
    HealthConfig config;
    config.symptoms = MIXED;
    const auto available = KindsOf(config);
    for (float chance : {0.0f, 1.0f}) {
        config.infectChance = chance;
        Random::InitState(7);
        for (int i = 0; i < 500; ++i)
            ASSERT_EQ(config.Generate(available).first, chance == 1.0f);
    }
}

TEST(HealthConfigGenerate, InfectedWhenRIsStrictlyBelowTheChance) {
    HealthConfig config;
    // The seed is replayed to learn r, and then the chance is set to exactly that value and to the
    // next larger float. These neighbouring values pin down the strict comparison. The empty
    // catalogue also shows that Generate copes with having nothing to pick.
    for (uint64_t seed = 1; seed <= 50; ++seed) {
        Random::InitState(seed);
        const float r = Random::Value();
        Random::InitState(seed);
        config.infectChance = r; // r == chance: not infected
        EXPECT_FALSE(config.Generate({}).first);
        Random::InitState(seed);
        config.infectChance = std::nextafter(r, 2.0f);
        EXPECT_TRUE(config.Generate({}).first);
    }
}

// A catalogue with one dangerous entry of the given look (always picked when it is the only one) and
// one harmless entry of every look.
struct ExclusionCase {
    // The looks of the dangerous entry, possibly several combined, and the harmless names that
    // must not appear beside it.
    const char* name;
    unsigned dangerousLook;
    std::set<std::string> barred;
};

void PrintTo(const ExclusionCase& c, std::ostream* os) {
    *os << c.name;
}

class GenerateExclusions : public ::testing::TestWithParam<ExclusionCase> {};

// The single dangerous entry is picked each time, since at least one is drawn and there is no
// fever or low pulse to take its place. The test then checks both directions: barred names must
// not turn up for any seed, and the others must turn up at least once.
TEST_P(GenerateExclusions, ADangerousSignBarsOnlyHarmlessEntriesOfItsFirstLook) {
    const ExclusionCase& c = GetParam();
    HealthConfig config;
    config.infectChance = 1;
    config.symptoms = {Entry(Symptom::rash, "Danger", false, c.dangerousLook),
                       Entry(Symptom::nosebleed, "SafeNose", true, NOSE),
                       Entry(Symptom::conjunctivitis, "SafeEye", true, EYE),
                       Entry(Symptom::pale_skin, "SafeSkin", true, SKIN),
                       Entry(Symptom::scratches, "SafeDecal", true, DECAL)};
    const auto available = KindsOf(config);
    std::set<std::string> seen;
    for (uint64_t seed = 1; seed <= 400; ++seed) {
        Random::InitState(seed);
        auto names = Names(config.Generate(available).second);
        ASSERT_TRUE(Has(names, "Danger"));
        for (const auto& n : names) {
            ASSERT_EQ(c.barred.count(n), 0u) << n << " shown beside the dangerous entry, seed " << seed;
            seen.insert(n);
        }
    }
    // Without this check an exclusion that removed too much, or a Generate that returned no
    // harmless signs, would pass unnoticed.
    for (const char* n : {"SafeNose", "SafeEye", "SafeSkin", "SafeDecal"})
        if (!c.barred.count(n)) {
            EXPECT_TRUE(seen.count(n)) << n << " never appeared";
        }
}

// The combined cases fix the order of precedence, nose before eye before skin. An entry with NOSE
// | EYE bars SafeNose but leaves SafeEye possible, so the looks are not added up.
INSTANTIATE_TEST_SUITE_P(Looks, GenerateExclusions,
                         ::testing::Values(ExclusionCase{"Nose", NOSE, {"SafeNose"}},
                                           ExclusionCase{"Eye", EYE, {"SafeEye"}},
                                           ExclusionCase{"Skin", SKIN, {"SafeSkin"}},
                                           ExclusionCase{"NoseAndEye_NoseWins", NOSE | EYE, {"SafeNose"}},
                                           ExclusionCase{"EyeAndSkin_EyeWins", EYE | SKIN, {"SafeEye"}},
                                           ExclusionCase{"MouthBarsNothing", MOUTH, {}},
                                           ExclusionCase{"DecalBarsNothing", DECAL, {}}),
                         [](const ::testing::TestParamInfo<ExclusionCase>& p) {
                             return std::string(p.param.name);
                         });

TEST(HealthConfigGenerate, TheFeverSlotEntrySetsNoExclusionFlag) {
    // Fever is the only dangerous kind and carries a nose picture: taken through the fever slot it
    // must not bar the harmless nose entry.
    HealthConfig config;
    config.infectChance = 1;
    config.symptoms = {Entry(Symptom::fever, "Fever", false, NOSE),
                       Entry(Symptom::nosebleed, "SafeNose", true, NOSE)};
    const auto available = KindsOf(config);
    bool feverWithSafeNose = false;
    // One seed that shows both names is enough, because an exclusion set by the fever slot would
    // make the pair impossible on that path. The search stops at the first hit.
    for (uint64_t seed = 1; seed <= 400 && !feverWithSafeNose; ++seed) {
        Random::InitState(seed);
        auto names = Names(config.Generate(available).second);
        feverWithSafeNose = Has(names, "Fever") && Has(names, "SafeNose");
    }
    EXPECT_TRUE(feverWithSafeNose);
}

// Exclusion works from dangerous signs towards harmless ones, not among the dangerous themselves.
// The catalogue has no harmless entry, so two names in a result can only be Red and Yellow.
TEST(HealthConfigGenerate, TwoDangerousEntriesMayBothCarryEyeTextures) {
    HealthConfig config;
    config.infectChance = 1;
    config.symptoms = {Entry(Symptom::red_eyes, "Red", false, EYE),
                       Entry(Symptom::yellow_eyes, "Yellow", false, EYE)};
    const auto available = KindsOf(config);
    bool both = false;
    for (uint64_t seed = 1; seed <= 200 && !both; ++seed) {
        Random::InitState(seed);
        auto names = Names(config.Generate(available).second);
        both = names.size() == 2;
    }
    EXPECT_TRUE(both);
}

TEST(HealthConfigGenerate, HealthyNeverDangerousUnusableNeverAndAtMostFourOrTwo) {
    HealthConfig config;
    config.infectChance = 0.5f;
    config.symptoms = MIXED;
    // Both unusable entries are also listed among today's kinds, so it is their canUse mark alone
    // that has to keep them out. Adding Fever brings the draw for the fever slot into the mix.
    config.symptoms.push_back(Entry(Symptom::pale_skin, "UnusableSafe", true, SKIN, false));
    config.symptoms.push_back(Entry(Symptom::red_eyes, "UnusableDanger", false, EYE, false));
    config.symptoms.push_back(Entry(Symptom::fever, "Fever", false));
    const auto available = KindsOf(config);
    Random::InitState(99);
    int healthy = 0, infected = 0;
    for (int i = 0; i < 2000; ++i) {
        auto [isInfected, list] = config.Generate(available);
        // The limits follow from the draws: a healthy client gets at most 2 signs, and an infected
        // one a plus at most 4 - a, which is 4 for each a.
        ASSERT_LE(list.size(), isInfected ? 4u : 2u);
        for (const SymptomConfig* s : list) {
            ASSERT_NE(s, nullptr);
            ASSERT_TRUE(s->canUse) << s->name;
            if (!isInfected) {
                ASSERT_TRUE(s->isSafe) << s->name;
            }
        }
        ++(isInfected ? infected : healthy);
    }
    // With a chance of 0.5 both outcomes should occur in 2000 draws. If one did not, the checks
    // for it above would have passed without testing anything.
    EXPECT_GT(healthy, 0);
    EXPECT_GT(infected, 0);
}

// The result holds pointers into the catalogue and not copies, so it is valid only as long as
// config.symptoms lives and does not reallocate. The list cannot be empty here: at least one of
// four dangerous entries is picked, and there is no fever slot.
TEST(HealthConfigGenerate, ResultsPointAtTheCatalogueRecords) {
    HealthConfig config;
    config.infectChance = 1;
    config.symptoms = MIXED;
    Random::InitState(3);
    auto list = config.Generate(KindsOf(config)).second;
    ASSERT_FALSE(list.empty());
    for (const SymptomConfig* s : list) {
        EXPECT_GE(s, config.symptoms.data());
        EXPECT_LT(s, config.symptoms.data() + config.symptoms.size());
    }
}

// The search also removes what it finds. The first call returns F1 and takes its pointer out of
// the list, leaving A and F2 in order; the records themselves are not changed. A kind that is not
// there gives null and leaves the list as it was.
TEST(HealthConfigGetSymptom, TakesTheFirstOfTheKindOrLeavesTheListAlone) {
    std::vector<SymptomConfig> records = {Entry(Symptom::rash, "A", false),
                                          Entry(Symptom::fever, "F1", false),
                                          Entry(Symptom::fever, "F2", false)};
    SymptomList list = {&records[0], &records[1], &records[2]};
    EXPECT_EQ(HealthConfig::GetSymptom(Symptom::fever, list), &records[1]);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"A", "F2"}));
    EXPECT_EQ(HealthConfig::GetSymptom(Symptom::low_pulse, list), nullptr);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"A", "F2"}));
}

} // namespace
