#pragma once
// A TrueType face rasterised with stb_truetype into glyph atlas pages, one atlas per pixel size.
// Pages are Texture2Ds (white, coverage in alpha, rows from the bottom) applied once after new
// glyphs land, so a steady frame uploads nothing. Each size remembers the frame it was last used
// in, and sizes left unused for a while are dropped with their pages. FontLibrary holds the four
// faces the interface uses (regular, bold, italic, bold italic) from the system's DejaVu fonts.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Font {
public:
    struct VMetrics {
        float ascent = 0;  // pixels above the baseline
        float descent = 0; // pixels below it (negative)
        float lineGap = 0;
        float LineHeight() const { return ascent - descent + lineGap; }
    };
    // One glyph at one size. The quad is relative to the pen on the baseline, y up, in pixels.
    struct Glyph {
        float advance = 0;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        Rect uv;                   // in its page
        Texture2D* page = nullptr; // null for glyphs with no pixels (spaces)
    };

    // Reads the face; null with `error` naming the file when it cannot be read or parsed.
    static std::unique_ptr<Font> Load(const std::string& file, std::string& error);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& File() const { return file; }
    VMetrics Metrics(int pixelSize) const;
    // Rasterised on first use into the size's atlas (pixel sizes are clamped to 1..MAX_PIXEL_SIZE).
    // Marks the size used in the current frame.
    const Glyph& GetGlyph(uint32_t codepoint, int pixelSize);
    float Kerning(uint32_t left, uint32_t right, int pixelSize) const;
    // Applies pages that received glyphs since the last call (one upload each).
    void ApplyPages();
    // Every atlas page of every size.
    size_t PageCount() const;
    size_t SizeCount() const { return atlases.size(); }

    // The frame that uses are stamped with from now on.
    void SetFrame(long long frame) { currentFrame = frame; }
    // Keeps a size in use without asking for glyphs, for layouts drawn again from a cache.
    void MarkUsed(int pixelSize);
    // Drops the sizes not used in the last `idleFrames` frames, pages and all (their GPU copies go
    // with the pages). Glyphs of a dropped size must not be drawn again. Returns the pages dropped.
    size_t ReleaseUnused(long long idleFrames);

    // The smallest of a few fixed sizes (about √2 apart) at or above `pixelSize`, MAX_PIXEL_SIZE at
    // most: text drawn while its scale animates is rasterised at these and its quads scaled, so a
    // tween does not leave an atlas behind for every size it passes through.
    static int SteppedSize(float pixelSize);

    static constexpr int MAX_PIXEL_SIZE = 256;

private:
    Font() = default;
    struct SizeAtlas {
        std::unordered_map<uint32_t, Glyph> glyphs;
        std::vector<std::shared_ptr<Texture2D>> pages;
        int pageSize = 256;
        int penX = 1, penY = 1, rowHeight = 0;
        long long lastUsed = 0;
    };
    SizeAtlas& Atlas(int pixelSize);
    Glyph Rasterise(uint32_t codepoint, int pixelSize, SizeAtlas& atlas);

    std::string file;
    std::vector<unsigned char> data;
    struct Info;
    std::unique_ptr<Info> info;
    std::unordered_map<int, SizeAtlas> atlases;
    std::vector<Texture2D*> dirty;
    long long currentFrame = 0;
};

class FontLibrary {
public:
    static constexpr const char* DEFAULT_FOLDER = "/usr/share/fonts/truetype/dejavu";

    // Loads DejaVuSans.ttf and its Bold, Oblique and BoldOblique variants from `folder`. A missing
    // variant falls back to the regular face (with one warning); a missing regular face leaves the
    // library empty (with one error) and texts draw nothing.
    explicit FontLibrary(const std::string& folder = DEFAULT_FOLDER);
    // The face for a style, or null when no face could be loaded.
    Font* Face(bool bold, bool italic);
    bool Empty() const { return !regular; }
    void ApplyPages();
    // Font::SetFrame, Font::ReleaseUnused and Font::PageCount over every face.
    void SetFrame(long long frame);
    size_t ReleaseUnused(long long idleFrames);
    size_t PageCount() const;

private:
    std::unique_ptr<Font> regular, bold, italic, boldItalic;
};

// Decodes one UTF-8 sequence at `i` (advancing it); malformed bytes read as U+FFFD.
uint32_t DecodeUtf8(const std::string& text, size_t& i);

} // namespace engine
