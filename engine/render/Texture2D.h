#pragma once
// A picture in main memory, RGBA 8 bits per channel, rows from the bottom (y = 0) up. Edit pixels,
// then Apply() to hand the new revision to the render backend.
//
// The pixels are made when first needed (a new texture is transparent black), may be shared with
// another texture until either is written (SharePixelsOf), and work on them may be put off until
// they are needed (Defer, PaintWhenRead): every read or write of the pixels first carries out the
// work put off, in order; overwriting every pixel (Fill, SetPixels32, SharePixelsOf) drops it. A
// picture only ever drawn is then worked out when a GPU backend first uploads it, and one nobody
// looks at (headless, the null backend) never.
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

    // Marks the pixels changed: the revision goes up and the backend is handed the texture. It is no
    // access to the pixels: work put off stays put off.
    void Apply(bool updateMipmaps = true);
    // Starts at 0; +1 on every Apply.
    uint64_t Revision() const { return revision; }

    // Raw RGBA8 bytes, Width() × Height() × 4. Call Apply() after writing through MutableData(); the
    // reference it gives is good until the pixels are next shared.
    const std::vector<uint8_t>& Data() const {
        Settle();
        return *pixels;
    }
    std::vector<uint8_t>& MutableData();

    // The pixels of `other` (of the same size; otherwise it logs an error and changes nothing), held
    // in common until either texture is written: a copy that costs nothing until then.
    bool SharePixelsOf(const Texture2D& other);
    // The pixels as they are now, kept as they are whatever happens to the texture afterwards.
    std::shared_ptr<const std::vector<uint8_t>> PixelsNow() const;

    // Puts `work` on the pixels off until they are next read or written; several run in the order
    // given. The work reads and writes the texture as usual. Whoever puts off a change a GPU copy
    // must show applies the texture (Apply) at once, so the copy is made from the finished pixels.
    void Defer(std::function<void(Texture2D&)> work);
    // Leaves every pixel to `painter`: work still put off is dropped (a waiting painter is replaced),
    // the painter is put off, and the texture is applied, so a GPU copy is made from what it paints.
    void PaintWhenRead(std::function<void(Texture2D&)> painter);
    // Work put off and not yet done.
    size_t DeferredCount() const { return deferred.size(); }
    // Whether the pixels are there (nothing put off waits).
    bool Painted() const { return deferred.empty(); }

private:
    using Pixels = std::vector<uint8_t>;
    void Settle() const {
        if (!settled) MakeReady();
    }
    void MakeReady() const;
    // Every pixel is about to be written: work put off is dropped and the pixels are made this
    // texture's own without copying what is there.
    std::vector<uint8_t>& OverwriteAll();

    TextureFormat format;
    bool mipChain;
    uint64_t revision = 0;
    // Null until first needed (transparent black); shared with other textures while none writes.
    mutable std::shared_ptr<Pixels> pixels;
    mutable std::vector<std::function<void(Texture2D&)>> deferred;
    mutable bool settled = false; // the pixels exist and no work is put off
};

} // namespace engine
