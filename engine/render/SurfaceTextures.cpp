/*
 * Paints procedural surfaces into a texture, with the recipe's kind choosing the pattern. Paint
 * works on a Canvas of float colours: a base coat computed for each pixel, mostly from noise,
 * then, for some kinds, marks laid over it with Dab, Crack or Lettering, and last a conversion to
 * bytes. Alpha usually carries height, but for chainlink and clouds it is cover. Hash and Fbm
 * depend only on position and seed, while Rng advances with each draw, so adding a draw changes
 * the marks that follow it.
 */
#include "engine/render/SurfaceTextures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace engine::surfaces {

namespace {

constexpr float TAU = 6.2831853f;

// Depends on nothing but its arguments, so a pixel or lattice point gets the same value whenever
// it is asked for. Unsigned overflow wraps by definition and is part of the mixing; the shifts
// carry high bits down to the low ones that Unit reads.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
// Keeps the low 24 bits, which a float holds exactly, so the result is at least 0 and below 1:
// 0x800000 gives 0.5.
float Unit(uint32_t h) {
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0x1000000);
}

// Fractal value noise over the texture (u, v in 0..1), repeating at its edges: `period` cells a side
// at the first octave, twice as many at each next one. 0..1, about 0.5 on average. The lattice of
// each octave is hashed once when the field is made; a texture reads it for every pixel.
class Fbm {
public:
    // Fbm(6, 4, seed) builds lattices of 6, 12, 24 and 48 cells a side with weights 1, 0.5, 0.25
    // and 0.125. The sum, 1.875, is divided out so the noise stays in 0..1. Both period and
    // octaves must be at least 1. Each octave shifts the seed so that its lattice differs from the
    // others.
    Fbm(int period, int octaves, uint32_t seed) {
        float amp = 1, weight = 0;
        for (int o = 0; o < octaves; ++o, period *= 2, amp *= 0.5f) {
            Octave oct{period, amp, std::vector<float>(static_cast<size_t>(period) * period)};
            for (int y = 0; y < period; ++y)
                for (int x = 0; x < period; ++x)
                    oct.lattice[static_cast<size_t>(y) * period + x] =
                        Unit(Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed + 17u * o));
            weight += amp;
            octaves_.push_back(std::move(oct));
        }
        inverseWeight = 1 / weight;
    }
    float operator()(float u, float v) const {
        float sum = 0;
        for (const Octave& o : octaves_)
            sum += o.amp * o.At(u * static_cast<float>(o.period), v * static_cast<float>(o.period));
        return sum * inverseWeight;
    }

private:
    struct Octave {
        int period;
        float amp;
        std::vector<float> lattice;
        // Smoothly interpolated between the lattice's values; x, y in cells, any range.
        float At(float x, float y) const {
            const float fx = std::floor(x), fy = std::floor(y);
            float tx = x - fx, ty = y - fy;
            // Eases the fraction so the slope is zero at lattice points; plain linear blending
            // would show creases along the cells.
            tx = tx * tx * (3 - 2 * tx);
            ty = ty * ty * (3 - 2 * ty);
            // The second remainder fixes negative cells: with period 6, x = -0.25 has floor -1 and
            // lands in cell 5, whose right neighbour wraps to 0.
            const int x0 = ((static_cast<int>(fx) % period) + period) % period;
            const int y0 = ((static_cast<int>(fy) % period) + period) % period;
            const int x1 = x0 + 1 == period ? 0 : x0 + 1, y1 = y0 + 1 == period ? 0 : y0 + 1;
            const float* row0 = &lattice[static_cast<size_t>(y0) * period];
            const float* row1 = &lattice[static_cast<size_t>(y1) * period];
            const float a = row0[x0], b = row0[x1], c = row1[x0], d = row1[x1];
            return a + (b - a) * tx + (c - a) * ty + (a - b - c + d) * tx * ty;
        }
    };
    std::vector<Octave> octaves_;
    float inverseWeight = 1;
};

// Eased step from 0 at e0 to 1 at e1. The edges may be given in falling order, which reverses the
// step, but must differ, since their difference is the divisor.
float Smooth(float e0, float e1, float x) {
    const float t = Mathf::Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// Linear congruential generator. The top 24 bits are used because the low bits of such a generator
// repeat after short cycles. Pass it by reference: a copy would replay the same numbers.
struct Rng {
    uint32_t state;
    float Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
};

// RGB and a height (or cover) per pixel, rows from the bottom.
struct Canvas {
    int w, h;
    std::vector<Color> px;
    Canvas(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height) {}
    // The second remainder brings negative positions into range: with w = 256, x = -3 becomes 253.
    Color& At(int x, int y) {
        x = ((x % w) + w) % w; // the surfaces repeat: marks wrap round the edges
        y = ((y % h) + h) % h;
        return px[static_cast<size_t>(y) * w + x];
    }
    template <class F> void Each(F f) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                f(x, y, (static_cast<float>(x) + 0.5f) / static_cast<float>(w),
                  (static_cast<float>(y) + 0.5f) / static_cast<float>(h), px[static_cast<size_t>(y) * w + x]);
    }
    // A soft round dab that moves colour towards `c` by `amount` and height towards `h` (h < 0 keeps it).
    void Dab(float cx, float cy, float r, Color c, float amount, float h = -1) {
        // The box has a pixel to spare for the soft rim and may run over the edge, where At wraps
        // it. The parameter h hides the canvas height in this method.
        const int x0 = static_cast<int>(std::floor(cx - r - 1)), x1 = static_cast<int>(std::ceil(cx + r + 1));
        const int y0 = static_cast<int>(std::floor(cy - r - 1)), y1 = static_cast<int>(std::ceil(cy + r + 1));
        const float reach = (r + 0.5f) * (r + 0.5f);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
                const float d2 = dx * dx + dy * dy;
                if (d2 >= reach) continue;
                // The rim is one pixel wide: for r = 3, cover is 1 up to distance 2.5, 0.5 at 3
                // and 0 at 3.5, all times amount.
                const float cover = Mathf::Clamp01(r - std::sqrt(d2) + 0.5f) * amount;
                if (cover <= 0) continue;
                Color& p = At(x, y);
                // Saved because the blended colour overwrites alpha, which holds the height.
                const float keep = p.a;
                p = Color::Lerp(p, c, cover);
                p.a = h < 0 ? keep : keep + (h - keep) * cover;
            }
    }
    // A wandering line of dabs from (x, y), `steps` dabs `step` pixels apart.
    void Crack(Rng& rng, float x, float y, int steps, float width, Color c, float amount, float h) {
        float angle = TAU * rng.Next();
        for (int i = 0; i < steps; ++i) {
            Dab(x, y, width * (1 - 0.6f * static_cast<float>(i) / static_cast<float>(steps)), c, amount, h);
            angle += (rng.Next() - 0.5f) * 0.9f;
            x += std::cos(angle) * 1.2f;
            y += std::sin(angle) * 1.2f;
            // The integer division ends the recursion: 100 steps give 33, 11, 3, 1 and then 0,
            // which draws nothing. The branch shares rng, so the main line continues with later
            // numbers.
            if (rng.Next() < 0.03f) Crack(rng, x, y, steps / 3, width * 0.7f, c, amount, h); // a branch
        }
    }
};

Color Scale(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}
Color WithA(Color c, float a) {
    return {c.r, c.g, c.b, a};
}

// ---- stencil capitals, 5 × 7 -------------------------------------------------------------------
struct Glyph5x7 {
    char c;
    // Top row first. Lettering reads five characters from each row, so every string needs that
    // length.
    const char* rows[7];
};
constexpr Glyph5x7 GLYPHS[] = {
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
    {'C', {" ####", "#    ", "#    ", "#    ", "#    ", "#    ", " ####"}},
    {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {'G', {" ####", "#    ", "#    ", "#  ##", "#   #", "#   #", " ### "}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'I', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "#####"}},
    {'J', {"  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "}},
    {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'Q', {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "## ##", "#   #"}},
    {'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
    {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
    {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
    {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {'3', {"#### ", "    #", "    #", " ### ", "    #", "    #", "#### "}},
    {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
    {'6', {" ### ", "#    ", "#    ", "#### ", "#   #", "#   #", " ### "}},
    {'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
    {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
    {'9', {" ### ", "#   #", "#   #", " ####", "    #", "    #", " ### "}},
    {'-', {"     ", "     ", "     ", "#####", "     ", "     ", "     "}},
    {'!', {"  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "     ", "  #  "}},
    {'.', {"     ", "     ", "     ", "     ", "     ", "     ", "  #  "}},
    {'>', {"#    ", " #   ", "  #  ", "   # ", "  #  ", " #   ", "#    "}},
    {'<', {"    #", "   # ", "  #  ", " #   ", "  #  ", "   # ", "    #"}},
    {'/', {"    #", "    #", "   # ", "  #  ", " #   ", "#    ", "#    "}},
};

// Small letters use the capitals. Characters without a glyph, the space among them, give null, and
// Lettering leaves their place blank.
const Glyph5x7* FindGlyph(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const Glyph5x7& g : GLYPHS)
        if (g.c == c) return &g;
    return nullptr;
}

// Lines of `text` ('|' between lines) centred in the canvas, as large as fits inside `margin`.
void Lettering(Canvas& cv, const std::string& text, Color ink, float margin) {
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '|')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    // At least 1, which keeps the divisor for dot positive when text is empty.
    size_t longest = 1;
    for (const auto& l : lines)
        longest = std::max(longest, l.size());
    // The margin is a share of the height on both axes. For EXIT on 512 × 256 with margin 0.1, the
    // room is 460.8 by 204.8; dot is the smaller of 460.8 / 23 and 204.8 / 7, so about 20 pixels.
    const float roomX = static_cast<float>(cv.w) - 2 * margin * static_cast<float>(cv.h),
                roomY = static_cast<float>(cv.h) * (1 - 2 * margin);
    // A letter is 5 dots and a gap of 1, a line 7 dots and a gap of 3.
    const float dot = std::min(roomX / (static_cast<float>(longest) * 6 - 1),
                               roomY / (static_cast<float>(lines.size()) * 10 - 3));
    const float height = dot * (static_cast<float>(lines.size()) * 10 - 3);
    for (size_t li = 0; li < lines.size(); ++li) {
        const std::string& line = lines[li];
        const float width = dot * (static_cast<float>(line.size()) * 6 - 1);
        const float x0 = (static_cast<float>(cv.w) - width) * 0.5f;
        // Rows from the bottom: the first line is the top one.
        const float top = (static_cast<float>(cv.h) + height) * 0.5f - dot * 10 * static_cast<float>(li);
        for (size_t ci = 0; ci < line.size(); ++ci) {
            const Glyph5x7* g = FindGlyph(line[ci]);
            if (!g) continue;
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col) {
                    if (g->rows[row][col] != '#') continue;
                    const float cx = x0 + dot * (static_cast<float>(ci) * 6 + static_cast<float>(col) + 0.5f);
                    // Glyph rows count down while canvas rows count up, hence the subtraction.
                    const float cy = top - dot * (static_cast<float>(row) + 0.5f);
                    // Square-ish dots that touch: stencil strokes with rounded corners.
                    for (int k = 0; k < 4; ++k)
                        cv.Dab(cx + (k % 2 ? 0.22f : -0.22f) * dot, cy + (k / 2 ? 0.22f : -0.22f) * dot,
                               dot * 0.38f, ink, 1);
                }
        }
    }
}

} // namespace

// Returns false for an unknown kind and leaves the texture untouched. Sizes given as shares of s
// follow the texture's width, so those marks grow with the resolution.
bool Paint(const TextureRecipe& r, Texture2D& tex) {
    const int n = tex.Width();
    const float s = static_cast<float>(n);
    Canvas cv(n, tex.Height());
    Rng rng{r.seed * 2654435761u + 7};
    const uint32_t seed = r.seed;
    // Rounded to a whole number, at least 1: panels and planks divide by it, and whole repeats let
    // patterns meet at the edges.
    const int scale = std::max(1, static_cast<int>(std::lround(r.scale)));
    // Cleared by the kinds whose alpha is cover.
    bool heightInAlpha = true;

    if (r.kind == "asphalt") {
        const Fbm grainField(6, 4, seed);
        cv.Each([&](int x, int y, float u, float v, Color& p) {
            const float grain = grainField(u, v);
            const float fine = Unit(Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed + 5));
            p = Scale(r.color, 0.82f + 0.36f * grain + 0.12f * (fine - 0.5f));
            p.a = 0.55f + 0.25f * (grain - 0.5f) + 0.2f * (fine - 0.5f);
            if (fine > 0.93f) p = WithA(Color::Lerp(p, r.accent, 0.6f), 0.85f); // pale stones
        });
        // Patches of newer tar, then the cracks.
        for (int i = 0; i < std::max(1, r.count / 3); ++i) {
            // A patch may run past the edge, as At wraps it. Even a count of 0 gets one patch.
            const float cx = s * rng.Next(), cy = s * rng.Next(), w = s * (0.1f + 0.12f * rng.Next()),
                        h = s * (0.08f + 0.1f * rng.Next());
            for (int y = static_cast<int>(cy); y < static_cast<int>(cy + h); ++y)
                for (int x = static_cast<int>(cx); x < static_cast<int>(cx + w); ++x) {
                    Color& p = cv.At(x, y);
                    // The height is drawn towards 0.5, which flattens the patch: 0.85 becomes 0.78
                    // and 0.55 becomes 0.54.
                    p = WithA(Color::Lerp(p, Scale(r.color, 0.72f), 0.7f), p.a * 0.8f + 0.1f);
                }
        }
        // Cracks come after the patches so that they cut through them. At 512 pixels each main
        // line has about 102 to 256 dabs, starting at radius 2, sunk most of the way to height 0.
        for (int i = 0; i < r.count; ++i)
            cv.Crack(rng, s * rng.Next(), s * rng.Next(), static_cast<int>(s * (0.2f + 0.3f * rng.Next())),
                     std::max(0.8f, s / 256), r.secondary, 0.85f, 0.0f);
    } else if (r.kind == "concrete") {
        const Fbm cloudField(4, 4, seed);
        const float panel = s / static_cast<float>(scale);
        cv.Each([&](int x, int y, float u, float v, Color& p) {
            const float cloud = cloudField(u, v);
            const float pore = Unit(Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed + 9));
            // Each panel poured a little differently.
            const int px = static_cast<int>(static_cast<float>(x) / panel), py = static_cast<int>(static_cast<float>(y) / panel);
            // Hashing the panel's index gives all its pixels the same tone, between 0.94 and 1.06.
            const float tone = 0.94f + 0.12f * Unit(Hash(static_cast<uint32_t>(px), static_cast<uint32_t>(py), seed + 3));
            p = Scale(r.color, tone * (0.88f + 0.24f * cloud));
            p.a = 0.6f + 0.2f * (cloud - 0.5f);
            if (pore > 0.985f) p = WithA(Scale(p, 0.7f), 0.35f);
            // Seams between panels: a dark groove.
            const float fx = std::fmod(static_cast<float>(x) + 0.5f, panel), fy = std::fmod(static_cast<float>(y) + 0.5f, panel);
            const float seam = std::min(std::min(fx, panel - fx), std::min(fy, panel - fy));
            // At 512 pixels and scale 4 the limit is 2.56, which takes three pixels on each side
            // of a joint; the floor of 1 keeps the groove on small textures.
            if (seam < std::max(1.0f, s / 200)) p = WithA(Scale(p, 0.55f), 0.05f);
        });
        // Rain stains running down from the panels' tops.
        for (int i = 0; i < r.count; ++i) {
            const float x = s * rng.Next(), width = s * (0.01f + 0.03f * rng.Next());
            const int py = static_cast<int>(rng.Next() * static_cast<float>(scale));
            const float top = panel * static_cast<float>(py + 1) - 2, length = panel * (0.3f + 0.6f * rng.Next());
            for (float d = 0; d < length; d += 1) {
                const float fade = 1 - d / length;
                // The dabs lie a pixel apart and overlap, so the weak amount builds up into a
                // streak. The offset i gives each stain its own sway, and leaving out the height
                // keeps the surface level.
                cv.Dab(x + std::sin(d * 0.05f + static_cast<float>(i)) * 1.5f, top - d, width * (0.6f + 0.4f * fade),
                       r.secondary, 0.18f * fade);
            }
        }
    } else if (r.kind == "chainlink") {
        heightInAlpha = false;
        const float wire = std::max(0.06f, r.radius); // of a cell
        cv.Each([&](int, int, float u, float v, Color& p) {
            // a and b count the two sets of diagonals, and a wire runs where either is a whole
            // number. Adding 1 to u or v shifts both by a whole number, so the mesh repeats.
            const float a = (u + v) * static_cast<float>(scale), b = (u - v) * static_cast<float>(scale);
            const float da = std::fabs(a - std::round(a)), db = std::fabs(b - std::round(b));
            const float d = std::min(da, db);
            // Falling edges: cover is 1 within 0.55 of the wire's half-width and 0 from the full
            // one outwards.
            const float cover = Smooth(wire, wire * 0.55f, d);
            // Light catches the middle of a wire; where two cross, one lies over the other.
            const float shine = 1 - d / wire;
            p = Scale(r.color, 0.7f + 0.45f * std::max(0.0f, shine));
            p.a = cover;
        });
    } else if (r.kind == "metal") {
        const Fbm paintField(3, 3, seed), grimeField(5, 3, seed + 40);
        cv.Each([&](int, int, float u, float v, Color& p) {
            const float n1 = paintField(u, v), grime = grimeField(u, v);
            p = Scale(r.color, 0.93f + 0.12f * n1);
            // Grime gathers low on the surface and in blotches.
            const float dirt = Smooth(0.55f, 0.8f, grime) * 0.5f + (1 - v) * (1 - v) * 0.25f;
            // dirt is at most 0.75, and the accent's alpha scales it, so an accent with alpha 0
            // shows no grime.
            p = WithA(Color::Lerp(p, r.accent, dirt * r.accent.a), 0.7f);
        });
        for (int i = 0; i < r.count; ++i) {
            float x = s * rng.Next(), y = s * rng.Next();
            const float angle = TAU * rng.Next(), len = s * (0.04f + 0.15f * rng.Next());
            for (float d = 0; d < len; d += 0.8f)
                cv.Dab(x + std::cos(angle) * d, y + std::sin(angle) * d, std::max(0.5f, s / 400), r.secondary, 0.7f,
                       0.45f);
            // Now and then a chip of its own: at the scratch's end it reads as a pin, not as wear.
            if (rng.Next() < 0.3f)
                cv.Dab(s * rng.Next(), s * rng.Next(), s * 0.01f * (1 + 2 * rng.Next()), r.secondary, 0.8f, 0.4f);
        }
    } else if (r.kind == "wood") {
        const Fbm streakField(4, 2, seed + 77);
        // Each plank's own warp, made as the rows reach it.
        std::vector<std::unique_ptr<Fbm>> warps(static_cast<size_t>(scale) + 1);
        // The clamp keeps rows past the last plank inside the array, as in a texture taller than
        // it is wide. Building on first use means one field per plank instead of one per pixel.
        auto WarpOf = [&](int index) -> const Fbm& {
            auto& w = warps[static_cast<size_t>(std::clamp(index, 0, scale))];
            if (!w) w = std::make_unique<Fbm>(2, 3, seed + static_cast<uint32_t>(index));
            return *w;
        };
        const float plank = s / static_cast<float>(scale);
        cv.Each([&](int x, int y, float u, float v, Color& p) {
            const int index = static_cast<int>(static_cast<float>(y) / plank);
            const float shift = Unit(Hash(static_cast<uint32_t>(index), 0, seed));
            const float warp = WarpOf(index)(u, v);
            // Grain along u: rings cut at a slant, bent by the warp.
            const float ring = 0.5f + 0.5f * std::sin((v * static_cast<float>(scale) * 7 + warp * 5 + shift * 9) * TAU);
            // u covers one cell of the first octave and v sixteen, so the streaks run long along
            // the plank.
            const float streak = streakField(u * 0.25f, v * 4);
            p = Color::Lerp(r.color, r.secondary, Mathf::Clamp01(0.25f + 0.45f * ring + 0.3f * streak));
            p = Scale(p, 0.9f + 0.2f * shift);
            p.a = 0.55f + 0.15f * ring;
            const float fy = std::fmod(static_cast<float>(y) + 0.5f, plank);
            // At 512 pixels and scale 4 this takes the lowest three rows of a plank and its top
            // one, so the dark gap is four rows.
            if (fy < std::max(1.0f, s / 180) || plank - fy < 0.6f) p = WithA(Scale(p, 0.5f), 0.0f);
            (void)x;
        });
    } else if (r.kind == "stripes") {
        const Fbm wearField(6, 3, seed);
        cv.Each([&](int, int, float u, float v, Color& p) {
            const float t = (u + v) * static_cast<float>(scale);
            const float f = t - std::floor(t);
            const float edge = static_cast<float>(scale) * 2 / s; // about a pixel, anti-aliased
            // The first half of a period is the main colour and the second the secondary. The last
            // factor fades back before f wraps to 0, or that edge would be jagged.
            const float mixv = Smooth(0.5f - edge, 0.5f + edge, f) * (1 - Smooth(1 - edge, 1, f));
            p = Color::Lerp(r.color, r.secondary, mixv);
            const float wear = Smooth(0.6f, 0.85f, wearField(u, v));
            p = WithA(Scale(p, 1 - 0.25f * wear), 0.6f - 0.1f * wear);
        });
    } else if (r.kind == "clouds") {
        const Fbm coverField(std::max(2, scale), 5, seed);
        heightInAlpha = false;
        cv.Each([&](int, int, float u, float v, Color& p) {
            const float c = coverField(u, v);
            // Noise below 0.5 is clear sky and above 0.78 solid cloud; 0.64 gives half cover.
            p = Color{1, 1, 1, Smooth(0.5f, 0.78f, c)};
        });
    } else if (r.kind == "fabric") {
        const Fbm slubField(8, 2, seed);
        cv.Each([&](int x, int y, float u, float v, Color& p) {
            const float wu = 0.5f + 0.5f * std::sin(u * static_cast<float>(scale) * TAU);
            const float wv = 0.5f + 0.5f * std::sin(v * static_cast<float>(scale) * TAU);
            // Cells alternate like a chessboard between the two thread directions. At 256 × 256
            // pixels and scale 32 a cell is 8 pixels: x = 20, y = 9 is cell (2, 1), an odd sum, so
            // wv shows.
            const bool over = ((x * scale / n) + (y * scale / cv.h)) % 2 == 0;
            const float thread = over ? wu : wv;
            const float slub = slubField(u, v);
            const float k = 0.86f + 0.1f * thread + 0.08f * (slub - 0.5f);
            p = Color{r.color.r * k, r.color.g * k, r.color.b * k, 0.4f + 0.4f * thread};
        });
    } else if (r.kind == "ground") {
        const Fbm patchField(4, 4, seed);
        cv.Each([&](int x, int y, float u, float v, Color& p) {
            const float patch = patchField(u, v);
            const float blade = Unit(Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed + 2));
            const float dirt = Smooth(0.42f, 0.62f, patch);
            p = Color::Lerp(r.color, r.secondary, dirt);
            // Blade noise has half its strength on full dirt, and the next line drops its share of
            // the height to zero there.
            p = Scale(p, 0.85f + 0.3f * blade * (1 - dirt * 0.5f));
            p.a = 0.5f + 0.3f * (1 - dirt) * blade;
            if (blade > 0.975f && dirt > 0.4f) p = WithA(r.accent, 0.9f); // pebbles on the dirt
        });
    } else if (r.kind == "sign") {
        const Fbm wearField(5, 3, seed);
        cv.Each([&](int, int, float u, float v, Color& p) {
            const float wear = wearField(u, v);
            p = WithA(Scale(r.background, 0.94f + 0.1f * wear), 0.6f);
            // A border of even width however wide the sign is.
            const float aspect = s / static_cast<float>(cv.h);
            // Measured in shares of the height: on 512 × 256, 20 pixels from the left is u =
            // 0.039, times 2 is 0.078.
            const float edge = std::min(std::min(u, 1 - u) * aspect, std::min(v, 1 - v));
            // The border ends at 0.07, inside the 0.1 margin of the lettering; an accent with
            // alpha 0 leaves it out.
            if (edge < 0.07f && edge > 0.03f && r.accent.a > 0) p = WithA(r.accent, 0.55f);
        });
        // Painted after the plate so the letters lie on top; no height is passed, so they stay
        // level with it.
        Lettering(cv, r.text, r.color, 0.1f);
    } else {
        return false;
    }

    std::vector<uint8_t>& out = tex.MutableData();
    for (size_t i = 0; i < cv.px.size(); ++i) {
        const Color c = cv.px[i];
        // Heights are clamped here; cover already comes from Smooth within 0..1.
        const Color32 b = Color32::FromColor({c.r, c.g, c.b, heightInAlpha ? Mathf::Clamp01(c.a) : c.a});
        std::memcpy(&out[i * 4], &b, 4);
    }
    return true;
}

} // namespace engine::surfaces
