#pragma once
// Internal to engine/render: the painters of ProceduralTexture's surface kinds, which repeat
// seamlessly and carry a height in alpha for relief shading (except the cut-out chain-link and the
// clouds, whose alpha is their cover):
//   asphalt    `color` with grain and pale stones (`accent`), `count` cracks and patches (`secondary`)
//   concrete   `scale` panels a side with dark seams, `count` rain stains (`secondary`) and pores
//   chainlink  a wire diamond mesh in `color`, `scale` diamonds across, transparent between
//   metal      paint in `color` with `count` scratches to bare metal (`secondary`), grime (`accent`)
//   wood       `scale` planks with grain from `color` to `secondary`
//   stripes    diagonal bands of `color` and `secondary`, `scale` pairs across, a little worn
//   clouds     soft white cloud cover (alpha), `scale` blobs across
//   fabric     a fine weave around white (to multiply a cloth's colour), `scale` threads across
//   ground     grass `color` and dirt `secondary` in patches, pebbles in `accent`
//   sign       `background` with an `accent` border and `text` in `color` in stencil capitals
//              (lines split by '|')
#include "engine/render/ProceduralTexture.h"

namespace engine::surfaces {

// Paints `recipe` into `texture` when its kind is one of the above; false otherwise.
bool Paint(const TextureRecipe& recipe, Texture2D& texture);

} // namespace engine::surfaces
