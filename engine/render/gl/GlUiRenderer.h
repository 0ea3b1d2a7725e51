#pragma once
// Internal to engine/render/gl: draws the interface over the cameras. Every enabled root canvas of
// the world, by sort order (equal orders in hierarchy order, nested canvases with overrideSorting at
// their own order), each element depth-first so children cover parents: images (sprite or plain
// colour, simple or filled), raw images (textures, render textures) and texts (glyph atlases per
// size, colour markup runs, alignment, wrapping). A text whose scale is animating is rasterised at
// the next larger of a few fixed sizes and stretched, and at its own size again once it rests;
// glyph sizes and cached layouts unused for a few seconds are dropped. Colours carry the canvas
// groups' alpha; RectMask2D and scroll view viewports clip what lies below them with the scissor.
// The order is the one pointer hits use (EventSystem), so what is drawn on top is what takes the tap.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/gl/GlCommon.h"
#include "engine/ui/TextLayout.h"

namespace engine {
class GameObject;
class Graphic;
class Image;
class RawImage;
class Text;
class World;
} // namespace engine

namespace engine::gl {

class Resources;
class ShaderLibrary;
struct Program;

class UiRenderer {
public:
    UiRenderer(ShaderLibrary& shaders, Resources& resources, std::string fontFolder);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Draws onto the bound framebuffer of `width` × `height` pixels.
    void Draw(World& world, int width, int height);
    uint64_t DrawCalls() const { return drawCalls; }
    // The fonts, loaded on first use.
    FontLibrary& Fonts();

private:
    struct Item {
        Graphic* graphic;
        int sortOrder;
        int canvasIndex;
        int drawIndex;
        Rect clip;
        bool clipped;
    };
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
    void Visit(GameObject& go, int sortOrder, bool isRoot, Rect clip, bool clipped, int canvasIndex,
               int& draw);
    void DrawImage(const Image& image);
    void DrawRawImage(const RawImage& image);
    void DrawText(const Text& text);
    void SetClip(bool clipped, Rect clip);
    void SetTexture(GLuint texture);
    void Quad(Rect r, Rect uv, Color c);
    void Vertex(float x, float y, float u, float v, Color c);
    void Flush();

    ShaderLibrary& shaders;
    Resources& resources;
    std::string fontFolder;
    std::unique_ptr<FontLibrary> fonts;
    TextLayout layout;
    std::unordered_map<uint64_t, CachedText> texts;
    std::vector<Item> items;
    std::vector<float> vertices;
    GLuint vao = 0, vbo = 0;
    size_t vboCapacity = 0;
    GLuint boundTexture = 0;
    Program* program = nullptr;
    int screenWidth = 0, screenHeight = 0;
    bool scissorOn = false;
    Rect scissor;
    long long frame = 0;
    uint64_t drawCalls = 0;
};

} // namespace engine::gl
