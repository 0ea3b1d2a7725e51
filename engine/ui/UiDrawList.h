#pragma once
// The interface of one frame as a drawing backend needs it: textured, coloured triangles in screen
// pixels (bottom-left origin), in batches that share a texture and a clip rectangle, made from the
// interface's walk (UiWalk) in its order. Images (sprite or plain colour; simple, or filled
// horizontally, vertically or radially), raw images (textures, render textures) and texts (glyph
// atlases per size, colour markup runs, alignment, wrapping). Colours carry the canvas groups'
// alpha. Images may have rounded corners (smooth edges a pixel wide), a soft shadow under them and a
// focus ring around them: plain triangles with faded vertex colours, no textures. Backend-free: a backend uploads Vertices() and draws each batch with its texture (null:
// plain white) inside its clip.
//
// Texts: each text's layout is kept between frames and laid out again only when something that
// shapes it changes. A text whose scale is animating is rasterised at the next larger of a few fixed
// sizes and stretched, and at its own size again once it rests; layouts and glyph sizes unused for a
// few seconds are dropped, pages and all.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/Math.h"
#include "engine/ui/TextLayout.h"

namespace engine {

class Image;
class RawImage;
class Text;
class Texture;
class World;

struct UiVertex {
    float x, y; // screen pixels
    float u, v;
    Color color;
};

struct UiBatch {
    const Texture* texture = nullptr; // null: plain white
    bool clipped = false;
    Rect clip;          // screen pixels, when clipped
    uint32_t first = 0; // into Vertices()
    uint32_t count = 0; // vertices, three a triangle
};

class UiDrawList {
public:
    // `fontFolder` holds the DejaVu faces (FontLibrary); they are loaded on the first text.
    explicit UiDrawList(std::string fontFolder = FontLibrary::DEFAULT_FOLDER);
    ~UiDrawList();
    UiDrawList(const UiDrawList&) = delete;
    UiDrawList& operator=(const UiDrawList&) = delete;

    // This frame's triangles of `world`'s interface. Call once a frame (the frame count ages the
    // caches).
    void Build(World& world);
    const std::vector<UiVertex>& Vertices() const { return vertices; }
    const std::vector<UiBatch>& Batches() const { return batches; }
    // The fonts, loaded on first use.
    FontLibrary& Fonts();

private:
    struct CachedText {
        std::string text;
        Color color;
        int fontSize;
        float lineSpacing;
        int alignment, horizontal, vertical;
        bool rich;
        Rect rect;
        float scale;
        bool stepped;           // laid out from Font::SteppedSize glyphs
        long long scaleChanged; // frame the scale last changed in
        std::vector<GlyphQuad> quads;
        std::vector<TextLayout::FontSize> sizes;
        long long lastFrame;
    };
    void AddImage(const Image& image);
    void AddRawImage(const RawImage& image);
    void AddText(const Text& text);
    void Use(const Texture* texture, bool clipped, Rect clip);
    void Quad(Rect r, Rect uv, Color c);
    // A rounded rectangle's outline: 4 × (segments + 1) points counter-clockwise from the
    // bottom-right corner's start, and the centres of its corners' arcs.
    struct Ring {
        std::vector<Vector2> points;
        Vector2 centres[4];
        float radius = 0;
    };
    // The outline `grow` pixels outside `r` (inside when negative), its corners `segments` steps each.
    static void Outline(Rect r, float radius, float grow, int segments, Ring& ring);
    // Triangles from `inner` to `outer` (outlines of one segment count), each fading between its colours.
    void Band(const Ring& inner, Color innerColor, const Ring& outer, Color outerColor, Rect r, Rect uv);
    // The inside of `ring`: a fan round each corner's centre, the sides and the middle between
    // them (small triangles, none reaching across the shape).
    void Fill(const Ring& ring, Color c, Rect r, Rect uv);
    // `r` with rounded corners, shadow and focus ring as `image` asks; `unit` pixels a canvas unit.
    void AddShapedImage(const Image& image, Rect r, Rect uv, const Texture* tex, Color c, float unit);
    void Vertex(float x, float y, float u, float v, Color c);
    // Vertex() with uv from the position's place in `r` (mapped onto `uv`), shaded as set.
    void ShapeVertex(Vector2 p, Color c, Rect r, Rect uv);

    std::string fontFolder;
    std::unique_ptr<FontLibrary> fonts;
    TextLayout layout;
    std::unordered_map<uint64_t, CachedText> texts;
    std::vector<Rect> clipRects;
    Ring ringA, ringB;
    // While a shaded face is drawn: its bottom, height and how much darker its bottom edge is.
    float shadeBottom = 0, shadeHeight = 1, shadeAmount = 0;
    std::vector<UiVertex> vertices;
    std::vector<UiBatch> batches;
    // The batch being filled takes this texture and clip.
    const Texture* texture = nullptr;
    bool clipped = false;
    Rect clip;
    long long frame = 0;
};

} // namespace engine
