#include "engine/render/gl/GlUiRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/render/gl/GlResources.h"
#include "engine/render/gl/GlShaderLibrary.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace engine::gl {

namespace {
constexpr int FLOATS_PER_VERTEX = 8; // x, y, u, v, r, g, b, a
// Cached text layouts not drawn for this many frames are dropped, and with them glyph sizes no text
// has used for as long (so no cached layout is left holding a dropped page).
constexpr long long TEXT_CACHE_FRAMES = 300;
// A text whose scale changed within this many frames counts as animating.
constexpr long long SETTLE_FRAMES = 3;

Rect Intersect(Rect a, Rect b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.XMax(), b.XMax()), y1 = std::min(a.YMax(), b.YMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Clockwise angle from `from` to `to`, degrees in [0, 360).
float ClockwiseFrom(float from, float to) {
    float d = std::fmod(from - to, 360.0f);
    return d < 0 ? d + 360.0f : d;
}
} // namespace

UiRenderer::UiRenderer(ShaderLibrary& s, Resources& r, std::string folder)
    : shaders(s), resources(r), fontFolder(std::move(folder)) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const GLsizei stride = FLOATS_PER_VERTEX * sizeof(float);
    glEnableVertexAttribArray(ATTRIB_POSITION);
    glVertexAttribPointer(ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(ATTRIB_UV);
    glVertexAttribPointer(ATTRIB_UV, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(ATTRIB_COLOR);
    glVertexAttribPointer(ATTRIB_COLOR, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(4 * sizeof(float)));
    glBindVertexArray(0);
    vertices.reserve(6 * FLOATS_PER_VERTEX * 512);
    items.reserve(256);
}

UiRenderer::~UiRenderer() {
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
}

FontLibrary& UiRenderer::Fonts() {
    if (!fonts) {
        fonts = std::make_unique<FontLibrary>(fontFolder);
        fonts->SetFrame(frame);
    }
    return *fonts;
}

void UiRenderer::Visit(GameObject& go, int sortOrder, bool isRoot, Rect clip, bool clipped, int canvasIndex,
                       int& draw) {
    if (!go.ActiveInHierarchy() || go.IsDestroying()) return;
    Rect childClip = clip;
    bool childClipped = clipped;
    for (const auto& c : go.Components()) {
        Component* comp = c.get();
        if (auto* cv = dynamic_cast<Canvas*>(comp); cv && !isRoot) {
            if (!cv->Enabled()) return; // a switched-off canvas shows nothing below it
            if (cv->overrideSorting) sortOrder = cv->sortingOrder;
        } else if (auto* m = dynamic_cast<RectMask2D*>(comp); m && m->Enabled()) {
            if (RectTransform* rt = go.GetComponent<RectTransform>()) {
                Rect r = rt->GetScreenRect();
                clip = clipped ? Intersect(clip, r) : r;
                clipped = true;
                childClip = clip;
                childClipped = true;
            }
        } else if (auto* sr = dynamic_cast<ScrollRect*>(comp); sr && sr->Enabled()) {
            // The content shows through the viewport only, mask or not.
            RectTransform* vp = sr->viewport.Get();
            if (!vp) vp = go.GetComponent<RectTransform>();
            if (vp) {
                Rect r = vp->GetScreenRect();
                childClip = childClipped ? Intersect(childClip, r) : r;
                childClipped = true;
            }
        }
    }
    for (const auto& c : go.Components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->Enabled())
            items.push_back({g, sortOrder, canvasIndex, draw++, clip, clipped});
    for (Transform* child : go.transform()->Children())
        Visit(*child->gameObject(), sortOrder, false, childClip, childClipped, canvasIndex, draw);
}

void UiRenderer::Draw(World& world, int width, int height) {
    ++frame;
    items.clear();
    int canvasIndex = 0;
    for (const auto& go : world.Objects()) {
        if (go->IsDestroying() || !go->ActiveInHierarchy()) continue;
        Canvas* canvas = go->GetComponent<Canvas>();
        if (!canvas || !canvas->Enabled() || !canvas->IsRootCanvas()) continue;
        int draw = 0;
        Visit(*go, canvas->sortingOrder, true, Rect(), false, canvasIndex++, draw);
    }
    if (fonts) fonts->SetFrame(frame);
    if (frame % 60 == 0) {
        for (auto it = texts.begin(); it != texts.end();)
            it = frame - it->second.lastFrame > TEXT_CACHE_FRAMES ? texts.erase(it) : std::next(it);
        if (fonts) fonts->ReleaseUnused(TEXT_CACHE_FRAMES);
    }
    if (items.empty()) return;
    // Draw indices are unique within a canvas: a total order, so std::sort (no allocation) is exact.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.sortOrder != b.sortOrder) return a.sortOrder < b.sortOrder;
        if (a.canvasIndex != b.canvasIndex) return a.canvasIndex < b.canvasIndex;
        return a.drawIndex < b.drawIndex;
    });

    program = shaders.Get("UI");
    if (!program) return;
    screenWidth = width;
    screenHeight = height;
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_SCISSOR_TEST);
    scissorOn = false;
    glUseProgram(program->id);
    if (program->screenSize >= 0)
        glUniform2f(program->screenSize, static_cast<float>(width), static_cast<float>(height));
    glActiveTexture(GL_TEXTURE0);
    boundTexture = resources.White();
    vertices.clear();

    for (const Item& item : items) {
        SetClip(item.clipped, item.clip);
        if (item.clipped && (item.clip.width <= 0 || item.clip.height <= 0)) continue;
        if (auto* img = dynamic_cast<const Image*>(item.graphic))
            DrawImage(*img);
        else if (auto* raw = dynamic_cast<const RawImage*>(item.graphic))
            DrawRawImage(*raw);
        else if (auto* txt = dynamic_cast<const Text*>(item.graphic))
            DrawText(*txt);
    }
    Flush();
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    glUseProgram(0);
}

void UiRenderer::SetClip(bool clipped, Rect clip) {
    if (clipped == scissorOn && (!clipped || clip == scissor)) return;
    Flush();
    scissorOn = clipped;
    scissor = clip;
    if (!clipped) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    int x0 = static_cast<int>(std::floor(clip.x)), y0 = static_cast<int>(std::floor(clip.y));
    int x1 = static_cast<int>(std::ceil(clip.XMax())), y1 = static_cast<int>(std::ceil(clip.YMax()));
    glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

void UiRenderer::SetTexture(GLuint texture) {
    if (texture == boundTexture) return;
    Flush();
    boundTexture = texture;
}

void UiRenderer::Vertex(float x, float y, float u, float v, Color c) {
    const float f[FLOATS_PER_VERTEX] = {x, y, u, v, c.r, c.g, c.b, c.a};
    vertices.insert(vertices.end(), f, f + FLOATS_PER_VERTEX);
}

void UiRenderer::Quad(Rect r, Rect uv, Color c) {
    if (r.width <= 0 || r.height <= 0 || c.a <= 0) return;
    Vertex(r.x, r.y, uv.x, uv.y, c);
    Vertex(r.XMax(), r.y, uv.XMax(), uv.y, c);
    Vertex(r.XMax(), r.YMax(), uv.XMax(), uv.YMax(), c);
    Vertex(r.x, r.y, uv.x, uv.y, c);
    Vertex(r.XMax(), r.YMax(), uv.XMax(), uv.YMax(), c);
    Vertex(r.x, r.YMax(), uv.x, uv.YMax(), c);
}

void UiRenderer::Flush() {
    if (vertices.empty()) return;
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const size_t bytes = vertices.size() * sizeof(float);
    if (bytes > vboCapacity) {
        vboCapacity = std::max(bytes, vboCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboCapacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());
    // Uploading a texture on the way may have moved the binding: bind the batch's own.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, boundTexture);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size() / FLOATS_PER_VERTEX));
    ++drawCalls;
    vertices.clear();
}

void UiRenderer::DrawImage(const Image& image) {
    Color c = image.DrawColor();
    if (c.a <= 0) return;
    Rect r = image.DrawRect();
    Rect uv{0, 0, 1, 1};
    GLuint tex = resources.White();
    if (image.sprite) {
        if (!image.sprite->Texture()) return; // a sprite without a picture draws nothing
        uv = image.sprite->UvRect();
        tex = resources.TextureFor(image.sprite->Texture().get());
    }
    SetTexture(tex);
    if (image.type != ImageType::Filled) {
        Quad(r, uv, c);
        return;
    }
    const float f = Mathf::Clamp01(image.fillAmount);
    if (f <= 0) return;
    if (image.fillMethod == FillMethod::Horizontal || image.fillMethod == FillMethod::Vertical) {
        const bool h = image.fillMethod == FillMethod::Horizontal;
        const bool fromEnd = image.fillOrigin == 1;
        if (h) {
            if (fromEnd) {
                r.x += r.width * (1 - f);
                uv.x += uv.width * (1 - f);
            }
            r.width *= f;
            uv.width *= f;
        } else {
            if (fromEnd) {
                r.y += r.height * (1 - f);
                uv.y += uv.height * (1 - f);
            }
            r.height *= f;
            uv.height *= f;
        }
        Quad(r, uv, c);
        return;
    }
    // Radial: clockwise from the origin side (0 bottom, 1 right, 2 top, 3 left). The rectangle's
    // border is straight between corners, so the sweep's end points and the corners it passes make
    // an exact fan.
    static constexpr float ORIGIN_ANGLE[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
    const float start = ORIGIN_ANGLE[Mathf::Clamp(image.fillOrigin, 0, 3)];
    const float sweep = f * 360.0f;
    const float hw = r.width * 0.5f, hh = r.height * 0.5f;
    if (hw <= 0 || hh <= 0) return;
    const Vector2 centre{r.x + hw, r.y + hh};
    float breaks[6];
    int n = 0;
    breaks[n++] = 0;
    const float cornerAngle = std::atan2(hh, hw) * Mathf::RAD2DEG;
    float corners[4] = {cornerAngle, 180.0f - cornerAngle, 180.0f + cornerAngle, 360.0f - cornerAngle};
    float cw[4];
    for (int i = 0; i < 4; ++i)
        cw[i] = ClockwiseFrom(start, corners[i]);
    std::sort(cw, cw + 4);
    for (float d : cw)
        if (d > 0 && d < sweep) breaks[n++] = d;
    breaks[n++] = sweep;
    auto border = [&](float clockwise) {
        float a = (start - clockwise) * Mathf::DEG2RAD;
        float dx = std::cos(a), dy = std::sin(a);
        float t = std::min(std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e9f,
                           std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e9f);
        return Vector2{centre.x + dx * t, centre.y + dy * t};
    };
    auto uvAt = [&](Vector2 p) {
        return Vector2{uv.x + (p.x - r.x) / r.width * uv.width, uv.y + (p.y - r.y) / r.height * uv.height};
    };
    const Vector2 cuv = uvAt(centre);
    for (int i = 0; i + 1 < n; ++i) {
        Vector2 a = border(breaks[i]), b = border(breaks[i + 1]);
        Vector2 ua = uvAt(a), ub = uvAt(b);
        Vertex(centre.x, centre.y, cuv.x, cuv.y, c);
        Vertex(a.x, a.y, ua.x, ua.y, c);
        Vertex(b.x, b.y, ub.x, ub.y, c);
    }
}

void UiRenderer::DrawRawImage(const RawImage& image) {
    Color c = image.DrawColor();
    if (c.a <= 0) return;
    SetTexture(resources.TextureFor(image.texture.get()));
    Quad(image.GetRectTransform()->GetScreenRect(), image.uvRect, c);
}

void UiRenderer::DrawText(const Text& text) {
    if (text.text.empty()) return;
    const float alpha = CanvasGroup::EffectiveAlpha(*text.gameObject());
    const Color mult{text.tint.r, text.tint.g, text.tint.b, text.tint.a * alpha};
    if (mult.a <= 0) return;
    RectTransform* rt = text.GetRectTransform();
    const Rect rect = rt->GetScreenRect();
    Canvas* root = rt->RootCanvas();
    const float scale = (root ? root->ScaleFactor() : 1.0f) * rt->WorldScale().y;
    CachedText& c = texts[text.InstanceId()];
    const bool known = c.lastFrame != 0;
    // A text seen for the first time is taken to be at rest (sharp from its first frame); a tween
    // moves the scale every frame, so it shows from the second frame on.
    if (!known)
        c.scaleChanged = frame - SETTLE_FRAMES;
    else if (c.scale != scale)
        c.scaleChanged = frame;
    const bool stepped =
        frame - c.scaleChanged < SETTLE_FRAMES && text.fontSize > 0 && text.fontSize * scale >= 1;
    const bool same = known && c.text == text.text && c.color == text.color && c.fontSize == text.fontSize &&
                      c.lineSpacing == text.lineSpacing && c.alignment == static_cast<int>(text.alignment) &&
                      c.horizontal == static_cast<int>(text.horizontalOverflow) &&
                      c.vertical == static_cast<int>(text.verticalOverflow) && c.rich == text.richText &&
                      c.rect == rect && c.scale == scale && c.stepped == stepped;
    if (!same) {
        c.text = text.text;
        c.color = text.color;
        c.fontSize = text.fontSize;
        c.lineSpacing = text.lineSpacing;
        c.alignment = static_cast<int>(text.alignment);
        c.horizontal = static_cast<int>(text.horizontalOverflow);
        c.vertical = static_cast<int>(text.verticalOverflow);
        c.rich = text.richText;
        c.rect = rect;
        c.scale = scale;
        c.stepped = stepped;
        c.quads.clear();
        TextLayoutSettings s;
        s.rect = rect;
        s.scale = scale;
        if (stepped)
            s.rasterScale = static_cast<float>(Font::SteppedSize(text.fontSize * scale)) /
                            static_cast<float>(text.fontSize);
        s.alignment = text.alignment;
        s.horizontalOverflow = text.horizontalOverflow;
        s.verticalOverflow = text.verticalOverflow;
        s.lineSpacing = text.lineSpacing;
        layout.Build(Text::ParseRichText(text.text, text.richText, text.color, text.fontSize), s, Fonts(),
                     c.quads);
        c.sizes = layout.Sizes();
    } else {
        for (const TextLayout::FontSize& f : c.sizes)
            f.font->MarkUsed(f.pixelSize);
    }
    c.lastFrame = frame;
    for (const GlyphQuad& q : c.quads) {
        SetTexture(resources.TextureFor(q.page));
        Quad(q.rect, q.uv, Multiply(q.color, mult));
    }
}

} // namespace engine::gl
