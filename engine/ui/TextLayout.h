#pragma once
// Lays styled text runs out into glyph quads inside a screen rectangle: line breaks at '\n', word
// wrapping (a word wider than the line breaks between letters), alignment of each line and of the
// block, line spacing. With vertical Truncate, lines that do not fit below the first are dropped
// (the first line always shows, so a box sized a little tight still reads).
#include <vector>

#include "engine/math/Math.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"

namespace engine {

struct GlyphQuad {
    Texture2D* page = nullptr;
    Rect rect; // screen pixels, bottom-left origin
    Rect uv;
    Color color;
};

struct TextLayoutSettings {
    Rect rect;          // screen pixels
    float scale = 1.0f; // pixels per canvas unit (font sizes are in canvas units)
    // Pixels per canvas unit the glyphs are rasterised at, 0: `scale`. Otherwise the text is laid
    // out at this scale and its quads stretched to `scale` (sharp only where the two agree).
    float rasterScale = 0;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1.0f;
};

class TextLayout {
public:
    struct FontSize {
        Font* font;
        int pixelSize;
        bool operator==(const FontSize&) const = default;
    };

    // Appends the quads of `runs` to `out`; returns the number of lines shown.
    int Build(const std::vector<TextRun>& runs, const TextLayoutSettings& settings, FontLibrary& fonts,
              std::vector<GlyphQuad>& out);
    // The faces and pixel sizes the last Build took glyphs from.
    const std::vector<FontSize>& Sizes() const { return sizes; }

private:
    struct Item {
        uint32_t codepoint;
        Font::Glyph glyph;
        Color color;
        float x;       // pen position in the line
        float advance; // including kerning with the previous item
        int pixelSize;
        Font* font;
    };
    struct Line {
        size_t begin, end; // items [begin, end)
        float width;       // without trailing spaces
        float ascent, height;
        bool wrapped; // starts where a longer line was broken
    };
    std::vector<Item> items;
    std::vector<Line> lines;
    std::vector<FontSize> sizes;
};

} // namespace engine
