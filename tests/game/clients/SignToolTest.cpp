// Which tool shows each kind's sign, as the help and new-symptoms windows tell the player: by how the
// client wears the kind, for every kind of the game's content, each with its text in both languages.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "game/app/GameContent.h"
#include "game/clients/Symptom.h"

namespace {

TEST(SignToolTest, EachKindNamesTheToolThatShowsIt) {
    const GameContent content = LoadGameContent(DefaultContentFolder());
    const std::map<Symptom, SignTool> expected{
        {Symptom::rash, SignTool::XRay},           {Symptom::bite, SignTool::XRay},
        {Symptom::fluorodermis, SignTool::Ultraviolet}, {Symptom::hemotoxinZ, SignTool::Ultraviolet},
        {Symptom::fever, SignTool::Thermometer},   {Symptom::low_pulse, SignTool::Thermometer},
        {Symptom::smokerLungs, SignTool::LungsScanner}, {Symptom::infectedLungs, SignTool::LungsScanner},
        {Symptom::red_eyes, SignTool::Face},       {Symptom::nosebleed, SignTool::Face},
        {Symptom::blood_from_mouth, SignTool::Face}, {Symptom::red_skin, SignTool::Skin},
        {Symptom::green_skin, SignTool::Skin},
    };
    size_t checked = 0;
    for (const SymptomConfig& kind : content.health.symptoms) {
        SCOPED_TRACE(kind.name);
        const SignTool tool = ToolShowing(kind);
        if (auto it = expected.find(kind.symptom); it != expected.end()) {
            EXPECT_EQ(tool, it->second);
            ++checked;
        }
        const std::string key = SignToolKey(tool);
        const auto term = std::find_if(content.terms.begin(), content.terms.end(),
                                       [&](const LocalizationTerm& t) { return t.key == key; });
        ASSERT_NE(term, content.terms.end()) << key;
        EXPECT_FALSE(term->en.empty() || term->ru.empty()) << key;
    }
    EXPECT_EQ(checked, expected.size()) << "every kind of the table is in the content";
}

} // namespace
