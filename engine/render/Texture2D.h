#pragma once
// A picture in main memory, RGBA 8 bits per channel, rows from the bottom (y = 0) up. Edit pixels,
// then Apply() to hand the new revision to the render backend.
//
// A texture may also be given a painter (PaintWhenRead): its pixels are then drawn the first time
// anything reads or writes them, which for a picture only ever drawn is when a GPU backend first
// uploads it. A run that never shows the texture (headless, the null backend) never pays for it.
#include <functional>
#include <memory>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

// Pixel layouts a texture can be asked for. Storage is always RGBA8; the format is what a backend
// should keep on the GPU.
enum class TextureFormat { RGBA32, ARGB32, RGB24, Alpha8 };

class Texture2D final : public Texture {
public:
    // A texture of `width` × `height` transparent black pixels (sizes below 1 become 1).
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = false);
    static std::shared_ptr<Texture2D>
    Create(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = false);

    TextureFormat Format() const { return format; }
    bool MipChain() const { return mipChain; }

    // Outside the texture: SetPixel does nothing, GetPixel clamps to the nearest edge pixel.
    void SetPixel(int x, int y, Color c);
    Color GetPixel(int x, int y) const;
    void SetPixel32(int x, int y, Color32 c);
    Color32 GetPixel32(int x, int y) const;
    // Bilinear sample at normalized (u, v), following wrapMode.
    Color GetPixelBilinear(float u, float v) const;
    // Sets every pixel of `target` to this texture's bilinear sample at that pixel's centre: what
    // GetPixelBilinear gives there, worked out a row and a column at a time.
    void ResampleInto(Texture2D& target) const;
    // Every pixel, row by row from the bottom; SetPixels32 needs exactly Width() × Height() entries
    // (otherwise it logs an error and changes nothing).
    std::vector<Color32> GetPixels32() const;
    bool SetPixels32(const std::vector<Color32>& pixels);
    void Fill(Color c);

    // Copies `source` (pixels of the active render texture, from its bottom-left; rounded to whole
    // pixels) into this texture with its bottom-left at (destX, destY), through the active render
    // backend. The part outside either texture is skipped. Without an active render texture it logs an
    // error and does nothing. Call Apply() afterwards to upload.
    void ReadPixels(Rect source, int destX, int destY);

    // Leaves the pixels to `painter`, run once on the first access to them (any pixel read or
    // write, Data(), MutableData()), before that access; a painter still waiting is replaced.
    // The revision goes up as with Apply(), so a GPU copy is made from the painted pixels.
    void PaintWhenRead(std::function<void(Texture2D&)> painter);
    // Whether the pixels are there (no painter waiting).
    bool Painted() const { return !painter; }

    // Marks the pixels changed: the revision goes up and the backend is handed the texture.
    void Apply(bool updateMipmaps = true);
    // Starts at 0; +1 on every Apply.
    uint64_t Revision() const { return revision; }

    // Raw RGBA8 bytes, Width() × Height() × 4. Call Apply() after writing through MutableData().
    const std::vector<uint8_t>& Data() const {
        Paint();
        return pixels;
    }
    std::vector<uint8_t>& MutableData() {
        Paint();
        return pixels;
    }

private:
    // Runs the waiting painter, if any (pixels are a cache of it: mutable).
    void Paint() const {
        if (painter) RunPainter();
    }
    void RunPainter() const;
    TextureFormat format;
    bool mipChain;
    uint64_t revision = 0;
    mutable std::vector<uint8_t> pixels;
    mutable std::function<void(Texture2D&)> painter;
};

} // namespace engine
