// The symptom lists (the day's new kinds and the help window) name the tool that shows each sign, and
// where that tool, or the part of it the sign needs, is not bought yet, that it is bought in the
// upgrades, by the name the upgrades button shows on this build; the line follows purchases and the
// language.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/economy/UpgradesManager.h"
#include "game/scene/GameScene.h"
#include "game/ui/GameSettings.h"
#include "game/ui/HelpWindow.h"
#include "game/ui/StartScreen.h"
#include "game/ui/SymptomSlot.h"
#include "GameSceneFixture.h"

using namespace engine;

namespace {

// Builds the whole game scene from stored preferences and reads the tool line beside one symptom
// in two lists, the start screen's new kinds and the help window. Build writes the platform, day
// and purchases, then creates the scene; NewKindsLine steps the world until the title has gone,
// and HelpLine opens the window, reads it and closes it without a step. Both read through Line.
// The follow test uses the same helpers to change the language and buy an upgrade while the scene
// is running.
struct LineCase {
    const char* name;
    int day;
    std::vector<const char*> bought;
    bool phone;
    Symptom kind;
    const char* line;
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class SymptomToolLineTest : public GameSceneFixture<::testing::TestWithParam<LineCase>> {
protected:
    // The platform flag is static and outlives the world, so it goes back to desktop here; left
    // on, the next desktop case would lose its "(U)".
    void TearDown() override {
        Application::SetMobilePlatform(false);
        GameSceneFixture::TearDown();
    }
    // Preferences are written before BuildGameScene so that the scene comes up with them. A
    // purchase is a 1 stored under UPGRADE_KEY followed by the upgrade's name, and the single step
    // runs the first frame.
    void Build(int day, const std::vector<const char*>& bought, bool phone) {
        Application::SetMobilePlatform(phone);
        PlayerPrefs::SetInt("Day", day);
        for (const char* name : bought)
            PlayerPrefs::SetInt(std::string(UpgradesManager::UPGRADE_KEY) + name, 1);
        parts = BuildGameScene(world, content);
        world.Step(DT);
    }
    // The condition is tested before each step, so one that already holds costs no frame, and once
    // more after the last step. The default 20 s is about 600 steps of 1/30 s.
    bool RunUntil(const std::function<bool()>& done, float seconds = 20) {
        for (float t = 0; t < seconds; t += DT) {
            if (done()) return true;
            world.Step(DT);
        }
        return done();
    }
    // The line of `kind` in `slots`, "" when that list does not show it.
    static std::string Line(const std::vector<Ref<UI::SymptomSlot>>& slots, Symptom kind) {
        for (const auto& slot : slots)
            if (slot && slot->symptom == kind && slot->gameObject()->ActiveInHierarchy())
                return slot->toolText->text;
        return "";
    }
    // The day's new kinds once the title has gone.
    std::string NewKindsLine(Symptom kind) {
        StartScreen* start = parts.startScreen.Get();
        // A fatal ASSERT needs a void function, so this helper, which returns a string, can only
        // use EXPECT.
        EXPECT_TRUE(RunUntil([&] { return start->newSymptomsWindow->ActiveInHierarchy(); }));
        return Line(start->symptomSlots, kind);
    }
    std::string HelpLine(Symptom kind) {
        parts.helpWindow->OpenWindow();
        // Read between opening and closing, because Line skips slots that are not active in the
        // hierarchy and would give "" for a closed window.
        const std::string line = Line(parts.helpWindow->symptomSlots, kind);
        parts.helpWindow->CloseWindow();
        return line;
    }

    static constexpr float DT = 1.0f / 30;
    SceneParts parts;
};

TEST_P(SymptomToolLineTest, BothListsNameTheToolAndWhereItIsBought) {
    const LineCase& c = GetParam();
    Build(c.day, c.bought, c.phone);
    EXPECT_EQ(NewKindsLine(c.kind), c.line);
    EXPECT_EQ(HelpLine(c.kind), c.line);
}

// The two low_pulse cases belong together: with the thermometer owned, the line names the missing
// reading, and once that is bought too, it names the whole tool. The bite case buys nothing and
// still expects the plain name.
INSTANTIATE_TEST_SUITE_P(
    Days, SymptomToolLineTest,
    ::testing::Values(
        LineCase{"FeverBeforeTheThermometer", 3, {}, false, Symptom::fever, "Thermometer: buy it in Upgrades (U)"},
        LineCase{"OnAPhoneTheButtonHasNoKey", 3, {}, true, Symptom::fever, "Thermometer: buy it in Upgrades"},
        LineCase{"FeverWithTheThermometer", 3, {"ThermometerUnlock"}, false, Symptom::fever, "Thermometer"},
        LineCase{"APulseNeedsThePulseReading",
                 5,
                 {"ThermometerUnlock"},
                 false,
                 Symptom::low_pulse,
                 "Pulse reading: buy it in Upgrades (U)"},
        LineCase{"APulseWithItsReading", 5, {"ThermometerUnlock", "PulseReading"}, false, Symptom::low_pulse,
                 "Thermometer"},
        LineCase{"AGlowNeedsTheUltravioletLamp",
                 6,
                 {},
                 false,
                 Symptom::fluorodermis,
                 "Ultraviolet lamp: buy it in Upgrades (U)"},
        LineCase{"TheLungsNeedTheirScanner", 8, {}, true, Symptom::infectedLungs, "Lungs scanner: buy it in Upgrades"},
        LineCase{"TheStartingXrayIsOwned", 6, {}, false, Symptom::bite, "X-ray"}),
    [](const ::testing::TestParamInfo<LineCase>& p) { return std::string(p.param.name); });

// A suite name used with TEST_P cannot also hold TEST_F tests, hence this empty subclass. Its test
// must not call GetParam, which has no value here.
class SymptomToolLineFollowTest : public SymptomToolLineTest {};

TEST_F(SymptomToolLineFollowTest, ALineFollowsAPurchaseAndTheLanguage) {
    PlayerPrefs::SetInt("Money", 100);
    Build(3, {}, false);
    ASSERT_EQ(NewKindsLine(Symptom::fever), "Thermometer: buy it in Upgrades (U)");
    GameSettings::SetLanguage("ru");
    // The window is already up, so NewKindsLine returns without stepping: the text has to change
    // inside SetLanguage itself.
    EXPECT_EQ(NewKindsLine(Symptom::fever), "Термометр: купите в разделе «Улучшения (U)»")
        << "at once, while shown, the button named as it shows its name";
    GameSettings::SetLanguage("en");
    parts.startScreen->OnCloseNewSymptomsButtonClicked();

    UpgradesManager* upgrades = parts.upgrades.Get();
    // If no upgrade had this name, the loop would buy nothing and the last check would fail on the
    // "buy it" line.
    for (const auto& u : upgrades->allUpgrades) {
        if (u->name == "ThermometerUnlock") {
            ASSERT_TRUE(upgrades->TryPurchaseUpgrade(u));
        }
    }
    EXPECT_EQ(HelpLine(Symptom::fever), "Thermometer") << "the help window opened after the purchase";
}

} // namespace
