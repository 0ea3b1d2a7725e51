/*
 * Keeps a texture's pixels in a lazily made, shareable buffer and postpones painting until someone
 * needs the result. Reads settle the texture first, which creates the buffer and runs the queued
 * work; writes through MutableData also detach a shared buffer. Whole-picture writes go through
 * OverwriteAll, which discards the queue instead of running it. Changes reach the render backend
 * only through Apply, which raises the revision before the upload.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderTexture.h"

namespace engine {

Texture2D::Texture2D(int w, int h, TextureFormat f, bool mips) : Texture(w, h), format(f), mipChain(mips) {}

void Texture2D::MakeReady() const {
    // Zero bytes make transparent black; a buffer that already exists, perhaps shared, is kept.
    if (!pixels) pixels = std::make_shared<Pixels>(static_cast<size_t>(width) * height * 4, 0);
    // The work reads and writes through the usual calls, which must not start it again; work it
    // puts off in turn runs after it.
    while (!deferred.empty()) {
        std::vector<std::function<void(Texture2D&)>> work;
        // The queue is emptied into a local list because running work may call Defer, and growing
        // the vector being walked would invalidate the loop.
        work.swap(deferred);
        // Set before the work runs, so that its own Data() or MutableData() calls do not come back
        // here.
        settled = true;
        for (auto& w : work) w(const_cast<Texture2D&>(*this));
    }
    settled = true;
}

std::vector<uint8_t>& Texture2D::MutableData() {
    Settle();
    // Copy on write: another texture or a PixelsNow() holder still owns the old buffer, so this
    // texture moves to a copy and theirs stays unchanged.
    if (pixels.use_count() > 1) pixels = std::make_shared<Pixels>(*pixels);
    return *pixels;
}

std::vector<uint8_t>& Texture2D::OverwriteAll() {
    deferred.clear();
    // An unshared buffer is reused with its old bytes still in it, so the caller must write every
    // pixel.
    if (!pixels || pixels.use_count() > 1) pixels = std::make_shared<Pixels>(static_cast<size_t>(width) * height * 4, 0);
    settled = true;
    return *pixels;
}

bool Texture2D::SharePixelsOf(const Texture2D& other) {
    if (other.width != width || other.height != height) {
        Log::Error("Texture2D.SharePixelsOf on '" + name + "': " + std::to_string(other.width) + "x" +
                   std::to_string(other.height) + " given, " + std::to_string(width) + "x" +
                   std::to_string(height) + " needed");
        return false;
    }
    // Every pixel of this texture gives way: what is put off on it is not worked out for nothing.
    deferred.clear();
    // The other texture's queued work has to finish first, or this one would share unfinished
    // pixels.
    other.Settle();
    pixels = other.pixels;
    settled = true;
    return true;
}

// The returned pointer counts as an owner, so the next MutableData() or OverwriteAll() here
// switches to another buffer and leaves this one as it was.
std::shared_ptr<const std::vector<uint8_t>> Texture2D::PixelsNow() const {
    Settle();
    return pixels;
}

void Texture2D::Defer(std::function<void(Texture2D&)> work) {
    if (!work) return;
    deferred.push_back(std::move(work));
    settled = false;
}

// Apply() comes after Defer(), so a backend that reads the pixels during the upload triggers the
// painter and gets its result.
void Texture2D::PaintWhenRead(std::function<void(Texture2D&)> painter) {
    deferred.clear();
    Defer(std::move(painter));
    Apply();
}

std::shared_ptr<Texture2D> Texture2D::Create(int w, int h, TextureFormat f, bool mips) {
    return std::make_shared<Texture2D>(w, h, f, mips);
}

void Texture2D::SetPixel32(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    // Widening to size_t before multiplying keeps the offset out of int arithmetic. At width 4,
    // pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    uint8_t* p = &MutableData()[(static_cast<size_t>(y) * width + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

Color32 Texture2D::GetPixel32(int x, int y) const {
    x = Mathf::Clamp(x, 0, width - 1);
    y = Mathf::Clamp(y, 0, height - 1);
    const uint8_t* p = &Data()[(static_cast<size_t>(y) * width + x) * 4];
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
    // Pixel centres lie at half units, hence the 0.5. At width 4, u = 0.5 gives fx = 1.5, an even
    // blend of columns 1 and 2; u = 0 gives -0.5, which floor takes to column -1, wrapped to 3
    // under Repeat or clamped to 0.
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
    // Works out, for each target column or row, the two source indices and the blend between them.
    // Halving 4 to 2 gives f = 0.5 and 2.5, so the target pixels average sources 0 and 1, then 2
    // and 3.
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
    const Pixels& from = Data();
    auto at = [&from, this](int x, int y) {
        const uint8_t* p = &from[(static_cast<size_t>(y) * width + x) * 4];
        return Color{ByteToUnit(p[0]), ByteToUnit(p[1]), ByteToUnit(p[2]), ByteToUnit(p[3])};
    };
    Pixels& out = target.MutableData();
    for (int y = 0; y < target.height; ++y) {
        const Tap& ty = ys[static_cast<size_t>(y)];
        for (int x = 0; x < target.width; ++x) {
            const Tap& tx = xs[static_cast<size_t>(x)];
            Color c = Color::Lerp(Color::Lerp(at(tx.i0, ty.i0), at(tx.i1, ty.i0), tx.t),
                                  Color::Lerp(at(tx.i0, ty.i1), at(tx.i1, ty.i1), tx.t), ty.t);
            const Color32 v = Color32::FromColor(c);
            uint8_t* p = &out[(static_cast<size_t>(y) * target.width + x) * 4];
            p[0] = v.r;
            p[1] = v.g;
            p[2] = v.b;
            p[3] = v.a;
        }
    }
}

std::vector<Color32> Texture2D::GetPixels32() const {
    const Pixels& px = Data();
    std::vector<Color32> out(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = {px[i * 4], px[i * 4 + 1], px[i * 4 + 2], px[i * 4 + 3]};
    return out;
}

bool Texture2D::SetPixels32(const std::vector<Color32>& in) {
    // Checked before OverwriteAll(), so a refused call leaves both the pixels and the queued work
    // in place.
    if (in.size() != static_cast<size_t>(width) * height) {
        Log::Error("Texture2D.SetPixels32 on '" + name + "': " + std::to_string(in.size()) +
                   " pixels given, " + std::to_string(width) + "x" + std::to_string(height) + " needed");
        return false;
    }
    Pixels& px = OverwriteAll(); // every pixel is given
    for (size_t i = 0; i < in.size(); ++i) {
        px[i * 4] = in[i].r;
        px[i * 4 + 1] = in[i].g;
        px[i * 4 + 2] = in[i].b;
        px[i * 4 + 3] = in[i].a;
    }
    return true;
}

void Texture2D::Fill(Color c) {
    const Color32 v = Color32::FromColor(c);
    const uint8_t texel[4] = {v.r, v.g, v.b, v.a};
    Pixels& px = OverwriteAll();
    uint8_t* d = px.data();
    const size_t size = px.size();
    if (size < 4) return;
    // One texel, then what is written so far copied after itself until the texture is full.
    std::memcpy(d, texel, 4);
    // The filled part doubles each round and source and destination never overlap, as memcpy
    // requires. For 12 bytes it copies 4, then min(8, 4) = 4.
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
    // The destination moves by as much as was cut from the source's left and bottom edges, so the
    // remaining pixels keep their places.
    int dx = destX + (x0 - sx), dy = destY + (y0 - sy);
    // Clip to this texture.
    if (dx < 0) {
        // dx is negative here, so subtracting it moves the source start inward. With sx = -2 and
        // destX = -5, x0 is 0 and dx is -3; the copy then starts at source column 3 and
        // destination column 0.
        x0 -= dx;
        dx = 0;
    }
    if (dy < 0) {
        y0 -= dy;
        dy = 0;
    }
    int w = std::min(x1 - x0, width - dx), h = std::min(y1 - y0, height - dy);
    if (w <= 0 || h <= 0) return;
    // Only a rectangle is written, so MutableData() is used to finish queued work and keep the
    // surrounding pixels. The last argument is the byte length of a full row of this texture, not
    // of the copied part.
    RenderBackend::Active().ReadPixels(*rt, x0, y0, w, h, &MutableData()[(static_cast<size_t>(dy) * width + dx) * 4],
                                       static_cast<size_t>(width) * 4);
}

void Texture2D::Apply(bool /*updateMipmaps*/) {
    ++revision;
    RenderBackend::Active().Upload(*this);
}

} // namespace engine
