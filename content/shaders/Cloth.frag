#version 300 es
// Clothing that the X-ray sees through: inside the scan sphere ("_ScanCenter", "_ScanRadius") the
// cloth is not drawn, so what lies under it shows; a thin glowing band marks the sphere's edge.
// Through that hole the inside of the cloth shows, so pieces the sphere reaches are drawn from both
// sides; the rest only from outside (their openings are tucked in towards the skin).
precision highp float;
// @blend opaque
// @two-sided-near _ScanCenter _ScanRadius
#include "Common.glsl"

uniform vec4 _BaseColor;
uniform sampler2D _BaseMap;

in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_UV;
in vec3 v_ShadowPos;
out vec4 o_Color;

void main() {
    float d = _ScanRadius > 0.0 ? distance(v_WorldPos, _ScanCenter.xyz) : 1e9;
    if (d < _ScanRadius) discard;
    vec4 c = _BaseColor * texture(_BaseMap, v_UV);
    vec3 n = gl_FrontFacing ? v_Normal : -v_Normal;
    vec3 lit = Shade(c.rgb, n, v_WorldPos, v_ShadowPos, 0.2, 0.0);
    float rim = _ScanRadius > 0.0 ? 1.0 - smoothstep(0.0, _ScanRadius * 0.08, d - _ScanRadius) : 0.0;
    o_Color = vec4(mix(lit, vec3(0.35, 0.85, 1.0), rim * 0.8), OutputAlpha(c.a));
}
