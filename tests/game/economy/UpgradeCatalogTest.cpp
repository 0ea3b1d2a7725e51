// The upgrade catalogue loader: the shipped file loads clean with its progression, and every kind of
// content fault is refused with the file, the JSON pointer and the problem in the message.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/content/Json.h"
#include "game/economy/UpgradeCatalog.h"

using engine::ContentError;

namespace {

// The macro is not defined in the code here, so the build has to supply the source root. The tests
// then read the real content file, and an edit to it can fail them.
std::filesystem::path ShippedCatalog() {
    return std::filesystem::path(TOLLVANE_SOURCE_DIR) / "content/upgrades.json";
}

// Compares the asset name, not the displayed upgradeName. The result points into the catalogue and
// is valid only while that catalogue lives; it is null when nothing matches, so callers assert
// before they use it.
const UpgradeConfig* Find(const UpgradeCatalog& c, const std::string& name) {
    for (const auto& u : c)
        if (u->name == name) return u.get();
    return nullptr;
}

// One valid unlock of each feature, so a snippet can add the entry under test.
std::string WithEntries(const std::string& extra) {
    // These two take /upgrades/0 and /upgrades/1, so the entry under test lands at /upgrades/2,
    // the pointer that most fault cases expect. They also occupy the names X and S, the titles
    // X-ray and Seats, and the unlocks of both features; an extra entry that reuses one of these
    // is refused as a duplicate.
    std::string base =
        R"({"name": "X", "upgradeName": "X-ray", "unlocksNewFeature": true, "featureType": "XRayVision", "availableOnDay": 1, "cost": 0},
           {"name": "S", "upgradeName": "Seats", "unlocksNewFeature": true, "featureType": "EvacuationSlots", "availableOnDay": 1, "cost": 0})";
    // The separating comma goes in only when there is an extra entry, since JSON allows no
    // trailing comma.
    return "{\"upgrades\": [" + base + (extra.empty() ? "" : ",\n" + extra) + "]}";
}

TEST(UpgradeCatalogTest, ShippedCatalogLoadsWithItsProgression) {
    UpgradeCatalog c = LoadUpgradeCatalog(ShippedCatalog());
    ASSERT_FALSE(c.empty());
    // The expected opening day for the unlock entry of one feature.
    struct Expect {
        FeatureType feature;
        int day;
    };
    // Starting equipment is free on day 1; the other tools open on their days.
    for (auto [feature, day] :
         {Expect{FeatureType::XRayVision, 1}, Expect{FeatureType::EvacuationSlots, 1},
          Expect{FeatureType::TemperatureScanner, 2}, Expect{FeatureType::LungsScanner, 7}}) {
        // The loop keeps the last match, which is as good as the first: the loader refuses a
        // second unlock entry for the same feature.
        const UpgradeConfig* unlock = nullptr;
        for (const auto& u : c)
            if (u->unlocksNewFeature && u->featureType == feature) unlock = u.get();
        // Stops the test here, because the checks below read through the pointer.
        ASSERT_NE(unlock, nullptr) << FeatureTypeName(feature);
        EXPECT_EQ(unlock->availableOnDay, day) << FeatureTypeName(feature);
        // A price of 0 is demanded of day 1 unlocks alone; the later tools may cost anything the
        // loader accepts.
        if (day == 1) {
            EXPECT_EQ(unlock->cost, 0) << FeatureTypeName(feature);
        }
        // Only a name is checked, as the loader does not resolve the texture.
        EXPECT_FALSE(unlock->iconName.empty()) << FeatureTypeName(feature);
    }
    // Found by asset name, so renaming this entry in the content file fails the test even if its
    // effect stays the same.
    const UpgradeConfig* pulse = Find(c, "PulseReading");
    ASSERT_NE(pulse, nullptr);
    EXPECT_EQ(pulse->enhancementType, EnhancementType::PulseEnhancement);
    EXPECT_EQ(pulse->availableOnDay, 3);
    const UpgradeConfig* uv = Find(c, "Ultraviolet");
    ASSERT_NE(uv, nullptr);
    EXPECT_EQ(uv->enhancementType, EnhancementType::UltravioletEnhancement);
    EXPECT_EQ(uv->availableOnDay, 5);
    // Symptom kinds arrive by enum name, and day 1 brings some.
    const UpgradeConfig* xray = Find(c, "XRayUnlock");
    ASSERT_NE(xray, nullptr);
    // Guards front() below, which is undefined on an empty vector.
    ASSERT_FALSE(xray->unlockedSymptoms.empty());
    // The list keeps the order of the file, so moving rash from the first place in that entry
    // would fail here.
    EXPECT_EQ(xray->unlockedSymptoms.front(), Symptom::rash);
    EXPECT_GT(CatalogSeatsAdded(c), 0);
}

TEST(UpgradeCatalogTest, ShippedCatalogBringsEveryUsableKindOnSomeDay) {
    UpgradeCatalog c = LoadUpgradeCatalog(ShippedCatalog());
    // Indexed by the numeric value of the symptom, so each enumerator has to lie below
    // SYMPTOM_KIND_COUNT. A new kind inside that range is covered by the loop below without
    // further edits, and fails until some entry lists it.
    bool seen[SYMPTOM_KIND_COUNT] = {};
    for (const auto& u : c)
        for (Symptom s : u->unlockedSymptoms)
            seen[static_cast<int>(s)] = true;
    // high_pulse is the one kind the health catalogue never draws, so the catalogue need not list it.
    for (int i = 1; i < SYMPTOM_KIND_COUNT; ++i) {
        // Skipping it makes the kind optional, not forbidden: a catalogue that does list
        // high_pulse passes as well.
        if (static_cast<Symptom>(i) != Symptom::high_pulse) {
            EXPECT_TRUE(seen[i]) << SymptomName(static_cast<Symptom>(i));
        }
    }
}

TEST(UpgradeCatalogTest, ReadsEveryFieldOfAnEnhancement) {
    // The text is a raw string, so the \n in the description reaches the parser as a JSON escape
    // of two characters, and the parser has to turn it into the real line break expected below.
    UpgradeCatalog c = ParseUpgradeCatalog(WithEntries(R"({
        "name": "Wide", "upgradeName": "Wider", "description": "two\nlines", "icon": "icon_area",
        "enhancesExisting": true, "targetFeatureType": "XRayVision", "enhancementType": "Area",
        "enhancementAmount": 0.25, "unlockedSymptoms": ["fever", "bite", "fever"],
        "availableOnDay": 3, "cost": 70})"),
                                           "mem.json");
    // Two base entries plus this one; the assertion also makes the index 2 below valid.
    ASSERT_EQ(c.size(), 3u);
    const UpgradeConfig& u = *c[2];
    EXPECT_EQ(u.name, "Wide");
    EXPECT_EQ(u.upgradeName, "Wider");
    EXPECT_EQ(u.description, "two\nlines");
    EXPECT_EQ(u.iconName, "icon_area");
    // The field is absent from the JSON, so this checks that a missing flag reads as false.
    EXPECT_FALSE(u.unlocksNewFeature);
    EXPECT_TRUE(u.enhancesExisting);
    EXPECT_EQ(u.targetFeatureType, FeatureType::XRayVision);
    EXPECT_EQ(u.enhancementType, EnhancementType::Area);
    // 0.25 is exact in binary, so no rounding comes in between the text and the float.
    EXPECT_FLOAT_EQ(u.enhancementAmount, 0.25f);
    // Both the order and the repeated fever must survive: the list is kept as written, not turned
    // into a set.
    EXPECT_EQ(u.unlockedSymptoms, (std::vector<Symptom>{Symptom::fever, Symptom::bite, Symptom::fever}));
    EXPECT_EQ(u.availableOnDay, 3);
    EXPECT_EQ(u.cost, 70);
    EXPECT_EQ(u.icon, nullptr) << "the scene resolves the texture";
}

TEST(UpgradeCatalogTest, FaultsNameFilePointerAndProblem) {
    // Each text carries one fault in an otherwise valid document, so a case cannot pass because of
    // some other error. The faults range from broken JSON and wrong types to conflicts between
    // entries, such as a Range for LungsScanner when no entry unlocks that feature.
    struct Case {
        // A std::string because most texts are put together at run time by WithEntries.
        std::string text;
        // A part of the expected message, usually the JSON pointer and the start of the problem.
        // The pointer goes as deep as the fault: a bad second symptom is
        // /upgrades/2/unlockedSymptoms/1, while a missing field is reported at the entry,
        // /upgrades/2, as there is no value to point to. For a duplicate it names the later entry
        // and the message adds where the first one is.
        const char* fragment;
    } cases
        [] =
            {
                {"{\"upgrades\": [", "line 1, column"},
                {"[]", "expected an object"},
                {"{\"upgrade\": []}", "unknown field \"upgrade\""},
                {"{\"upgrades\": {}}", "/upgrades: expected an array"},
                {WithEntries(
                     R"({"name": "T", "upgradeName": "Thermo", "unlocksNewFeature": true, "featureType": "TemperatureScanner", "availableOnDay": 2, "cost": 5, "prise": 3})"),
                 "/upgrades/2: unknown field \"prise\""},
                {WithEntries(
                     R"({"name": "T", "upgradeName": "Thermo", "unlocksNewFeature": true, "featureType": "TemperatureScanner", "availableOnDay": 2, "cost": "5"})"),
                 "/upgrades/2/cost: expected an integer, found a string"},
                {WithEntries(
                     R"({"name": "T", "upgradeName": "Thermo", "unlocksNewFeature": "yes", "featureType": "TemperatureScanner", "availableOnDay": 2, "cost": 5})"),
                 "/upgrades/2/unlocksNewFeature: expected true or false"},
                {WithEntries(
                     R"({"name": "T", "upgradeName": "Thermo", "unlocksNewFeature": true, "featureType": "Thermometer", "availableOnDay": 2, "cost": 5})"),
                 "/upgrades/2/featureType: unknown feature \"Thermometer\""},
                {WithEntries(
                     R"({"name": "E", "upgradeName": "Reach", "enhancesExisting": true, "targetFeatureType": "XRayVision", "enhancementType": "Reach", "enhancementAmount": 1, "availableOnDay": 2, "cost": 5})"),
                 "/upgrades/2/enhancementType: unknown enhancement \"Reach\""},
                {WithEntries(
                     R"({"name": "T", "upgradeName": "Thermo", "unlocksNewFeature": true, "featureType": "TemperatureScanner", "unlockedSymptoms": ["fever", "Fever"], "availableOnDay": 2, "cost": 5})"),
                 "/upgrades/2/unlockedSymptoms/1: unknown symptom kind \"Fever\""},
                {WithEntries(
                     R"({"name": "T", "upgradeName": "Thermo", "unlocksNewFeature": true, "featureType": "TemperatureScanner", "unlockedSymptoms": ["none"], "availableOnDay": 2, "cost": 5})"),
                 "/upgrades/2/unlockedSymptoms/0: unknown symptom kind \"none\""},
                {WithEntries(
                     R"({"name": "X", "upgradeName": "Other", "enhancesExisting": true, "targetFeatureType": "XRayVision", "enhancementType": "Range", "enhancementAmount": 1, "availableOnDay": 2, "cost": 5})"),
                 "/upgrades/2/name: duplicate asset name \"X\" (first at /upgrades/0)"},
                {WithEntries(
                     R"({"name": "R", "upgradeName": "Seats", "enhancesExisting": true, "targetFeatureType": "XRayVision", "enhancementType": "Range", "enhancementAmount": 1, "availableOnDay": 2, "cost": 5})"),
                 "/upgrades/2/upgradeName: duplicate upgradeName \"Seats\" (first at /upgrades/1)"},
                {WithEntries(
                     R"({"name": "T", "upgradeName": "Thermo", "unlocksNewFeature": true, "featureType": "TemperatureScanner", "enhancementAmount": 2, "availableOnDay": 2, "cost": 5})"),
                 "/upgrades/2/enhancementAmount: an unlock entry has no enhancement fields"},
                {WithEntries(
                     R"({"name": "T", "upgradeName": "Thermo", "unlocksNewFeature": true, "featureType": "TemperatureScanner", "targetFeatureType": "XRayVision", "availableOnDay": 2, "cost": 5})"),
                 "/upgrades/2/targetFeatureType: an unlock entry has no enhancement fields"},
                {WithEntries(
                     R"({"name": "T", "upgradeName": "Thermo", "unlocksNewFeature": true, "featureType": "TemperatureScanner", "enhancesExisting": true, "targetFeatureType": "XRayVision", "enhancementType": "Range", "enhancementAmount": 1, "availableOnDay": 2, "cost": 5})"),
                 "/upgrades/2/enhancesExisting: an unlock entry cannot also be an enhancement"},
                {WithEntries(R"({"name": "N", "upgradeName": "Nothing", "availableOnDay": 2, "cost": 5})"),
                 "/upgrades/2: neither \"unlocksNewFeature\" nor \"enhancesExisting\""},
                {WithEntries(
                     R"({"name": "L", "upgradeName": "Lungs reach", "enhancesExisting": true, "targetFeatureType": "LungsScanner", "enhancementType": "Range", "enhancementAmount": 1, "availableOnDay": 2, "cost": 5})"),
                 "/upgrades/2/targetFeatureType: no entry unlocks LungsScanner"},
                {WithEntries(
                     R"({"name": "A", "upgradeName": "Seat area", "enhancesExisting": true, "targetFeatureType": "EvacuationSlots", "enhancementType": "Area", "enhancementAmount": 1, "availableOnDay": 2, "cost": 5})"),
                 "/upgrades/2/enhancementType: Area of EvacuationSlots has no effect"},
                {WithEntries(
                     R"({"name": "E", "upgradeName": "Reach", "enhancesExisting": true, "targetFeatureType": "XRayVision", "enhancementType": "Range", "availableOnDay": 2, "cost": 5})"),
                 "/upgrades/2: missing field \"enhancementAmount\""},
                {WithEntries(
                     R"({"name": "E", "upgradeName": "Reach", "enhancesExisting": true, "targetFeatureType": "XRayVision", "enhancementType": "Range", "enhancementAmount": -1, "availableOnDay": 2, "cost": 5})"),
                 "/upgrades/2/enhancementAmount: must not be negative"},
                {WithEntries(
                     R"({"name": "E", "upgradeName": "Reach", "enhancesExisting": true, "featureType": "XRayVision", "targetFeatureType": "XRayVision", "enhancementType": "Range", "enhancementAmount": 1, "availableOnDay": 2, "cost": 5})"),
                 "/upgrades/2/featureType: only an unlock entry names"},
                {WithEntries(
                     R"({"name": "T", "upgradeName": "Thermo", "unlocksNewFeature": true, "featureType": "TemperatureScanner", "availableOnDay": 2, "cost": -1})"),
                 "/upgrades/2/cost: must not be negative, found -1"},
                {WithEntries(
                     R"({"name": "T", "upgradeName": "Thermo", "unlocksNewFeature": true, "featureType": "TemperatureScanner", "availableOnDay": 0, "cost": 5})"),
                 "/upgrades/2/availableOnDay: days count from 1, found 0"},
                {WithEntries(
                     R"({"name": "T", "upgradeName": "Thermo", "unlocksNewFeature": true, "featureType": "TemperatureScanner", "cost": 5})"),
                 "/upgrades/2: missing field \"availableOnDay\""},
                {WithEntries(
                     R"({"name": "T", "upgradeName": "Thermo", "unlocksNewFeature": true, "featureType": "TemperatureScanner", "availableOnDay": 2, "cost": 3000000000})"),
                 "/upgrades/2/cost: integer"},
                {WithEntries(
                     R"({"name": "", "upgradeName": "Thermo", "unlocksNewFeature": true, "featureType": "TemperatureScanner", "availableOnDay": 2, "cost": 5})"),
                 "/upgrades/2/name: must not be empty"},
                {WithEntries(
                     R"({"name": "X2", "upgradeName": "X-ray again", "unlocksNewFeature": true, "featureType": "XRayVision", "availableOnDay": 2, "cost": 5})"),
                 "/upgrades/2/featureType: a second unlock entry for XRayVision (first at /upgrades/0)"},
            };
    for (const auto& c : cases) {
        // Each case has its own try block, so one wrong result does not hide the remaining cases.
        // An exception of another type is not caught here; it ends the loop and fails the test.
        try {
            // The second argument is just the name to report; the content comes from the text in
            // memory. The loader must put this name in front of its message, which is checked
            // below.
            ParseUpgradeCatalog(c.text, "content/upgrades.json");
            // Reached only when nothing was thrown. Unlike FAIL, it records the failure and lets
            // the loop go on.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ContentError& e) {
            std::string what = e.what();
            // Searching backwards from position 0 can match only at the very start, so this is a
            // test for the prefix and not for the name appearing anywhere.
            EXPECT_EQ(what.rfind("content/upgrades.json: ", 0), 0u) << what;
            EXPECT_NE(what.find(c.fragment), std::string::npos)
                << "wanted \"" << c.fragment << "\" in: " << what;
        }
    }
}

TEST(UpgradeCatalogTest, AnAbsentFileIsNamed) {
    try {
        LoadUpgradeCatalog("/nonexistent/upgrades.json");
        // FAIL returns from the test and throws nothing, so the handler below cannot swallow it.
        FAIL();
    } catch (const ContentError& e) {
        // The absent file is reported as the same ContentError as a content fault, with the path
        // in front, so one handler can serve both.
        EXPECT_NE(std::string(e.what()).find("/nonexistent/upgrades.json: file not found"),
                  std::string::npos);
    }
}

TEST(UpgradeCatalogTest, SeatTotalMayReachButNotExceedTheSeatViews) {
    // The amount is passed as text so that 2.9 enters the JSON exactly as written. The name serves
    // as both name and upgradeName, so it must differ from those of the base entries and of other
    // seats.
    auto seat = [](const char* name, const char* amount) {
        return std::string(R"({"name": ")") + name + R"(", "upgradeName": ")" + name +
               R"(", "enhancesExisting": true, "targetFeatureType": "EvacuationSlots", "enhancementType": "EvacSlotsEnhancement", "enhancementAmount": )" +
               amount + R"(, "availableOnDay": 2, "cost": 5})";
    };
    // 2.9 counts as 2, as the purchase rounds it.
    UpgradeCatalog c = ParseUpgradeCatalog(WithEntries(seat("A", "2.9") + ",\n" + seat("B", "1")), "u.json");
    // 2.9 is cut to 2, and 2 + 1 = 3. Rounding to the nearest number would give 3 + 1 = 4 and
    // promise a seat that the purchase does not add.
    EXPECT_EQ(CatalogSeatsAdded(c), 3);
    // 3 base seats + 3 added = 6, which equals the 6 views: reaching the limit is allowed.
    EXPECT_NO_THROW(CheckSeatTotal(c, 3, 6, "u.json"));
    try {
        CheckSeatTotal(c, 3, 5, "u.json");
        FAIL() << "6 seats on 5 views";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.File(), "u.json");
        // The total is followed entry by entry: A brings it to 3 + 2 = 5, which still fits 5
        // views, and B to 6. So B, at index 3, is named and not A with its larger amount.
        EXPECT_EQ(e.Position(), "/upgrades/3/enhancementAmount");
        EXPECT_NE(e.Problem().find("reach 6 seats"), std::string::npos) << e.what();
        EXPECT_NE(e.Problem().find("only 5 seat views"), std::string::npos) << e.what();
    }
    // With no entries at all the 3 base seats already exceed 2 views, so the base is checked too.
    EXPECT_THROW(CheckSeatTotal({}, 3, 2, "u.json"), ContentError);
    // The shipped catalogue is checked against the panel the scene builds; 3 base seats is the rule.
    UpgradeCatalog shipped = LoadUpgradeCatalog(ShippedCatalog());
    // The number of views is set to exactly the total that the shipped file reaches, so this tries
    // the allowed limit on real content.
    EXPECT_NO_THROW(
        CheckSeatTotal(shipped, 3, static_cast<int32_t>(3 + CatalogSeatsAdded(shipped)), "upgrades.json"));
}

} // namespace
