#version 300 es
// The world's surfaces (ground, walls, props): like Lit, with the texture repeated ("_Tiling": xy
// repeats, zw offset; with "_WorldMapping" 1, xy are world units per repeat and the texture is laid
// along the surface's main axis in world space, so boxes of any size keep one scale) and relief
// shading from the texture's alpha as a height ("_Bump": its depth in world units, 0 for none).
// Cutout.frag is the same with holes where the alpha is below "_Cutoff" (chain-link).
precision highp float;
// @blend opaque
#include "Common.glsl"
#include "SurfaceBody.glsl"

void main() {
    o_Color = SurfaceColor();
}
