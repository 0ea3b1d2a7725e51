#version 300 es
// Surface with holes: texels whose alpha is below "_Cutoff" are not drawn (chain-link, grilles).
// Kept apart from Surface because a shader that can discard fragments loses the early depth test.
precision highp float;
// @blend opaque
// @cull off
#define CUTOUT 1
#include "Common.glsl"
#include "SurfaceBody.glsl"

void main() {
    o_Color = SurfaceColor();
}
