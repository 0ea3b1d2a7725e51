/*
 * Turns a world's interface items into one flat triangle list, cut into batches that share a
 * texture and a clip rectangle. Build resets the frame's state and visits the items in walk order;
 * each Add method picks its state through Use and then appends vertices, so later items come later
 * in the list. Shaped images are made of outlines joined by fills and fading bands, from the
 * shadow up to the focus ring. Text layouts are kept between frames by instance id and rebuilt
 * when a compared setting changes.
 */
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
    // fmod keeps the sign of its first argument, so a negative result is lifted by a full turn:
    // from -90 to 45 gives -135, which becomes 225.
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
    // Made on first use, so an interface without text loads no fonts. A new library has missed
    // this frame's SetFrame in Build and gets it here.
    if (!fonts) {
        fonts = std::make_unique<FontLibrary>(fontFolder);
        fonts->SetFrame(frame);
    }
    return *fonts;
}

void UiDrawList::Build(World& world) {
    // Counting starts at 1, which lets AddText read a lastFrame of 0 as "never drawn".
    ++frame;
    vertices.clear();
    batches.clear();
    texture = nullptr;
    clipped = false;
    clip = Rect();
    const UiWalk& walk = UiWalk::Of(world);
    if (fonts) fonts->SetFrame(frame);
    // The sweep runs every 60 frames, so an unused layout goes after 301 to 360 frames. Layouts
    // are erased before the glyph sizes they refer to are released.
    if (frame % 60 == 0) {
        for (auto it = texts.begin(); it != texts.end();)
            it = frame - it->second.lastFrame > TEXT_CACHE_FRAMES ? texts.erase(it) : std::next(it);
        if (fonts) fonts->ReleaseUnused(TEXT_CACHE_FRAMES);
    }
    walk.ClipRects(clipRects);
    for (const UiItem& item : walk.Items()) {
        clipped = item.clip >= 0;
        clip = clipped ? clipRects[static_cast<size_t>(item.clip)] : Rect();
        // An empty clip rectangle hides the whole item, so no batch or layout is made for it.
        if (clipped && (clip.width <= 0 || clip.height <= 0)) continue;
        if (auto* img = ComponentAs<Image>(item.graphic))
            AddImage(*img);
        else if (auto* raw = ComponentAs<RawImage>(item.graphic))
            AddRawImage(*raw);
        else if (auto* txt = ComponentAs<Text>(item.graphic))
            AddText(*txt);
    }
    // Use opens a batch before it is known whether anything will be drawn. A later Use takes an
    // empty batch over, so only the last one can still be empty here.
    if (!batches.empty() && batches.back().count == 0) batches.pop_back();
}

void UiDrawList::Use(const Texture* t, bool isClipped, Rect r) {
    UiBatch* last = batches.empty() ? nullptr : &batches.back();
    if (last && last->texture == t && last->clipped == isClipped && (!isClipped || last->clip == r)) return;
    if (last && last->count == 0) {
        // Nothing was drawn with the last state: take it over.
        last->texture = t;
        // `first` needs no change: an empty batch has added no vertices since it was opened.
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
    // Counts towards the open batch, so Use must have been called before the first vertex.
    vertices.push_back({x, y, u, v, c});
    ++batches.back().count;
}

void UiDrawList::ShapeVertex(Vector2 p, Color c, Rect r, Rect uv) {
    // Darkening is strongest at the bottom and gone at the top. With a shade of 0.4, a point at
    // half height gets 0.4 × 0.5 = 0.2 and keeps 80% of its colour; alpha is untouched.
    if (shadeAmount > 0) {
        const float dark = shadeAmount * (1 - Mathf::Clamp01((p.y - shadeBottom) / shadeHeight));
        c = {c.r * (1 - dark), c.g * (1 - dark), c.b * (1 - dark), c.a};
    }
    // Texture coordinates follow the position within `r`, which must not be empty. Points outside
    // `r`, such as a soft edge, map slightly outside `uv`.
    Vertex(p.x, p.y, uv.x + (p.x - r.x) / r.width * uv.width, uv.y + (p.y - r.y) / r.height * uv.height, c);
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
    const bool shaped = image.cornerRadius > 0 || image.shade > 0 || image.rim.a > 0 ||
                        (image.shadow.color.a > 0 && image.elevation > 0) ||
                        (image.focus > 0 && image.ringColor.a > 0);
    float unit = 1;
    if (shaped) {
        RectTransform* rt = image.GetRectTransform();
        Canvas* root = rt->RootCanvas();
        const Vector2 ws = rt->WorldScale();
        // Screen pixels per canvas unit. The smaller axis is used so that corners stay circular
        // and fit when the object is scaled unevenly.
        unit = (root ? root->ScaleFactor() : 1.0f) * std::min(std::fabs(ws.x), std::fabs(ws.y));
    }
    if (image.type != ImageType::Filled) {
        if (shaped) {
            AddShapedImage(image, r, uv, tex, c, unit);
            return;
        }
        Use(tex, clipped, clip);
        Quad(r, uv, c);
        return;
    }
    const float f = Mathf::Clamp01(image.fillAmount);
    if (f <= 0) return;
    if (image.fillMethod == FillMethod::Horizontal || image.fillMethod == FillMethod::Vertical) {
        const bool h = image.fillMethod == FillMethod::Horizontal;
        // The texture rectangle is cut together with the drawn one, so the picture is cropped and
        // not squeezed. A width of 200 filled to 0.25 from the end moves x by 150 and keeps the
        // last 50.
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
        if (shaped) {
            AddShapedImage(image, r, uv, tex, c, unit);
            return;
        }
        Use(tex, clipped, clip);
        Quad(r, uv, c);
        return;
    }
    Use(tex, clipped, clip);
    // Radial: clockwise from the origin side (0 bottom, 1 right, 2 top, 3 left). The rectangle's
    // border is straight between corners, so the sweep's end points and the corners it passes make
    // an exact fan.
    static constexpr float ORIGIN_ANGLE[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
    const float start = ORIGIN_ANGLE[Mathf::Clamp(image.fillOrigin, 0, 3)];
    const float sweep = f * 360.0f;
    const float hw = r.width * 0.5f, hh = r.height * 0.5f;
    if (hw <= 0 || hh <= 0) return;
    const Vector2 centre{r.x + hw, r.y + hh};
    // Room for the start, up to four corners and the end of the sweep.
    float breaks[6];
    int n = 0;
    breaks[n++] = 0;
    const float cornerAngle = std::atan2(hh, hw) * Mathf::RAD2DEG;
    float corners[4] = {cornerAngle, 180.0f - cornerAngle, 180.0f + cornerAngle, 360.0f - cornerAngle};
    float cw[4];
    for (int i = 0; i < 4; ++i)
        cw[i] = ClockwiseFrom(start, corners[i]);
    // The order of the corners depends on the origin side, hence the sort. A square half filled
    // from the bottom has corners at 45, 135, 225 and 315 and a sweep of 180, so the breaks are 0,
    // 45, 135 and 180: three triangles.
    std::sort(cw, cw + 4);
    for (float d : cw)
        if (d > 0 && d < sweep) breaks[n++] = d;
    breaks[n++] = sweep;
    auto border = [&](float clockwise) {
        float a = (start - clockwise) * Mathf::DEG2RAD;
        float dx = std::cos(a), dy = std::sin(a);
        // The ray from the centre stops at whichever side it meets first. A ray parallel to a side
        // would divide by zero, so that side is put out of reach.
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

void UiDrawList::Outline(Rect r, float radius, float grow, int segments, Ring& ring) {
    // Grown (or shrunk) by `grow` on every side, the corners' radius grows with it; a side shrunk
    // past nothing collapses onto the middle line.
    float x0 = r.x - grow, x1 = r.XMax() + grow, y0 = r.y - grow, y1 = r.YMax() + grow;
    if (x0 > x1) x0 = x1 = r.x + r.width * 0.5f;
    if (y0 > y1) y0 = y1 = r.y + r.height * 0.5f;
    // The radius cannot exceed half the shorter side, nor go below zero when the outline shrinks
    // by more than the radius.
    const float rad = std::min(std::max(radius + grow, 0.0f), std::min(x1 - x0, y1 - y0) * 0.5f);
    // Counter-clockwise from the bottom right; the angles below and the joins in Fill rely on this
    // order.
    ring.centres[0] = {x1 - rad, y0 + rad};
    ring.centres[1] = {x1 - rad, y1 - rad};
    ring.centres[2] = {x0 + rad, y1 - rad};
    ring.centres[3] = {x0 + rad, y0 + rad};
    ring.radius = rad;
    ring.points.clear();
    for (int corner = 0; corner < 4; ++corner)
        for (int i = 0; i <= segments; ++i) {
            // Each corner covers a quarter turn, both ends included: with 4 segments, point 2 of
            // corner 1 is at -90 + 90 × 1.5 = 45 degrees. The count stays 4 × (segments + 1) even
            // at radius 0, where a corner's points coincide.
            const float a = (-90.0f + 90.0f * (static_cast<float>(corner) + static_cast<float>(i) / segments)) *
                            Mathf::DEG2RAD;
            const Vector2 centre = ring.centres[corner];
            ring.points.push_back({centre.x + std::cos(a) * rad, centre.y + std::sin(a) * rad});
        }
}

void UiDrawList::Band(const Ring& innerRing, Color innerColor, const Ring& outerRing, Color outerColor, Rect r,
                      Rect uv) {
    if (innerColor.a <= 0 && outerColor.a <= 0) return;
    const std::vector<Vector2>& inner = innerRing.points;
    const std::vector<Vector2>& outer = outerRing.points;
    // Points are paired by index, so both rings must be outlined with the same number of segments.
    // The last point joins back to the first.
    const size_t n = inner.size();
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        ShapeVertex(inner[i], innerColor, r, uv);
        ShapeVertex(outer[i], outerColor, r, uv);
        ShapeVertex(outer[j], outerColor, r, uv);
        ShapeVertex(inner[i], innerColor, r, uv);
        ShapeVertex(outer[j], outerColor, r, uv);
        ShapeVertex(inner[j], innerColor, r, uv);
    }
}

void UiDrawList::Fill(const Ring& ring, Color c, Rect r, Rect uv) {
    if (c.a <= 0) return;
    auto triangle = [&](Vector2 a, Vector2 b, Vector2 d) {
        ShapeVertex(a, c, r, uv);
        ShapeVertex(b, c, r, uv);
        ShapeVertex(d, c, r, uv);
    };
    const size_t perCorner = ring.points.size() / 4;
    for (size_t corner = 0; corner < 4; ++corner) {
        const Vector2 centre = ring.centres[corner];
        const size_t first = corner * perCorner, last = first + perCorner - 1;
        // Square corners have no fan to draw. The shape is then its sides and middle, which
        // together with the fans cover it without overlap, so a translucent colour stays even.
        if (ring.radius > 0)
            for (size_t i = first; i < last; ++i)
                triangle(centre, ring.points[i], ring.points[i + 1]);
        // The side from this corner to the next.
        const size_t nextCorner = (corner + 1) % 4;
        const Vector2 nextCentre = ring.centres[nextCorner];
        const Vector2 next = ring.points[nextCorner * perCorner];
        triangle(centre, ring.points[last], next);
        triangle(centre, next, nextCentre);
    }
    triangle(ring.centres[0], ring.centres[1], ring.centres[2]);
    triangle(ring.centres[0], ring.centres[2], ring.centres[3]);
}

void UiDrawList::AddShapedImage(const Image& image, Rect r, Rect uv, const Texture* tex, Color c, float unit) {
    if (r.width <= 0 || r.height <= 0) return;
    // Shadow, rim and ring start from their own colours, so the group's alpha has to be applied to
    // them here.
    const float groupAlpha = CanvasGroup::EffectiveAlpha(*image.gameObject());
    // A radius of 20 units at 1.5 pixels each is 30, but a shape 100 by 40 limits it to 20, which
    // gives fully round ends.
    const float radius = std::min(std::max(image.cornerRadius, 0.0f) * unit, std::min(r.width, r.height) * 0.5f);
    // Corners in steps of about four pixels (at most eight): round at any size, few triangles.
    auto segmentsFor = [](float px) { return Mathf::Clamp(static_cast<int>(px / 4.0f) + 1, 1, 8); };
    const Rect white{0, 0, 1, 1};
    auto fade = [](Color k, float a) { return Color{k.r, k.g, k.b, k.a * a}; };

    // The shadow: the shape moved by the offset, its edge faded across the softness as a blur
    // would (1 - smoothstep through four outlines). Pressing a control lowers it.
    const float lift = std::max(image.elevation, 0.0f);
    // Opacity stops growing at an elevation of 1 while the offset keeps growing. At 0.5 the shadow
    // has half its opacity and offset and three quarters of its softness.
    const Color shadow = fade(image.shadow.color, std::min(lift, 1.0f) * image.tint.a * groupAlpha);
    if (shadow.a > 0) {
        const float soft = std::max(image.shadow.softness * unit * (0.5f + 0.5f * std::min(lift, 1.0f)), 1.0f);
        const Rect s{r.x + image.shadow.offset.x * unit * lift, r.y + image.shadow.offset.y * unit * lift, r.width,
                     r.height};
        const int segments = segmentsFor(radius + soft * 0.5f);
        Use(nullptr, clipped, clip);
        // The outlines sit at thirds of the softness. Smoothstep at one third is 7/27, about 0.26,
        // which gives the alphas 0.74 and 0.26 between full and none.
        static constexpr float STEPS[4] = {-0.5f, -1.0f / 6, 1.0f / 6, 0.5f};
        static constexpr float ALPHA[4] = {1.0f, 0.74f, 0.26f, 0.0f};
        Outline(s, radius, STEPS[0] * soft, segments, ringA);
        Fill(ringA, shadow, s, white);
        for (int i = 1; i < 4; ++i) {
            Outline(s, radius, STEPS[i] * soft, segments, ringB);
            Band(ringA, fade(shadow, ALPHA[i - 1]), ringB, fade(shadow, ALPHA[i]), s, white);
            // The outer outline becomes the inner one of the next band, so neighbouring bands
            // share their edge exactly.
            std::swap(ringA, ringB);
        }
    }

    // The face, with an edge a pixel wide fading out (smooth at any angle).
    Use(tex, clipped, clip);
    if (c.a > 0) {
        shadeBottom = r.y;
        shadeHeight = r.height;
        shadeAmount = Mathf::Clamp01(image.shade);
        // Square and unshaded, a face is the plain quad.
        const int segments = radius > 0 ? segmentsFor(radius) : 1;
        if (radius > 0 || shadeAmount > 0) {
            // A rounded face is filled to half a pixel inside its edge, then faded out to half a
            // pixel outside, which keeps its apparent size. A square one is filled right to the
            // edge.
            Outline(r, radius, radius > 0 ? -0.5f : 0, segments, ringA);
            Fill(ringA, c, r, uv);
            if (radius > 0) {
                Outline(r, radius, 0.5f, segments, ringB);
                Band(ringA, c, ringB, fade(c, 0), r, uv);
            }
        } else {
            Quad(r, uv, c);
        }
        // ShapeVertex reads this for every shape, so it must be back at zero before the rim, the
        // ring and the next image's shadow.
        shadeAmount = 0;
        const Color rim = fade(image.rim, image.tint.a * groupAlpha);
        if (rim.a > 0) {
            Use(nullptr, clipped, clip);
            const int rimSegments = radius > 0 ? segmentsFor(radius) : 1;
            // The rim is brightest one pixel inside the edge and fades to nothing at the edge and
            // at two pixels in.
            Outline(r, radius, -2.0f, rimSegments, ringA);
            Outline(r, radius, -1.0f, rimSegments, ringB);
            Band(ringA, fade(rim, 0), ringB, rim, r, white);
            Outline(r, radius, 0.0f, rimSegments, ringA);
            Band(ringB, rim, ringA, fade(rim, 0), r, white);
        }
    }

    // The focus ring, a gap away from the edge.
    const Color ring = fade(image.ringColor, Mathf::Clamp01(image.focus) * groupAlpha);
    if (ring.a > 0) {
        const float width = std::max(image.ringWidth * unit, 1.0f), gap = width * 0.5f;
        const int segments = segmentsFor(radius + gap + width);
        // A ring 2 pixels wide has a gap of 1, so the outlines grow by 0.5, 1.5, 2.5 and 3.5:
        // solid between the middle two, with a one-pixel fade on either side.
        const float grows[4] = {gap - 0.5f, gap + 0.5f, gap + width - 0.5f, gap + width + 0.5f};
        const Color colours[4] = {fade(ring, 0), ring, ring, fade(ring, 0)};
        Use(nullptr, clipped, clip);
        Outline(r, radius, grows[0], segments, ringA);
        for (int i = 1; i < 4; ++i) {
            Outline(r, radius, grows[i], segments, ringB);
            Band(ringA, colours[i - 1], ringB, colours[i], r, white);
            std::swap(ringA, ringB);
        }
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
    // Tint and group alpha are applied as the quads are emitted and are not part of the cached
    // layout, so a fade does not lay the text out again.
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
    // While the scale is moving, glyphs come from a stepped size and are stretched, which avoids
    // rasterising a new size each frame. A change at frame 10 is stepped through frame 12 and
    // sharp at 13. The size checks also keep the division by fontSize below valid.
    const bool stepped =
        frame - c.scaleChanged < SETTLE_FRAMES && text.fontSize > 0 && text.fontSize * scale >= 1;
    // `stepped` is compared as well: when an animation settles the scale no longer changes, yet
    // the text must be laid out once more to become sharp.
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
        // A reused layout requests no glyphs, so its sizes are marked as used here; otherwise
        // ReleaseUnused could drop pages its quads still point to.
        for (const TextLayout::FontSize& f : c.sizes)
            f.font->MarkUsed(f.pixelSize);
    }
    c.lastFrame = frame;
    for (const GlyphQuad& q : c.quads) {
        // Glyphs of one text may lie on different pages; neighbours on the same page still share a
        // batch.
        Use(q.page, clipped, clip);
        Quad(q.rect, q.uv, Multiply(q.color, mult));
    }
}

} // namespace engine
