// Text labels keep their markup and split it into coloured and styled runs.
#include "UITestSupport.h"

using namespace uitest;

namespace {

// Checks the split of markup text into runs, once through a label and otherwise by calling the
// parser directly with a base colour and size. The two colours here are expected values: plain
// text keeps the white one, and the orange comes from the engine's HTML colour parser rather than
// from fractions written by hand.
const Color BASE = Color::White();
const Color ORANGE = [] {
    Color c;
    Color::TryParseHtml("#d18420", c);
    return c;
}();

TEST(TextTest, ColourMarkupIsKeptInTheStringAndSplitIntoRuns) {
    World world;
    Text* t = world.CreateGameObject("label")->AddComponent<Text>();
    t->text = "Survivors Saved: <color=#d18420>3</color>";
    EXPECT_EQ(t->text, "Survivors Saved: <color=#d18420>3</color>");
    EXPECT_EQ(t->PlainText(), "Survivors Saved: 3");
    std::vector<TextRun> runs = t->Runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "Survivors Saved: ");
    EXPECT_EQ(runs[0].color, BASE);
    EXPECT_EQ(runs[1].text, "3");
    EXPECT_EQ(runs[1].color, ORANGE);
    EXPECT_EQ(runs[1].fontSize, t->fontSize);
}

TEST(TextTest, MarkupThatIsMalformedOrNotClosedStaysPlainText) {
    struct Case {
        const char* source;
        const char* plain;
        size_t runs;
    };
    // A run ends where the style changes, so the first row has three: "a ", "b" and " c". Tags
    // that are refused join the text around them in one run. In the crossed row the bold close
    // meets an open italic and stays text, then the italic close matches, which leaves two runs.
    const Case cases[] = {
        {"a <color=#d18420>b</color> c", "a b c", 3},
        {"<color=#d18420>open", "<color=#d18420>open", 1},
        {"<color=#zz0000>x</color>", "<color=#zz0000>x</color>", 1},
        {"x</color>", "x</color>", 1},
        {"<b>bold <i>both</i></b>", "bold both", 2},
        {"<size=40>big</size> 1 < 2", "big 1 < 2", 2},
        {"<color=red>r</color><color=#ff000080>h</color>", "rh", 2},
        {"<b>crossed <i>tags</b></i>", "crossed tags</b>", 2}, // a close out of turn is text
        {"", "", 0},
    };
    for (const Case& c : cases) {
        std::vector<TextRun> runs = Text::ParseRichText(c.source, true, BASE, 14);
        std::string plain;
        for (const auto& r : runs)
            plain += r.text;
        EXPECT_EQ(plain, c.plain) << c.source;
        EXPECT_EQ(runs.size(), c.runs) << c.source;
    }
    std::vector<TextRun> off = Text::ParseRichText("<b>x</b>", false, BASE, 14);
    ASSERT_EQ(off.size(), 1u);
    EXPECT_EQ(off[0].text, "<b>x</b>") << "rich text off shows the tags";
    // Nested tags add up to a single run, with the 40 taking the place of the base size 14.
    std::vector<TextRun> styled = Text::ParseRichText("<size=40><b>x</b></size>", true, BASE, 14);
    ASSERT_EQ(styled.size(), 1u);
    EXPECT_TRUE(styled[0].bold);
    EXPECT_EQ(styled[0].fontSize, 40);
}

} // namespace
