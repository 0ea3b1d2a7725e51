#include "engine/render/ProceduralTexture.h"

#include "engine/render/SurfaceTextures.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {
struct Lcg {
    unsigned state;
    float Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
};

// Alpha-blends `c` over the pixel.
void Blend(Texture2D& t, int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= t.Width() || y >= t.Height()) return;
    Color d = t.GetPixel(x, y);
    float a = c.a + d.a * (1 - c.a);
    if (a <= 0) return;
    Color out{(c.r * c.a + d.r * d.a * (1 - c.a)) / a, (c.g * c.a + d.g * d.a * (1 - c.a)) / a,
              (c.b * c.a + d.b * d.a * (1 - c.a)) / a, a};
    t.SetPixel(x, y, out);
}

void Disc(Texture2D& t, float cx, float cy, float r, Color c, float soft = 1.5f) {
    // Only the pixels inside the texture: a disc larger than it costs no more than the texture.
    int x0 = std::max(0, static_cast<int>(cx - r - 2)), x1 = std::min(t.Width() - 1, static_cast<int>(cx + r + 2));
    int y0 = std::max(0, static_cast<int>(cy - r - 2)), y1 = std::min(t.Height() - 1, static_cast<int>(cy + r + 2));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float d = std::sqrt((x + 0.5f - cx) * (x + 0.5f - cx) + (y + 0.5f - cy) * (y + 0.5f - cy));
            float cover = Mathf::Clamp01((r - d) / soft + 0.5f);
            if (cover > 0) Blend(t, x, y, {c.r, c.g, c.b, c.a * cover});
        }
}

void Line(Texture2D& t, Vector2 a, Vector2 b, float width, Color c) {
    float len = Vector2::Distance(a, b);
    int steps = std::max(1, static_cast<int>(len * 2));
    for (int i = 0; i <= steps; ++i) {
        Vector2 p = Vector2::Lerp(a, b, static_cast<float>(i) / steps);
        Disc(t, p.x, p.y, width * 0.5f, {c.r, c.g, c.b, c.a * 0.5f}, 1.0f);
    }
}
// `n` values in [0, 1) round a ring, each softened with its neighbours.
std::vector<float> Ring(Lcg& rng, int n) {
    std::vector<float> raw(static_cast<size_t>(n)), out(raw.size());
    for (float& v : raw)
        v = rng.Next();
    for (size_t i = 0; i < raw.size(); ++i)
        out[i] = 0.5f * raw[i] + 0.25f * (raw[(i + 1) % raw.size()] + raw[(i + raw.size() - 1) % raw.size()]);
    return out;
}

float Bump(float x, float centre, float width) {
    const float d = (x - centre) / width;
    return std::exp(-d * d);
}

// Hair, a value to multiply the hair's colour by, repeating across (round the head). `count` locks
// across, of uneven widths, each a bundle of strands: rounded (lit in the middle, shaded where it
// meets the next), swaying a little along its length, with strands of their own brightness running
// along it; the shade between locks deepens towards the ends (v = 0), the roots (v = 1) are darker
// and a band of sheen lies below the crown. `color` is the lit strand, `secondary` the deep shade.
void DrawHair(Texture2D& t, const TextureRecipe& r, Lcg& rng) {
    const int n = t.Width();
    const int locks = std::max(1, r.count);
    // Where each lock starts across the picture (0 .. 1, the last one ending where the first starts).
    std::vector<float> edges(static_cast<size_t>(locks) + 1, 0.0f), tone(static_cast<size_t>(locks));
    for (int i = 1; i <= locks; ++i)
        edges[static_cast<size_t>(i)] = edges[static_cast<size_t>(i) - 1] + 0.55f + 0.9f * rng.Next();
    for (float& e : edges)
        e /= edges.back();
    for (float& k : tone)
        k = rng.Next();
    const std::vector<float> strands = Ring(rng, n * 2);
    const float sway = rng.Next() * 6.2831853f;
    for (int y = 0; y < n; ++y) {
        const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(n);
        const float sheen = 0.2f * Bump(v, 0.68f, 0.1f);
        const float root = 0.16f * Mathf::Clamp01((v - 0.78f) / 0.22f);
        const float gap = 0.5f + 0.4f * (1 - v); // how deep the shade between locks is
        for (int x = 0; x < n; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(n);
            // Swayed across by a whole number of waves round the picture, so it still repeats.
            float s = u + (0.25f / static_cast<float>(locks)) * std::sin(v * 6.0f + 6.2831853f * 3.0f * u + sway);
            s -= std::floor(s);
            int lock = 0;
            while (lock + 1 < locks && edges[static_cast<size_t>(lock) + 1] <= s)
                ++lock;
            const float inLock = (s - edges[static_cast<size_t>(lock)]) /
                                 (edges[static_cast<size_t>(lock) + 1] - edges[static_cast<size_t>(lock)]);
            const float round = std::sin(3.14159265f * inLock); // 0 between locks, 1 in the middle
            const float body = 1 - gap * (1 - round) * (1 - round);
            const float strand = strands[static_cast<size_t>(s * static_cast<float>(n * 2)) % strands.size()];
            const float k = (0.58f + 0.3f * strand + 0.12f * tone[static_cast<size_t>(lock)]) * body +
                            sheen * round - root;
            t.SetPixel(x, y, Color::Lerp(r.secondary, r.color, Mathf::Clamp01(k)));
        }
    }
}

// Cloth, a value to multiply a garment's colour by, laid out as the character kit maps clothes: across
// is round the body or limb (seams where 0, a half and 1 meet the sides), down is from the hem or
// cuff (v = 0) to the collar, waistband or shoulder (v = 1). A fine weave of `scale` threads across,
// `count` soft drape folds that deepen towards the hem, a turned-up hem with its stitching, a ribbed
// band at the top, and side seams. `color` is the cloth, `secondary` the shade of seams and folds.
void DrawCloth(Texture2D& t, const TextureRecipe& r, Lcg& rng) {
    const int n = t.Width();
    const float threads = std::max(1.0f, r.scale);
    const int folds = std::max(1, r.count);
    std::vector<float> phase(static_cast<size_t>(folds));
    for (float& p : phase)
        p = rng.Next();
    const float px = 1.0f / static_cast<float>(n);
    for (int y = 0; y < n; ++y) {
        const float v = (static_cast<float>(y) + 0.5f) * px;
        for (int x = 0; x < n; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) * px;
            // Weave: threads over and under, a little irregular.
            const int tu = static_cast<int>(u * threads), tv = static_cast<int>(v * threads);
            const bool over = (tu + tv) % 2 == 0;
            float k = 0.93f + (over ? 0.008f : -0.008f) + 0.016f * (rng.Next() - 0.5f);
            // Drape: folds running down, fuller towards the hem, with a crease or two across.
            float drape = 0;
            for (int f = 0; f < folds; ++f) {
                const float c = (static_cast<float>(f) + phase[static_cast<size_t>(f)]) / static_cast<float>(folds);
                const float d = std::fabs(u - c);
                drape += Bump(std::min(d, 1 - d), 0, 0.35f / static_cast<float>(folds));
            }
            k -= (0.06f + 0.12f * (1 - v)) * (1 - Mathf::Clamp01(drape));
            k -= 0.04f * Bump(v, 0.45f, 0.04f) * (0.5f + 0.5f * std::sin(u * 25.13f));
            // Hem: a fold line where it turns up, a row of stitches under it, a worn edge.
            if (v < 0.075f) {
                k -= 0.2f * Bump(v, 0.07f, 0.006f + px) + (v < 0.068f ? 0.03f : 0.0f);
                const bool stitch = v > 0.045f && v < 0.045f + 1.5f * px && x % 4 < 2;
                if (stitch) k += 0.1f;
                k -= 0.08f * Bump(v, 0.012f, 0.01f);
            }
            // The band at the top: ribs across it and a seam below it.
            if (v > 0.93f) {
                k += 0.05f * std::sin(u * static_cast<float>(n) * 1.5708f);
                k -= 0.16f * Bump(v, 0.935f, 0.006f + px);
            }
            // Side seams, with the stitching a thread's width beside them.
            for (float seam : {0.0f, 0.5f, 1.0f}) {
                const float d = std::fabs(u - seam);
                k -= 0.18f * Bump(d, 0, 0.004f + px);
                if (d > 2 * px && d < 3.5f * px && y % 4 < 2) k += 0.06f;
            }
            t.SetPixel(x, y, Color::Lerp(r.secondary, r.color, Mathf::Clamp01(k)));
        }
    }
}

} // namespace

namespace {
const char* const SURFACE_KINDS[] = {"asphalt", "concrete", "chainlink", "metal", "wood",
                                     "stripes", "clouds",   "fabric",    "ground", "sign"};
}

const std::vector<std::string>& ProceduralTextureKinds() {
    static const std::vector<std::string> kinds = [] {
        std::vector<std::string> k = {"spots", "strokes", "blot", "drip", "eye", "lungs", "hair", "cloth", "icon", "solid"};
        k.insert(k.end(), std::begin(SURFACE_KINDS), std::end(SURFACE_KINDS));
        return k;
    }();
    return kinds;
}

bool IsSurfaceKind(const std::string& kind) {
    for (const char* k : SURFACE_KINDS)
        if (kind == k) return true;
    return false;
}

namespace {
// The pictures other than surfaces: spots, strokes, blots, drips, eyes, lungs, icons, solids.
void DrawPicture(const TextureRecipe& r, Texture2D& tex);
} // namespace

std::shared_ptr<Texture2D> DrawProceduralTexture(const TextureRecipe& r) {
    int n = std::max(4, r.size);
    if (IsSurfaceKind(r.kind)) {
        auto tex = Texture2D::Create(n, r.height > 0 ? r.height : n, TextureFormat::RGBA32, true);
        tex->name = r.name;
        tex->filterMode = FilterMode::Trilinear;
        // The largest pictures of all, and only ever drawn: painted when first uploaded (never in a
        // run that shows nothing), not at load.
        tex->PaintWhenRead([r](Texture2D& t) { surfaces::Paint(r, t); });
        return tex;
    }
    auto tex = Texture2D::Create(n, n);
    tex->name = r.name;
    // Painted when first read too: a run that shows nothing never draws them.
    tex->PaintWhenRead([r](Texture2D& t) { DrawPicture(r, t); });
    return tex;
}

namespace {
void DrawPicture(const TextureRecipe& r, Texture2D& tex) {
    const int n = tex.Width();
    tex.Fill(r.background);
    Lcg rng{r.seed * 2654435761u + 1};
    float s = static_cast<float>(n);
    float rad = r.radius * s;
    if (r.kind == "spots") {
        for (int i = 0; i < r.count; ++i) {
            float x = s * (0.15f + 0.7f * rng.Next()), y = s * (0.15f + 0.7f * rng.Next());
            float rr = rad * (0.6f + 0.8f * rng.Next());
            Disc(tex, x, y, rr, r.color);
            Disc(tex, x - rr * 0.2f, y + rr * 0.2f, rr * 0.4f, Color::Lerp(r.color, r.secondary, 0.5f));
        }
    } else if (r.kind == "strokes") {
        for (int i = 0; i < r.count; ++i) {
            Vector2 a{s * (0.2f + 0.6f * rng.Next()), s * (0.2f + 0.6f * rng.Next())};
            float ang = 0.6f + 0.4f * rng.Next();
            float len = s * (0.25f + 0.3f * rng.Next());
            Vector2 b = a + Vector2{std::cos(ang), -std::sin(ang)} * len;
            Line(tex, a, b, std::max(1.5f, rad * 0.5f), r.color);
            Line(tex, a + Vector2{1, 1}, b + Vector2{1, 1}, std::max(1.0f, rad * 0.25f), r.secondary);
        }
    } else if (r.kind == "blot" || r.kind == "drip") {
        float cx = s * 0.5f, cy = r.kind == "drip" ? s * 0.7f : s * 0.5f;
        for (int i = 0; i < std::max(3, r.count); ++i) {
            float a = 6.2831853f * rng.Next(), d = rad * 1.5f * rng.Next();
            Disc(tex, cx + std::cos(a) * d, cy + std::sin(a) * d, rad * (1.2f + rng.Next()), r.secondary);
        }
        for (int i = 0; i < std::max(3, r.count); ++i) {
            float a = 6.2831853f * rng.Next(), d = rad * 1.2f * rng.Next();
            Disc(tex, cx + std::cos(a) * d, cy + std::sin(a) * d, rad * (0.9f + 0.8f * rng.Next()), r.color);
        }
        if (r.kind == "drip")
            for (int i = 0; i < 3; ++i) {
                float x = cx + (rng.Next() - 0.5f) * rad * 2;
                Line(tex, {x, cy}, {x, cy - s * (0.3f + 0.3f * rng.Next())}, rad * 0.5f, r.color);
            }
    } else if (r.kind == "eye") {
        // The white (background) fills most of the eye, so that its colour reads from afar; a small
        // iris (colour) with a dark rim, the pupil and a highlight. Veins (secondary) run from the
        // rim towards the iris.
        tex.Fill(r.background.a > 0 ? r.background : Color{0.96f, 0.95f, 0.93f, 1});
        for (int i = 0; i < r.count; ++i) {
            float a = 6.2831853f * rng.Next();
            Vector2 from{s * 0.5f + std::cos(a) * s * 0.49f, s * 0.5f + std::sin(a) * s * 0.49f};
            Vector2 to{s * 0.5f + std::cos(a) * s * 0.24f, s * 0.5f + std::sin(a) * s * 0.24f};
            Line(tex, from, to, std::max(1.5f, s * 0.014f), r.secondary);
        }
        Disc(tex, s * 0.5f, s * 0.5f, s * 0.2f, Color::Lerp(r.color, Color::Black(), 0.55f));
        Disc(tex, s * 0.5f, s * 0.5f, s * 0.175f, r.color);
        Disc(tex, s * 0.5f, s * 0.5f, s * 0.08f, Color::Black());
        Disc(tex, s * 0.45f, s * 0.55f, s * 0.035f, {1, 1, 1, 0.85f});
    } else if (r.kind == "lungs") {
        for (int side = -1; side <= 1; side += 2) {
            for (int i = 0; i < 14; ++i) {
                float t = i / 13.0f;
                Disc(tex, s * 0.5f + side * s * (0.16f + 0.08f * std::sin(t * 3.1f)), s * (0.2f + 0.6f * t),
                     s * (0.14f + 0.06f * std::sin(t * 3.1f)), r.secondary);
            }
        }
        Line(tex, {s * 0.5f, s * 0.9f}, {s * 0.5f, s * 0.6f}, s * 0.05f, r.secondary);
        for (int i = 0; i < r.count; ++i) {
            float side = rng.Next() < 0.5f ? -1.0f : 1.0f;
            Disc(tex, s * 0.5f + side * s * (0.1f + 0.15f * rng.Next()), s * (0.25f + 0.5f * rng.Next()),
                 rad * (0.5f + rng.Next()), r.color);
        }
    } else if (r.kind == "hair") {
        DrawHair(tex, r, rng);
    } else if (r.kind == "cloth") {
        DrawCloth(tex, r, rng);
    } else if (r.kind == "icon") {
        Disc(tex, s * 0.5f, s * 0.5f, s * 0.45f, r.secondary);
        Disc(tex, s * 0.5f, s * 0.5f, s * 0.36f, r.color);
    } else {
        tex.Fill(r.color);
    }
}
} // namespace

} // namespace engine

#include "engine/content/Json.h"

namespace engine {

std::vector<TextureRecipe> LoadTextureRecipes(const std::string& file) {
    nlohmann::json doc = LoadJsonFile(file);
    JsonNode root(doc, file);
    root.AllowOnly({"textures"});
    std::vector<TextureRecipe> out;
    for (const JsonNode& item : root["textures"].Items()) {
        item.AllowOnly({"name", "kind", "size", "color", "secondary", "background", "accent", "count", "radius",
                        "scale", "text", "height", "seed"});
        TextureRecipe r;
        r.name = item["name"].String();
        if (r.name.empty()) item["name"].Fail("empty name");
        for (const auto& earlier : out)
            if (earlier.name == r.name) item["name"].Fail("duplicate texture name \"" + r.name + "\"");
        r.kind = item["kind"].String();
        bool known = false;
        for (const auto& k : ProceduralTextureKinds()) known = known || k == r.kind;
        if (!known) item["kind"].Fail("unknown kind \"" + r.kind + "\"");
        r.size = item.Int("size", 128);
        if (r.size < 4 || r.size > 2048) item["size"].Fail("size must be from 4 to 2048");
        if (item.Has("color")) r.color = item["color"].ColorValue();
        if (item.Has("secondary")) r.secondary = item["secondary"].ColorValue();
        if (item.Has("background")) r.background = item["background"].ColorValue();
        r.count = item.Int("count", r.count);
        if (r.count < 0 || r.count > 1000) item["count"].Fail("count must be from 0 to 1000");
        r.radius = item.Float("radius", r.radius);
        if (!(r.radius > 0 && r.radius <= 1)) item["radius"].Fail("radius must be above 0 and at most 1");
        r.height = item.Int("height", 0);
        if (item.Has("height") && !IsSurfaceKind(r.kind)) item["height"].Fail("only surfaces may be other than square");
        if (r.height != 0 && (r.height < 4 || r.height > 2048)) item["height"].Fail("height must be from 4 to 2048");
        if (item.Has("accent")) r.accent = item["accent"].ColorValue();
        r.scale = item.Float("scale", r.scale);
        if (!(r.scale >= 1 && r.scale <= 256)) item["scale"].Fail("scale must be from 1 to 256");
        r.text = item.String("text", "");
        if (r.text.size() > 200) item["text"].Fail("text must be at most 200 characters");
        r.seed = static_cast<unsigned>(item.Int("seed", 1));
        out.push_back(std::move(r));
    }
    return out;
}

} // namespace engine
