#pragma once
// Textures drawn from small recipes at load time, so the game needs no image files. A recipe is a
// kind of drawing with colours and counts; the same recipe and seed always give the same pixels.
//   spots    round marks of `color` scattered on transparency (rashes, freckles)
//   strokes  thin lines (scratches)
//   blot     one irregular filled patch with a darker rim (bruises, necrosis, bites)
//   drip     a patch that runs downwards (blood, pus)
//   eye      sclera, iris and pupil (eye textures)
//   lungs    two lobes with spots (lung scans)
//   hair     locks of strands with their shading, to multiply a hair colour by (repeats across)
//   cloth    weave, drape folds, hem, band and side seams, to multiply a garment colour by (repeats
//            across)
//   icon     a filled disc with a ring (interface icons)
//   solid    one colour
// and the surfaces of the world, which repeat seamlessly, are drawn with mipmaps and carry a height in
// alpha for relief shading (see SurfaceTextures.h): asphalt, concrete, chainlink, metal, wood,
// stripes, clouds, fabric, ground, sign. Every kind is painted on the first read of its pixels (a GPU
// backend's first upload, a decal painted with it; see Texture2D::PaintWhenRead), not by
// DrawProceduralTexture itself: a run that shows nothing never paints them.
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Texture2D.h"

namespace engine {

struct TextureRecipe {
    std::string name;
    std::string kind = "solid";
    int size = 128;
    int height = 0; // 0: size (square); surfaces only
    Color color{1, 1, 1, 1};
    Color secondary{0, 0, 0, 1};
    Color background{0, 0, 0, 0};
    int count = 12;
    float radius = 0.06f; // fraction of the size
    unsigned seed = 1;
    Color accent{0, 0, 0, 0};
    float scale = 4;  // features across the texture (panels, planks, stripes, threads)
    std::string text; // sign lettering, lines split by '|'
};

// Whether `kind` is one of the world's repeating surfaces (mipmapped, height in alpha).
bool IsSurfaceKind(const std::string& kind);

// The kinds a recipe may name.
const std::vector<std::string>& ProceduralTextureKinds();
// Draws a recipe; an unknown kind draws `solid`.
std::shared_ptr<Texture2D> DrawProceduralTexture(const TextureRecipe& recipe);

} // namespace engine

namespace engine {
// Reads recipes from a JSON file {"textures": [{"name", "kind", "size", "color", "secondary",
// "background", "accent", "count", "radius", "scale", "text", "height", "seed"}]}; throws ContentError naming
// the file and position.
std::vector<TextureRecipe> LoadTextureRecipes(const std::string& file);
} // namespace engine
