#pragma once
// How the world looks (content/environment.json): the sun and its shadows, the ambient light, the
// sky, the fog, the exposure, and the surfaces — named material recipes over textures.json's
// pictures that the scene's props are made of. Applied to the engine's render settings and the
// scene's sun when the scene is built; changes nothing that plays.
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/math/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"

namespace engine {
class Light;
}

// One surface: a "Surface" material (or "Cutout" when `cutoff` is above 0) over a texture.
struct SurfaceRecipe {
    std::string texture; // a textures.json name; empty: plain colour
    engine::Color color = engine::Color::White();
    engine::Vector2 tiling{1, 1}; // repeats; with `world`, world units per repeat
    bool world = false;           // laid along the surface's main axis in world space
    float bump = 0;               // relief depth from the texture's height (world units)
    float cutoff = 0;             // cut-out below this alpha
    float shine = 0;              // highlight exponent; 0 for none
};

// The sun at one time of day.
struct SunKey {
    engine::Color color{1, 0.96f, 0.9f, 1};
    float intensity = 2.0f;
    float pitch = 50, yaw = -30; // degrees: height above the horizon, turn about the vertical
};

struct LookConfig {
    // The lowest "renderScale" a look may ask for.
    static constexpr float MIN_RENDER_SCALE = 0.75f;

    engine::Color sunColor{1, 0.96f, 0.9f, 1};
    float sunIntensity = 2.0f;
    float sunPitch = 50, sunYaw = -30; // degrees: height above the horizon, turn about the vertical
    // With "timeOfDay": the sun goes from `morning` (the start screen, a day's first client) to
    // `afternoon` (its last seat); each key's fields default to the "sun" block's. Without it, the
    // sun stays as "sun" sets it all day.
    bool dayCycle = false;
    SunKey morning, afternoon;
    float shadowStrength = 0.85f;
    engine::Vector3 shadowCenter{0, 0, 4};
    float shadowRadius = 14;
    int shadowResolution = 1024;
    engine::Color ambientSky{0.55f, 0.62f, 0.72f, 1}, ambientGround{0.42f, 0.38f, 0.32f, 1};
    engine::Color skyColor{0.32f, 0.52f, 0.82f, 1};
    std::string cloudTexture;
    engine::Color cloudColor = engine::Color::White();
    float cloudCover = 0, cloudScale = 0.3f, sunSize = 1;
    engine::Color fogColor{0.74f, 0.8f, 0.86f, 1};
    float fogDensity = 0, fogStart = 0;
    float exposure = 1;
    // The world's resolution per axis as a share of the screen's (the interface stays at full
    // resolution); 1 is full resolution. Below MIN_RENDER_SCALE the world turns too soft to read.
    float renderScale = 1;
    std::map<std::string, SurfaceRecipe> surfaces;
};

// Throws engine::ContentError naming the file, the field and the problem; texture names must be
// among `textures`.
LookConfig LoadLookConfig(const std::filesystem::path& file,
                          const std::map<std::string, std::shared_ptr<engine::Texture2D>>& textures);
LookConfig ParseLookConfig(const std::string& text, const std::string& fileName,
                           const std::map<std::string, std::shared_ptr<engine::Texture2D>>& textures);

// The material of a surface recipe, named after it.
engine::MaterialPtr MakeSurfaceMaterial(const std::string& name, const SurfaceRecipe& recipe,
                                        const std::shared_ptr<engine::Texture2D>& texture);

// Puts the look in force: the render settings (sky, ambient, fog, exposure) and `sun`'s colour,
// direction and shadows, as in the morning.
void ApplyLook(const LookConfig& look, const std::shared_ptr<engine::Texture2D>& clouds, engine::Light* sun);

// The sun `dayTime` of the way from the morning (0) to the afternoon (1), clamped; the "sun" block
// itself without a day cycle.
SunKey SunAt(const LookConfig& look, float dayTime);
// Turns `sun` (null: nothing) to SunAt(look, dayTime) and gives it that colour and intensity.
void ApplySun(const LookConfig& look, float dayTime, engine::Light* sun);
