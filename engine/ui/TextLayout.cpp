/*
 * Runs go through four stages: they are decoded into a flat list of items, the items are cut into
 * lines, the lines are measured and their items given pen positions, and the lines that fit are
 * placed and turned into quads. The item, line and size lists are members that each call clears
 * and refills, so one instance can serve only one build at a time, and the sizes must be read
 * before the next build. Quads are appended, so the caller clears its own list.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
bool IsSpace(uint32_t cp) {
    return cp == ' ' || cp == '\t';
}
} // namespace

int TextLayout::Build(const std::vector<TextRun>& runs, const TextLayoutSettings& s, FontLibrary& fonts,
                      std::vector<GlyphQuad>& out) {
    items.clear();
    lines.clear();
    sizes.clear();
    if (fonts.Empty() || runs.empty()) return 0;

    // Laid out in raster pixels inside `box`; quads come out as origin + stretch × position.
    const float raster = s.rasterScale > 0 ? s.rasterScale : s.scale;
    // With scale 1.5 and raster scale 2 the stretch is 0.75: a rectangle 300 wide is laid out as
    // 400, and each quad is multiplied by 0.75 on its way out.
    const float stretch = raster > 0 && s.scale > 0 ? s.scale / raster : 1.0f;
    const bool stretched = stretch != 1.0f;
    const Rect box = stretched ? Rect(0, 0, s.rect.width / stretch, s.rect.height / stretch) : s.rect;
    const Vector2 origin = stretched ? Vector2{s.rect.x, s.rect.y} : Vector2{0, 0};

    // Metrics of an empty line: the first run's.
    Font* baseFont = fonts.Face(runs.front().bold, runs.front().italic);
    // At least one pixel, so that empty lines keep a height when the first run's size rounds to 0.
    int basePx = std::max(1, static_cast<int>(std::lround(runs.front().fontSize * raster)));

    uint32_t prev = 0;
    Font* prevFont = nullptr;
    int prevPx = 0;
    for (const TextRun& run : runs) {
        Font* font = fonts.Face(run.bold, run.italic);
        int px = static_cast<int>(std::lround(run.fontSize * raster));
        // A run this small adds no items at all, so its line breaks are lost too.
        if (px < 1) continue;
        px = std::min(px, Font::MAX_PIXEL_SIZE);
        if (std::find(sizes.begin(), sizes.end(), FontSize{font, px}) == sizes.end())
            sizes.push_back({font, px});
        for (size_t i = 0; i < run.text.size();) {
            uint32_t cp = DecodeUtf8(run.text, i);
            if (cp == '\r') continue;
            Item item{cp, {}, run.color, 0, 0, px, font};
            if (cp != '\n') {
                item.glyph = font->GetGlyph(cp == '\t' ? ' ' : cp, px);
                item.advance = item.glyph.advance * (cp == '\t' ? 4.0f : 1.0f);
                // A pair's kerning moves this glyph against the one before: it belongs to that
                // one's advance (on this one's it moved the next glyph instead).
                if (prevFont == font && prevPx == px && prev != 0 && !items.empty())
                    items.back().advance += font->Kerning(prev, cp, px);
            }
            items.push_back(item);
            // A line break clears the previous character, so the first glyph of a line is not
            // kerned against the line above.
            prev = cp == '\n' ? 0 : cp;
            prevFont = font;
            prevPx = px;
        }
    }

    // Break into lines.
    const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
    const float maxWidth = box.width;
    size_t lineStart = 0;
    size_t lastBreak = 0; // first item of the current line's last word, 0: none
    float penX = 0;
    bool wrapped = false; // the current line starts where a long one was broken
    auto finish = [&](size_t begin, size_t end) { lines.push_back({begin, end, 0, 0, 0, wrapped}); };
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        if (it.codepoint == '\n') {
            finish(lineStart, i);
            lineStart = i + 1;
            lastBreak = 0;
            penX = 0;
            wrapped = false;
            continue;
        }
        // Spaces never force a break; they may hang past the edge. Requiring i > lineStart keeps
        // at least one item on a line, however narrow the box. With width 60 and glyphs 10 wide,
        // "abcd efg" overflows at f: the line ends before e, and the pen restarts at 10 because e
        // has moved down with it.
        if (wrap && !IsSpace(it.codepoint) && i > lineStart && penX + it.advance > maxWidth + 0.01f) {
            size_t next = lastBreak > lineStart ? lastBreak : i;
            finish(lineStart, next);
            lineStart = next;
            lastBreak = 0;
            wrapped = true;
            penX = 0;
            for (size_t k = lineStart; k < i; ++k)
                penX += items[k].advance;
        }
        penX += it.advance;
        if (IsSpace(it.codepoint)) lastBreak = i + 1;
    }
    // The last line is added even when it is empty, so "a\n" gives two lines.
    finish(lineStart, items.size());

    // Measure lines and place items within them.
    for (Line& line : lines) {
        // A wrapped line does not start with the spaces it broke at.
        while (line.wrapped && line.begin < line.end && IsSpace(items[line.begin].codepoint))
            ++line.begin;
        float x = 0, width = 0;
        float ascent = 0, height = 0;
        for (size_t k = line.begin; k < line.end; ++k) {
            Item& it = items[k];
            it.x = x;
            x += it.advance;
            // Width stops at the last visible character, so trailing spaces do not shift centred
            // or right-aligned lines.
            if (!IsSpace(it.codepoint)) width = x;
            Font::VMetrics m = it.font->Metrics(it.pixelSize);
            ascent = std::max(ascent, m.ascent);
            height = std::max(height, m.LineHeight());
        }
        if (line.begin == line.end) {
            Font::VMetrics m = baseFont->Metrics(basePx);
            ascent = m.ascent;
            height = m.LineHeight();
        }
        line.width = width;
        line.ascent = ascent;
        // Spacing scales the height but not the ascent, so the extra room falls below the baseline
        // and the first line stays put.
        line.height = height * s.lineSpacing;
    }

    size_t shown = lines.size();
    if (s.verticalOverflow == VerticalWrapMode::Truncate) {
        float used = 0;
        shown = 0;
        for (const Line& line : lines) {
            if (shown > 0 && used + line.height > box.height + 0.5f) break;
            used += line.height;
            ++shown;
        }
    }
    float total = 0;
    for (size_t i = 0; i < shown; ++i)
        total += lines[i].height;

    const int a = static_cast<int>(s.alignment);
    const int column = a % 3, row = a / 3; // 0 left/upper, 1 centre/middle, 2 right/lower
    // y grows upwards and `top` is the upper edge of the block. For a middle row in a box from 0
    // to 100 with 40 of text, it is 70 and the text ends at 30.
    float top = row == 0 ? box.YMax() : (row == 1 ? box.y + (box.height + total) * 0.5f : box.y + total);
    for (size_t li = 0; li < shown; ++li) {
        const Line& line = lines[li];
        float baseline = std::round(top - line.ascent);
        float x0 = column == 0
                       ? box.x
                       : (column == 1 ? box.x + (box.width - line.width) * 0.5f : box.XMax() - line.width);
        x0 = std::round(x0);
        for (size_t k = line.begin; k < line.end; ++k) {
            const Item& it = items[k];
            const Font::Glyph& g = it.glyph;
            // A glyph without a page has already taken up its advance; it just leaves no quad.
            if (!g.page) continue;
            float gx = std::round(x0 + it.x);
            const Rect r(gx + g.x0, baseline + g.y0, g.x1 - g.x0, g.y1 - g.y0);
            out.push_back({g.page,
                           Rect(origin.x + r.x * stretch, origin.y + r.y * stretch, r.width * stretch,
                                r.height * stretch),
                           g.uv, it.color});
        }
        top -= line.height;
    }
    fonts.ApplyPages();
    return static_cast<int>(shown);
}

} // namespace engine
