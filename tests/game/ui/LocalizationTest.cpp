// Interface texts by key: exact keys, first term wins, empty before the manager exists, and the
// shipped table covers every key the code asks for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "engine/content/Json.h"
#include "engine/services/StandInScreens.h"
#include "game/economy/UpgradeCatalog.h"
#include "game/ui/LocalizationManager.h"
#include "game/ui/Localizator.h"

using namespace engine;

namespace {

// Checks the text lookup with small tables made in the test, and the shipped JSON tables for
// completeness. Lookups go through the static GetLocalization, which asks the manager created
// last, so the order of Make calls decides the answer. The content tests need no world: they load
// files through LoadTerms, either from the source tree or from a temporary folder with broken
// tables. The last test follows a text from the manager into a label.
struct LocalizationTest : ::testing::Test {
    World world;
    // The terms are moved in before the BuildScope ends. The returned pointer lets a test change
    // the table later.
    LocalizationManager* Make(std::vector<LocalizationTerm> terms) {
        GameObject* go = world.CreateGameObject("Localization");
        World::BuildScope scope(world);
        auto* m = go->AddComponent<LocalizationManager>();
        m->terms = std::move(terms);
        return m;
    }
};

TEST_F(LocalizationTest, LooksUpEnglishByExactKeyAndTheFirstTermWins) {
    // Asked before Make, so it also needs the manager of an earlier test to have gone with its
    // world.
    EXPECT_EQ(LocalizationManager::GetLocalization("use"), "") << "no manager yet";
    // "use" and "Use" are different keys, and the second "use" is never reached. "blank" has a
    // Russian text but no English one, and the answer is "" and not the Russian.
    Make({{"use", "Использовать", "Use"}, {"Use", "", "USE"}, {"use", "", "second"}, {"blank", "Пусто", ""}});
    struct Case {
        const char* key;
        const char* expected;
    } cases[] = {{"use", "Use"}, {"Use", "USE"}, {"USE", ""}, {"blank", ""}, {"missing", ""}, {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(LocalizationManager::GetLocalization(c.key), c.expected) << c.key;
}

TEST_F(LocalizationTest, TheManagerCreatedLastIsTheOneAsked) {
    Make({{"day", "", "Day"}});
    Make({{"day", "", "Jour"}});
    // The first manager still exists in the same world at this point; the newer one simply takes
    // its place.
    EXPECT_EQ(LocalizationManager::GetLocalization("day"), "Jour");
}

TEST(LocalizationContentTest, ShippedTableHasEveryKeyTheCodeAsksFor) {
    auto terms = LocalizationManager::LoadTerms(std::filesystem::path(TOLLVANE_SOURCE_DIR) / "content/localization.json");
    for (const char* key : {"use", "grab", "drop", "toggle", "evacuationSlots", "dayResults", "continue",
                            "youLetInfectedIn", "youLetNoInfected", "day", "help"}) {
        bool found = false;
        for (const auto& t : terms)
            if (t.key == key) found = !t.en.empty() && !t.ru.empty();
        EXPECT_TRUE(found) << key;
    }
}

// Russian for every upgrade's name and description (their English is the catalogue's) and for every
// word of the service stand-ins' screens (theirs is the stand-in's own), with the "{0}" a text fills.
TEST(LocalizationContentTest, TheUpgradesAndTheServiceScreensHaveTheirRussian) {
    const std::filesystem::path folder = std::filesystem::path(TOLLVANE_SOURCE_DIR) / "content";
    std::map<std::string, LocalizationTerm> terms;
    for (LocalizationTerm& t : LocalizationManager::LoadTerms(folder / "localization.json"))
        terms[t.key] = t;
    auto expectRussian = [&](const std::string& key, bool placeholder) {
        auto it = terms.find(key);
        // Inside a lambda, ASSERT returns from the lambda only: the missing key is reported, the
        // next line does not touch an invalid iterator, and the loops below go on to the other
        // keys.
        ASSERT_TRUE(it != terms.end() && !it->second.ru.empty()) << key;
        // Checked both ways: a text that needs "{0}" must have it, and one that is never filled
        // must not show it.
        EXPECT_EQ(it->second.ru.find("{0}") != std::string::npos, placeholder) << key << ": " << it->second.ru;
    };
    for (const auto& upgrade : LoadUpgradeCatalog(folder / "upgrades.json")) {
        expectRussian("upgradeName_" + upgrade->name, false);
        // An upgrade without a description in the catalogue needs no Russian one.
        if (!upgrade->description.empty()) expectRussian("upgradeDescription_" + upgrade->name, false);
    }
    for (const std::string& key : engine::StandInScreens::TextKeys())
        expectRussian(key, key.find("Caption") != std::string::npos || key == "standIn_adEndsIn");
}

TEST(LocalizationContentTest, MalformedTablesNameFileAndPosition) {
    // The process id keeps test processes running side by side out of each other's folder.
    auto dir = std::filesystem::temp_directory_path() / ("tollvane-loc-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Wrong content is reported by its path in the JSON, as in /terms/0/en, and broken syntax by
    // line and column: the fourth text is 11 characters long, so the missing rest is at column 12.
    struct Case {
        const char* text;
        const char* fragment;
    } cases[] = {
        {"{\"terms\": [{\"key\": \"a\", \"en\": 3}]}", "/terms/0/en: expected a string"},
        {"{\"terms\": [{\"key\": \"a\"}, {\"key\": \"a\"}]}", "/terms/1/key: duplicate key"},
        {"{\"terms\": [{\"kee\": \"a\"}]}", "/terms/0: unknown field \"kee\""},
        {"{\"terms\": [", "line 1, column 12"},
        {"[]", "expected an object"},
    };
    for (const auto& c : cases) {
        auto file = dir / "localization.json";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // LoadTerms opens the file. Each case overwrites the one before.
        std::ofstream(file) << c.text;
        try {
            LocalizationManager::LoadTerms(file);
            // Not fatal, so the remaining cases still run and the folder is still removed.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ContentError& e) {
            std::string what = e.what();
            EXPECT_NE(what.find("localization.json"), std::string::npos) << what;
            EXPECT_NE(what.find(c.fragment), std::string::npos) << what;
        }
    }
    std::filesystem::remove_all(dir);
}

} // namespace

namespace {
TEST_F(LocalizationTest, LocalizatorFillsItsTextOnceOnItsFirstFrame) {
    auto* manager = Make({{"help", "Помощь", "Help"}});
    GameObject* label = world.CreateGameObject("HelpLabel");
    auto* text = label->AddComponent<Text>();
    // Both labels start with some text, so the checks can tell a filled or emptied label from one
    // that was never touched.
    text->text = "placeholder";
    auto* loc = label->AddComponent<Localizator>();
    loc->key = "help";
    loc->text = text;
    auto* missing = world.CreateGameObject("Other")->AddComponent<Localizator>();
    auto* otherText = missing->gameObject()->AddComponent<Text>();
    otherText->text = "x";
    missing->key = "nope";
    missing->text = otherText;
    world.Step(0.01f);
    EXPECT_EQ(text->text, "Help");
    // An unknown key empties the label; the text set before does not stay.
    EXPECT_EQ(otherText->text, "");
    // Changed after the first frame, when the label has its text already; the next step must not
    // look it up again.
    manager->terms[0].en = "Changed";
    world.Step(0.01f);
    EXPECT_EQ(text->text, "Help");
}
} // namespace
