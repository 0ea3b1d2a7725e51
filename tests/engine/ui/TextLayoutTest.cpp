// Text layout with the system font, without a GPU: line breaks, wrapping, alignment, truncation and
// the colours of markup runs.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/ui/TextLayout.h"

using namespace engine;

namespace {

// The layout tests parse markup into runs, lay them out in a box and check the glyph quads and the
// line count that come back. Layout() does both steps; In() makes its settings, and Left() and
// Right() reduce the quads to their outermost edges. The font library is made afresh in SetUp()
// and then shared by the layouts of one test, so glyphs rasterised by one call are there for the
// next. The UTF-8 test stands apart and needs no fonts.
class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp() keeps the test body from running, so Layout() never dereferences the
        // fonts pointer while it is still null.
        if (!std::filesystem::exists(std::string(FontLibrary::DEFAULT_FOLDER) + "/DejaVuSans.ttf"))
            GTEST_SKIP() << "no DejaVu fonts (fonts-dejavu-core) on this machine";
        fonts = std::make_unique<FontLibrary>();
    }
    std::vector<GlyphQuad> Layout(const std::string& text, TextLayoutSettings s, int size = 20,
                                  int* lines = nullptr) {
        std::vector<GlyphQuad> out;
        // The count from Build() is passed on only when a caller asks; lines dropped by truncation
        // are not in it.
        int n = layout.Build(Text::ParseRichText(text, true, Color::White(), size), s, *fonts, out);
        if (lines) *lines = n;
        return out;
    }
    static TextLayoutSettings In(Rect r, TextAnchor a = TextAnchor::UpperLeft) {
        TextLayoutSettings s;
        s.rect = r;
        s.alignment = a;
        return s;
    }
    static float Left(const std::vector<GlyphQuad>& q) {
        // An empty list gives 1e9, far from any box, so a check that the edge is near an expected
        // place fails.
        float v = 1e9f;
        for (const auto& g : q)
            v = std::min(v, g.rect.x);
        return v;
    }
    static float Right(const std::vector<GlyphQuad>& q) {
        float v = -1e9f;
        for (const auto& g : q)
            v = std::max(v, g.rect.XMax());
        return v;
    }
    std::unique_ptr<FontLibrary> fonts;
    TextLayout layout;
};

TEST_F(TextLayoutTest, EachVisibleCharacterGetsOneQuadInsideTheBoxFromItsTopLeft) {
    int lines = 0;
    auto q = Layout("Ab c", In({10, 10, 300, 100}), 20, &lines);
    EXPECT_EQ(lines, 1);
    ASSERT_EQ(q.size(), 3u) << "the space has no pixels";
    EXPECT_GE(Left(q), 10.0f);
    EXPECT_LT(Left(q), 14.0f);
    for (const auto& g : q) {
        EXPECT_LE(g.rect.YMax(), 110.5f);
        // y grows upwards and the box's top is at 110, so the first 20-pixel line stays above 80.
        EXPECT_GT(g.rect.y, 80.0f) << "on the first line, near the top";
        EXPECT_NE(g.page, nullptr);
    }
    EXPECT_LT(q[0].rect.x, q[1].rect.x);
    EXPECT_LT(q[1].rect.x, q[2].rect.x);
}

// A kerned pair ("To" pulls the o under the T's bar) moves the second glyph of the pair and
// nothing after it: the o-x spacing is the same after a T as after an H.
TEST_F(TextLayoutTest, KerningMovesTheSecondGlyphOfThePairOnly) {
    const float kern = fonts->Face(false, false)->Kerning('T', 'o', 40);
    // Without kerning both words would be spaced alike and the comparison would prove nothing.
    if (kern == 0) GTEST_SKIP() << "the font has no kerning for \"To\"";
    auto kerned = Layout("Tox", In({0, 0, 400, 100}), 40);
    auto plain = Layout("Hox", In({0, 0, 400, 100}), 40);
    ASSERT_EQ(kerned.size(), 3u);
    ASSERT_EQ(plain.size(), 3u);
    EXPECT_NEAR(kerned[2].rect.x - kerned[1].rect.x, plain[2].rect.x - plain[1].rect.x, 0.01f);
}

TEST_F(TextLayoutTest, LongTextWrapsAtSpacesAndNewlinesBreakLines) {
    int lines = 0;
    // The box is 400 high so that truncation takes no line away from the wrapped count.
    Layout("one two three four five six", In({0, 0, 80, 400}), 20, &lines);
    EXPECT_GE(lines, 3);
    Layout("one\ntwo", In({0, 0, 400, 400}), 20, &lines);
    EXPECT_EQ(lines, 2);
    TextLayoutSettings overflow = In({0, 0, 80, 400});
    overflow.horizontalOverflow = HorizontalWrapMode::Overflow;
    Layout("one two three four five six", overflow, 20, &lines);
    EXPECT_EQ(lines, 1);
    // A word longer than the line breaks between letters rather than running out of the box.
    auto q = Layout("abcdefghijklmnopqrstuvwxyz", In({0, 0, 60, 400}), 20, &lines);
    EXPECT_GE(lines, 3);
    EXPECT_LE(Right(q), 62.0f);
}

TEST_F(TextLayoutTest, LinesAlignLeftCentreOrRight) {
    const Rect box{0, 0, 300, 50};
    auto left = Layout("Hello", In(box, TextAnchor::MiddleLeft));
    auto centre = Layout("Hello", In(box, TextAnchor::MiddleCenter));
    auto right = Layout("Hello", In(box, TextAnchor::MiddleRight));
    EXPECT_NEAR(Left(left), 0, 3);
    // Half the sum of the outer edges is the centre; 3 units allow for the blank space at the
    // sides of a glyph.
    EXPECT_NEAR((Left(centre) + Right(centre)) / 2, 150, 3);
    EXPECT_NEAR(Right(right), 300, 3);
}

TEST_F(TextLayoutTest, TruncateDropsLinesBelowTheBoxButAlwaysKeepsTheFirst) {
    int lines = 0;
    // Two lines fit into 50 units; the third would end below the box.
    Layout("a\nb\nc\nd", In({0, 0, 100, 50}), 20, &lines);
    EXPECT_EQ(lines, 2);
    Layout("a\nb", In({0, 0, 100, 5}), 20, &lines);
    EXPECT_EQ(lines, 1);
    TextLayoutSettings overflow = In({0, 0, 100, 5});
    overflow.verticalOverflow = VerticalWrapMode::Overflow;
    Layout("a\nb\nc", overflow, 20, &lines);
    EXPECT_EQ(lines, 3);
}

TEST_F(TextLayoutTest, MarkupRunsKeepTheirColourSizeAndWeight) {
    auto q = Layout("<color=#00ff00>g</color>w<size=40>B</size><b>b</b>", In({0, 0, 400, 100}));
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(q[0].color, Color(0, 1, 0, 1));
    EXPECT_EQ(q[1].color, Color::White());
    EXPECT_GT(q[2].rect.height, q[1].rect.height * 1.5f) << "the bigger size";
    EXPECT_NE(q[3].page, q[1].page) << "bold glyphs come from the bold face's atlas";
}

TEST_F(TextLayoutTest, GlyphsAreRasterisedOncePerSizeAndTheirPagesAppliedOnce) {
    auto first = Layout("abc", In({0, 0, 400, 100}));
    ASSERT_FALSE(first.empty());
    const uint64_t revision = first[0].page->Revision();
    EXPECT_EQ(revision, 1u);
    Layout("cab", In({0, 0, 400, 100}));
    EXPECT_EQ(first[0].page->Revision(), revision) << "no new glyphs, no new upload";
    // Three new glyphs raise the revision by one, not three: they reach the page as a single step
    // per layout.
    Layout("xyz", In({0, 0, 400, 100}));
    EXPECT_EQ(first[0].page->Revision(), revision + 1);
}

TEST(Utf8Test, DecodesMultiByteSequencesAndReplacesBrokenOnes) {
    // Sequences of 1, 2, 3 and 4 bytes, then a lead byte with nothing after it. The index goes 1,
    // 3, 6, 10, 11; C3 A9 gives (3 << 6) + 0x29 = 0xE9.
    std::string s = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xC3";
    size_t i = 0;
    EXPECT_EQ(DecodeUtf8(s, i), 0x61u);
    EXPECT_EQ(DecodeUtf8(s, i), 0xE9u);
    EXPECT_EQ(DecodeUtf8(s, i), 0x20ACu);
    EXPECT_EQ(DecodeUtf8(s, i), 0x1F600u);
    EXPECT_EQ(DecodeUtf8(s, i), 0xFFFDu) << "cut short";
    EXPECT_EQ(i, s.size());
}

} // namespace
