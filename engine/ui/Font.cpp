/*
 * Loads a TrueType face and serves its glyphs as quads into texture pages. GetGlyph looks a
 * codepoint up in the atlas of its pixel size and rasterises a miss, which writes into the newest
 * page and queues that page in `dirty`. ApplyPages must run after the glyph requests and before
 * drawing, or new glyphs are missing from what is drawn. SetFrame gives the number that uses are
 * stamped with, and ReleaseUnused measures idleness against it.
 */
#include "engine/ui/Font.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"

// stb_truetype is compiled into this file only (static functions), so another part of the program
// that also builds it cannot clash with this copy.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace engine {

struct Font::Info {
    stbtt_fontinfo font;
};

Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path, std::string& error) {
    std::error_code ec;
    const bool regular = std::filesystem::is_regular_file(path, ec);
    const uintmax_t size = regular ? std::filesystem::file_size(path, ec) : 0;
    std::ifstream in(path, std::ios::binary);
    if (!regular || ec || !in) {
        error = "cannot open font file '" + path + "'";
        return nullptr;
    }
    std::unique_ptr<Font> f(new Font);
    f->file = path;
    // In one read: a character at a time took milliseconds per face, in the first frame that shows text.
    f->data.resize(static_cast<size_t>(size));
    if (!in.read(reinterpret_cast<char*>(f->data.data()), static_cast<std::streamsize>(size))) {
        error = "cannot read font file '" + path + "'";
        return nullptr;
    }
    f->info = std::make_unique<Info>();
    // stb_truetype keeps a pointer into `data` instead of copying it, so `data` must not be
    // resized while `info` is in use. An empty file takes the same error path as one that stb
    // rejects.
    int offset = f->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(f->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&f->info->font, f->data.data(), offset)) {
        error = "font file '" + path + "' is not a TrueType font";
        return nullptr;
    }
    return f;
}

namespace {
int ClampSize(int px) {
    return Mathf::Clamp(px, 1, Font::MAX_PIXEL_SIZE);
}
} // namespace

// The scale maps the em square, not ascent to descent, to the pixel size: with 2048 units per em
// at 16 px it is 1/128, so an ascent of 1920 gives 15 pixels.
Font::VMetrics Font::Metrics(int pixelSize) const {
    float scale = stbtt_ScaleForMappingEmToPixels(&info->font, static_cast<float>(ClampSize(pixelSize)));
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(&info->font, &a, &d, &g);
    return {a * scale, d * scale, g * scale};
}

float Font::Kerning(uint32_t left, uint32_t right, int pixelSize) const {
    float scale = stbtt_ScaleForMappingEmToPixels(&info->font, static_cast<float>(ClampSize(pixelSize)));
    return stbtt_GetCodepointKernAdvance(&info->font, static_cast<int>(left), static_cast<int>(right)) *
           scale;
}

// Expects a size already clamped, as GetGlyph passes it. The returned reference survives later
// insertions into the map, and ends when ReleaseUnused erases the size.
Font::SizeAtlas& Font::Atlas(int pixelSize) {
    auto it = atlases.find(pixelSize);
    if (it != atlases.end()) {
        it->second.lastUsed = currentFrame;
        return it->second;
    }
    SizeAtlas& a = atlases[pixelSize];
    // Roughly a few hundred glyphs per page at any size.
    a.pageSize = pixelSize <= 20 ? 256 : (pixelSize <= 56 ? 512 : 1024);
    a.lastUsed = currentFrame;
    return a;
}

void Font::MarkUsed(int pixelSize) {
    auto it = atlases.find(ClampSize(pixelSize));
    if (it != atlases.end()) it->second.lastUsed = currentFrame;
}

size_t Font::ReleaseUnused(long long idleFrames) {
    size_t dropped = 0;
    for (auto it = atlases.begin(); it != atlases.end();) {
        // The limit itself is kept: at frame 100 with idleFrames 60, a size last used at 40 stays
        // and one from 39 goes.
        if (currentFrame - it->second.lastUsed <= idleFrames) {
            ++it;
            continue;
        }
        for (const auto& page : it->second.pages) {
            // `dirty` holds raw pointers, so a page must leave it before the atlas is erased, or
            // ApplyPages could follow a dangling one.
            dirty.erase(std::remove(dirty.begin(), dirty.end(), page.get()), dirty.end());
            ++dropped;
        }
        it = atlases.erase(it);
    }
    return dropped;
}

int Font::SteppedSize(float pixelSize) {
    // Ascending order matters, since the first step that is large enough wins: 24.5 gives 32, zero
    // gives 4 and 300 falls through to 256.
    static constexpr int STEPS[] = {4, 6, 8, 11, 16, 23, 32, 45, 64, 91, 128, 181, MAX_PIXEL_SIZE};
    for (int step : STEPS)
        if (pixelSize <= static_cast<float>(step)) return step;
    return MAX_PIXEL_SIZE;
}

const Font::Glyph& Font::GetGlyph(uint32_t codepoint, int pixelSize) {
    pixelSize = ClampSize(pixelSize);
    SizeAtlas& atlas = Atlas(pixelSize);
    auto it = atlas.glyphs.find(codepoint);
    if (it != atlas.glyphs.end()) return it->second;
    Glyph g = Rasterise(codepoint, pixelSize, atlas);
    return atlas.glyphs.emplace(codepoint, g).first->second;
}

Font::Glyph Font::Rasterise(uint32_t codepoint, int pixelSize, SizeAtlas& atlas) {
    const stbtt_fontinfo* fi = &info->font;
    float scale = stbtt_ScaleForMappingEmToPixels(fi, static_cast<float>(pixelSize));
    int glyphIndex = stbtt_FindGlyphIndex(fi, static_cast<int>(codepoint));
    // Index 0 means the face lacks the character, so the replacement character is tried; if that
    // is absent too, glyph 0 itself is drawn.
    if (glyphIndex == 0 && codepoint != '?') glyphIndex = stbtt_FindGlyphIndex(fi, 0xFFFD);
    Glyph g;
    int advance = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(fi, glyphIndex, &advance, &lsb);
    g.advance = advance * scale;
    int ix0 = 0, iy0 = 0, ix1 = 0, iy1 = 0;
    stbtt_GetGlyphBitmapBox(fi, glyphIndex, scale, scale, &ix0, &iy0, &ix1, &iy1);
    int w = ix1 - ix0, h = iy1 - iy0;
    // A space ends here with its advance set and `page` null, taking no room in the atlas.
    if (w <= 0 || h <= 0) return g;
    const int P = atlas.pageSize;
    // Leaves one pixel of border on each side: 254 at most on a 256 page, which just fits since 1
    // + 254 + 1 is 256.
    w = std::min(w, P - 2);
    h = std::min(h, P - 2);
    // Glyphs fill rows from left to right. On a 256 page with penX at 240, a 20 wide glyph would
    // need 261, so the pen moves below the row's tallest glyph, plus a one pixel gap against
    // bilinear sampling of a neighbour.
    if (atlas.pages.empty() || atlas.penX + w + 1 > P) {
        atlas.penX = 1;
        atlas.penY += atlas.rowHeight + 1;
        atlas.rowHeight = 0;
    }
    // Tested after the row change, because the new row may not fit either. Only the last page
    // takes glyphs; room left on earlier ones stays empty.
    if (atlas.pages.empty() || atlas.penY + h + 1 > P) {
        auto page = Texture2D::Create(P, P);
        page->name = "glyphs " + std::to_string(pixelSize) + "px #" + std::to_string(atlas.pages.size());
        page->wrapMode = TextureWrapMode::Clamp;
        page->filterMode = FilterMode::Bilinear;
        // White everywhere so that bilinear filtering at glyph borders only fades alpha.
        std::vector<uint8_t>& d = page->MutableData();
        for (size_t i = 0; i < d.size(); i += 4)
            d[i] = d[i + 1] = d[i + 2] = 255;
        atlas.pages.push_back(page);
        atlas.penX = 1;
        atlas.penY = 1;
        atlas.rowHeight = 0;
    }
    Texture2D* page = atlas.pages.back().get();
    std::vector<unsigned char> bitmap(static_cast<size_t>(w) * h);
    stbtt_MakeGlyphBitmap(fi, bitmap.data(), w, h, w, scale, scale, glyphIndex);
    std::vector<uint8_t>& d = page->MutableData();
    for (int row = 0; row < h; ++row) {
        int py = atlas.penY + (h - 1 - row); // stb rows go down, texture rows go up
        for (int col = 0; col < w; ++col)
            d[(static_cast<size_t>(py) * P + atlas.penX + col) * 4 + 3] =
                bitmap[static_cast<size_t>(row) * w + col];
    }
    g.page = page;
    g.x0 = static_cast<float>(ix0);
    g.x1 = static_cast<float>(ix0 + w);
    // stb's box has y down and the quad y up, so the bottom edge comes from iy1: a box from -12 to
    // 3 gives y0 = -3 and y1 = 12.
    g.y0 = static_cast<float>(-iy1);
    g.y1 = static_cast<float>(-iy1 + h);
    const float inv = 1.0f / static_cast<float>(P);
    g.uv = Rect(atlas.penX * inv, atlas.penY * inv, w * inv, h * inv);
    atlas.penX += w + 1;
    atlas.rowHeight = std::max(atlas.rowHeight, h);
    if (std::find(dirty.begin(), dirty.end(), page) == dirty.end()) dirty.push_back(page);
    return g;
}

void Font::ApplyPages() {
    for (Texture2D* p : dirty)
        p->Apply(false);
    dirty.clear();
}

size_t Font::PageCount() const {
    size_t n = 0;
    for (const auto& [size, atlas] : atlases)
        n += atlas.pages.size();
    return n;
}

FontLibrary::FontLibrary(const std::string& folder) {
    std::string error;
    regular = Font::Load(folder + "/DejaVuSans.ttf", error);
    if (!regular) {
        Log::Error("Fonts: " + error + "; texts are not drawn (install fonts-dejavu-core)");
        return;
    }
    auto variant = [&](const char* name) {
        std::string err;
        std::unique_ptr<Font> f = Font::Load(folder + "/" + name, err);
        if (!f) Log::Warning("Fonts: " + err + "; using the regular face instead");
        return f;
    };
    bold = variant("DejaVuSans-Bold.ttf");
    italic = variant("DejaVuSans-Oblique.ttf");
    boldItalic = variant("DejaVuSans-BoldOblique.ttf");
}

Font* FontLibrary::Face(bool b, bool i) {
    // Bold italic without its own face tries bold, then italic, then regular, which is null in an
    // empty library.
    if (b && i && boldItalic) return boldItalic.get();
    if (b && bold) return bold.get();
    if (i && italic) return italic.get();
    return regular.get();
}

void FontLibrary::ApplyPages() {
    for (Font* f : {regular.get(), bold.get(), italic.get(), boldItalic.get()})
        if (f) f->ApplyPages();
}

void FontLibrary::SetFrame(long long frame) {
    for (Font* f : {regular.get(), bold.get(), italic.get(), boldItalic.get()})
        if (f) f->SetFrame(frame);
}

size_t FontLibrary::ReleaseUnused(long long idleFrames) {
    size_t n = 0;
    for (Font* f : {regular.get(), bold.get(), italic.get(), boldItalic.get()})
        if (f) n += f->ReleaseUnused(idleFrames);
    return n;
}

size_t FontLibrary::PageCount() const {
    size_t n = 0;
    for (const Font* f : {regular.get(), bold.get(), italic.get(), boldItalic.get()})
        if (f) n += f->PageCount();
    return n;
}

// Needs `i` below the size on entry and moves it at least one byte, so a loop over a string ends.
uint32_t DecodeUtf8(const std::string& s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i++);
    if (c < 0x80) return c;
    int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0) return 0xFFFD;
    // The mask drops the length bits: E2 82 AC has extra = 2 and mask 0x0F, giving 2, then 0x82,
    // then 0x20AC.
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // Stops without consuming the byte that breaks the sequence, so the next call decodes it
        // as a start of its own.
        if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    return cp;
}

} // namespace engine
