#pragma once
// A texture a camera draws into. On the null backend it keeps its own RGBA8 pixel buffer, which
// rendering clears to the camera's clear colour and ReadPixels copies from.
//
//   auto rt = RenderTexture::Create(512, 512, 24);
//   camera->targetTexture = rt; camera->Render();
//   RenderTexture::SetActive(rt); photo->ReadPixels({0, 0, 512, 512}, 0, 0); photo->Apply();
//   RenderTexture::SetActive(nullptr); camera->targetTexture = nullptr; rt->Release();
#include <memory>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

enum class RenderTextureFormat { ARGB32, Default, Depth };

class RenderTexture final : public Texture {
public:
    // `depthBits` 0, 16 or 24 (others are rounded up to the next of these, above 24 to 24).
    RenderTexture(int width, int height, int depthBits,
                  RenderTextureFormat format = RenderTextureFormat::ARGB32);
    static std::shared_ptr<RenderTexture> Create(int width, int height, int depthBits = 24,
                                                 RenderTextureFormat format = RenderTextureFormat::ARGB32);

    int DepthBits() const { return depthBits; }
    RenderTextureFormat Format() const { return format; }

    // The render texture that ReadPixels reads from, or null. Holds it weakly: a released or
    // destroyed texture stops being active.
    static std::shared_ptr<RenderTexture> Active();
    static void SetActive(const std::shared_ptr<RenderTexture>& texture);

    // Frees the pixel buffer and the backend's copy now; the object stays usable (it is recreated,
    // cleared, on the next render). Destroying the last shared_ptr does the same.
    void Release();
    bool Released() const { return released; }

    // The CPU-side colour buffer (Width() × Height() × 4 bytes, rows from the bottom), created on
    // first use. Backends that render on the GPU read back into it on demand.
    std::vector<uint8_t>& Pixels();
    const std::vector<uint8_t>& Pixels() const;
    // Fills the colour buffer with one colour.
    void ClearColor(Color c);

private:
    int depthBits;
    RenderTextureFormat format;
    bool released = false;
    mutable std::vector<uint8_t> pixels;
};

} // namespace engine
