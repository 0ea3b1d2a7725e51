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

struct LookConfig {
    engine::Color sunColor{1, 0.96f, 0.9f, 1};
    float sunIntensity = 2.0f;
    float sunPitch = 50, sunYaw = -30; // degrees: height above the horizon, turn about the vertical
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
// direction and shadows.
void ApplyLook(const LookConfig& look, const std::shared_ptr<engine::Texture2D>& clouds, engine::Light* sun);
