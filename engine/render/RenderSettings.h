#pragma once
// The scene's light around its one sun: the sky, the ambient light from sky and ground, distance fog
// and the exposure that tone mapping starts from. Class-wide (one scene draws at a time) and reset
// between tests. Colours are given as they look (sRGB); the renderer lights in linear space and
// encodes its output for the screen.
//
//   RenderSettings::Current().fogDensity = 0.02f;
//
// Every lit shader works out, per pixel:
//   linear albedo × (hemisphere ambient + sun × diffuse × shadow), then fog towards fogColor with
//   distance, × exposure, then a tone curve that is the identity up to TONE_KNEE and bends smoothly
//   towards 1 above it (k + r·t / (1 + t), t = (x − k) / (r·s), r = 1 − k, s = TONE_SHOULDER: a
//   white surface in full sun keeps its shading instead of clipping; the knee sits high so that
//   marks on sunlit skin keep their contrast), and last the sRGB encoding. A surface lit by a white
//   light of intensity 1 head-on, with no ambient and no fog, keeps its colour exactly up to the
//   knee (0.7 linear, about 0.85 as it looks) in each channel.
//
// The sky: a camera that clears with CameraClearFlags::Skybox draws `skyMaterial` (when set) where
// nothing else was drawn, with the same fog and tone curve, so distant ground fades into the horizon.
#include <memory>

#include "engine/math/Math.h"
#include "engine/render/Material.h"

namespace engine {

struct RenderSettings {
    // Ambient light from above (sky) and from below (ground), blended by the surface's facing. Unset
    // (alpha 0): the global colour "_AmbientColor" when set, else a neutral grey, for both.
    Color ambientSky{0, 0, 0, 0};
    Color ambientGround{0, 0, 0, 0};
    // Exponential-squared distance fog: none while the density is 0. Fog amount at distance d (world
    // units) past fogStart is 1 - exp(-((d - fogStart) × fogDensity)²).
    Color fogColor{0.7f, 0.78f, 0.86f, 1};
    float fogDensity = 0;
    float fogStart = 0;
    // Scale of the linear light before the tone curve.
    float exposure = 1;
    // The world's resolution per axis as a share of the screen's: below 1, cameras that draw to the
    // screen draw into a smaller target that is scaled up onto the screen with bilinear filtering
    // before the interface is drawn over it at full resolution (fewer pixels to shade, a softer
    // world). 1 (or above) draws the world at full resolution; taken as at least MIN_RENDER_SCALE.
    float renderScale = 1;
    // Drawn behind everything by cameras that clear with Skybox ("Sky" shader); none: the clear
    // colour only.
    MaterialPtr skyMaterial;

    // The settings in force; reset to the defaults above between tests.
    static RenderSettings& Current();

    static constexpr float MIN_RENDER_SCALE = 0.25f;

    // Where the tone curve leaves the identity (linear light).
    static constexpr float TONE_KNEE = 0.7f;
    static constexpr float TONE_SHOULDER = 1.0f; // how long the bend above the knee is drawn out
    // The tone curve, as the shaders apply it, for tests and tools.
    static float ToneMap(float linear);
    // sRGB ↔ linear, the 2.2 power the shaders use.
    static float ToLinear(float srgb);
    static float ToSrgb(float linear);
};

} // namespace engine
