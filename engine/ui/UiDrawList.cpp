#include "engine/ui/UiDrawList.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiWalk.h"

namespace engine {

namespace {
// Cached text layouts not drawn for this many frames are dropped, and with them glyph sizes no text
// has used for as long (so no cached layout is left holding a dropped page).
constexpr long long TEXT_CACHE_FRAMES = 300;
// A text whose scale changed within this many frames counts as animating.
constexpr long long SETTLE_FRAMES = 3;

Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Clockwise angle from `from` to `to`, degrees in [0, 360).
float ClockwiseFrom(float from, float to) {
    float d = std::fmod(from - to, 360.0f);
    return d < 0 ? d + 360.0f : d;
}
} // namespace

UiDrawList::UiDrawList(std::string folder) : fontFolder(std::move(folder)) {
    vertices.reserve(6 * 512);
    batches.reserve(64);
}

UiDrawList::~UiDrawList() = default;

FontLibrary& UiDrawList::Fonts() {
    if (!fonts) {
        fonts = std::make_unique<FontLibrary>(fontFolder);
        fonts->SetFrame(frame);
    }
    return *fonts;
}

void UiDrawList::Build(World& world) {
    ++frame;
    vertices.clear();
    batches.clear();
    texture = nullptr;
    clipped = false;
    clip = Rect();
    const UiWalk& walk = UiWalk::Of(world);
    if (fonts) fonts->SetFrame(frame);
    if (frame % 60 == 0) {
        for (auto it = texts.begin(); it != texts.end();)
            it = frame - it->second.lastFrame > TEXT_CACHE_FRAMES ? texts.erase(it) : std::next(it);
        if (fonts) fonts->ReleaseUnused(TEXT_CACHE_FRAMES);
    }
    walk.ClipRects(clipRects);
    for (const UiItem& item : walk.Items()) {
        clipped = item.clip >= 0;
        clip = clipped ? clipRects[static_cast<size_t>(item.clip)] : Rect();
        if (clipped && (clip.width <= 0 || clip.height <= 0)) continue;
        if (auto* img = ComponentAs<Image>(item.graphic))
            AddImage(*img);
        else if (auto* raw = ComponentAs<RawImage>(item.graphic))
            AddRawImage(*raw);
        else if (auto* txt = ComponentAs<Text>(item.graphic))
            AddText(*txt);
    }
    if (!batches.empty() && batches.back().count == 0) batches.pop_back();
}

void UiDrawList::Use(const Texture* t, bool isClipped, Rect r) {
    UiBatch* last = batches.empty() ? nullptr : &batches.back();
    if (last && last->texture == t && last->clipped == isClipped && (!isClipped || last->clip == r)) return;
    if (last && last->count == 0) {
        // Nothing was drawn with the last state: take it over.
        last->texture = t;
        last->clipped = isClipped;
        last->clip = isClipped ? r : Rect();
        return;
    }
    UiBatch b;
    b.texture = t;
    b.clipped = isClipped;
    b.clip = isClipped ? r : Rect();
    b.first = static_cast<uint32_t>(vertices.size());
    batches.push_back(b);
}

void UiDrawList::Vertex(float x, float y, float u, float v, Color c) {
    vertices.push_back({x, y, u, v, c});
    ++batches.back().count;
}

void UiDrawList::Quad(Rect r, Rect uv, Color c) {
    if (r.width <= 0 || r.height <= 0 || c.a <= 0) return;
    Vertex(r.x, r.y, uv.x, uv.y, c);
    Vertex(r.XMax(), r.y, uv.XMax(), uv.y, c);
    Vertex(r.XMax(), r.YMax(), uv.XMax(), uv.YMax(), c);
    Vertex(r.x, r.y, uv.x, uv.y, c);
    Vertex(r.XMax(), r.YMax(), uv.XMax(), uv.YMax(), c);
    Vertex(r.x, r.YMax(), uv.x, uv.YMax(), c);
}

void UiDrawList::AddImage(const Image& image) {
    Color c = image.DrawColor();
    if (c.a <= 0) return;
    Rect r = image.DrawRect();
    Rect uv{0, 0, 1, 1};
    const Texture* tex = nullptr;
    if (image.sprite) {
        if (!image.sprite->Texture()) return; // a sprite without a picture draws nothing
        uv = image.sprite->UvRect();
        tex = image.sprite->Texture().get();
    }
    Use(tex, clipped, clip);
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

void UiDrawList::AddRawImage(const RawImage& image) {
    Color c = image.DrawColor();
    if (c.a <= 0) return;
    Use(image.texture.get(), clipped, clip);
    Quad(image.GetRectTransform()->GetScreenRect(), image.uvRect, c);
}

void UiDrawList::AddText(const Text& text) {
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
        Use(q.page, clipped, clip);
        Quad(q.rect, q.uv, Multiply(q.color, mult));
    }
}

} // namespace engine
