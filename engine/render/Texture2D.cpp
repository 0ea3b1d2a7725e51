#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderTexture.h"

namespace engine {

Texture2D::Texture2D(int w, int h, TextureFormat f, bool mips)
    : Texture(w, h), format(f), mipChain(mips), pixels(static_cast<size_t>(width) * height * 4, 0) {}

std::shared_ptr<Texture2D> Texture2D::Create(int w, int h, TextureFormat f, bool mips) {
    return std::make_shared<Texture2D>(w, h, f, mips);
}

void Texture2D::SetPixel32(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    Paint();
    uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

Color32 Texture2D::GetPixel32(int x, int y) const {
    x = Mathf::Clamp(x, 0, width - 1);
    y = Mathf::Clamp(y, 0, height - 1);
    Paint();
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Texture2D::SetPixel(int x, int y, Color c) {
    SetPixel32(x, y, Color32::FromColor(c));
}

Color Texture2D::GetPixel(int x, int y) const {
    return GetPixel32(x, y).ToColor();
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
    auto wrap = [this](int i, int n) {
        if (wrapMode == TextureWrapMode::Clamp) return Mathf::Clamp(i, 0, n - 1);
        int m = i % n;
        return m < 0 ? m + n : m;
    };
    float fx = u * width - 0.5f, fy = v * height - 0.5f;
    int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    float tx = fx - x0, ty = fy - y0;
    Color c00 = GetPixel(wrap(x0, width), wrap(y0, height));
    Color c10 = GetPixel(wrap(x0 + 1, width), wrap(y0, height));
    Color c01 = GetPixel(wrap(x0, width), wrap(y0 + 1, height));
    Color c11 = GetPixel(wrap(x0 + 1, width), wrap(y0 + 1, height));
    return Color::Lerp(Color::Lerp(c00, c10, tx), Color::Lerp(c01, c11, tx), ty);
}

void Texture2D::ResampleInto(Texture2D& target) const {
    // The same steps as GetPixelBilinear, each taken once per column or row.
    auto wrap = [this](int i, int n) {
        if (wrapMode == TextureWrapMode::Clamp) return Mathf::Clamp(i, 0, n - 1);
        int m = i % n;
        return m < 0 ? m + n : m;
    };
    struct Tap {
        int i0, i1;
        float t;
    };
    auto taps = [&](int count, int size) {
        std::vector<Tap> out(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            float u = (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
            float f = u * size - 0.5f;
            int i0 = static_cast<int>(std::floor(f));
            out[static_cast<size_t>(i)] = {Mathf::Clamp(wrap(i0, size), 0, size - 1),
                                           Mathf::Clamp(wrap(i0 + 1, size), 0, size - 1), f - i0};
        }
        return out;
    };
    const std::vector<Tap> xs = taps(target.width, width), ys = taps(target.height, height);
    Paint();
    auto at = [this](int x, int y) {
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
        return Color{ByteToUnit(p[0]), ByteToUnit(p[1]), ByteToUnit(p[2]), ByteToUnit(p[3])};
    };
    for (int y = 0; y < target.height; ++y) {
        const Tap& ty = ys[static_cast<size_t>(y)];
        for (int x = 0; x < target.width; ++x) {
            const Tap& tx = xs[static_cast<size_t>(x)];
            Color c = Color::Lerp(Color::Lerp(at(tx.i0, ty.i0), at(tx.i1, ty.i0), tx.t),
                                  Color::Lerp(at(tx.i0, ty.i1), at(tx.i1, ty.i1), tx.t), ty.t);
            target.SetPixel(x, y, c);
        }
    }
}

std::vector<Color32> Texture2D::GetPixels32() const {
    Paint();
    std::vector<Color32> out(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = {pixels[i * 4], pixels[i * 4 + 1], pixels[i * 4 + 2], pixels[i * 4 + 3]};
    return out;
}

bool Texture2D::SetPixels32(const std::vector<Color32>& in) {
    if (in.size() != static_cast<size_t>(width) * height) {
        Log::Error("Texture2D.SetPixels32 on '" + name + "': " + std::to_string(in.size()) +
                   " pixels given, " + std::to_string(width) + "x" + std::to_string(height) + " needed");
        return false;
    }
    painter = nullptr; // every pixel is given: nothing of the painter's would stay
    for (size_t i = 0; i < in.size(); ++i) {
        pixels[i * 4] = in[i].r;
        pixels[i * 4 + 1] = in[i].g;
        pixels[i * 4 + 2] = in[i].b;
        pixels[i * 4 + 3] = in[i].a;
    }
    return true;
}

void Texture2D::Fill(Color c) {
    const Color32 v = Color32::FromColor(c);
    const uint8_t texel[4] = {v.r, v.g, v.b, v.a};
    painter = nullptr; // every pixel is overwritten
    uint8_t* d = pixels.data();
    const size_t size = pixels.size();
    if (size < 4) return;
    // One texel, then what is written so far copied after itself until the texture is full.
    std::memcpy(d, texel, 4);
    for (size_t done = 4; done < size; done *= 2)
        std::memcpy(d + done, d, std::min(done, size - done));
}

void Texture2D::ReadPixels(Rect source, int destX, int destY) {
    std::shared_ptr<RenderTexture> rt = RenderTexture::Active();
    if (!rt) {
        Log::Error("Texture2D.ReadPixels into '" + name + "': no render texture is active");
        return;
    }
    int sx = static_cast<int>(std::lround(source.x)), sy = static_cast<int>(std::lround(source.y));
    int sw = static_cast<int>(std::lround(source.width)), sh = static_cast<int>(std::lround(source.height));
    // Clip to the source, moving the destination along.
    int x0 = std::max(sx, 0), y0 = std::max(sy, 0);
    int x1 = std::min(sx + sw, rt->Width()), y1 = std::min(sy + sh, rt->Height());
    int dx = destX + (x0 - sx), dy = destY + (y0 - sy);
    // Clip to this texture.
    if (dx < 0) {
        x0 -= dx;
        dx = 0;
    }
    if (dy < 0) {
        y0 -= dy;
        dy = 0;
    }
    int w = std::min(x1 - x0, width - dx), h = std::min(y1 - y0, height - dy);
    if (w <= 0 || h <= 0) return;
    Paint();
    RenderBackend::Active().ReadPixels(*rt, x0, y0, w, h, &pixels[(static_cast<size_t>(dy) * width + dx) * 4],
                                       static_cast<size_t>(width) * 4);
}

void Texture2D::PaintWhenRead(std::function<void(Texture2D&)> p) {
    painter = std::move(p);
    Apply();
}

void Texture2D::RunPainter() const {
    // Taken out first: the painter writes through this texture's own accessors.
    std::function<void(Texture2D&)> paint = std::move(painter);
    painter = nullptr;
    // The object itself is never const (textures are made by Create); only the pixels' cache is filled.
    paint(const_cast<Texture2D&>(*this));
}

void Texture2D::Apply(bool /*updateMipmaps*/) {
    ++revision;
    RenderBackend::Active().Upload(*this);
}

} // namespace engine
