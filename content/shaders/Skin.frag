#version 300 es
// Skin: like Lit with a softer terminator and no shine, so bodies read as flesh, not plastic.
// The base map is paint over the skin (marks painted in texture space; alpha is coverage): it lies
// over the skin's colour instead of tinting it, so a mark keeps its own colour on every skin tone
// and tint. An unpainted skin carries a clear map.
precision highp float;
// @blend opaque
#include "Common.glsl"

uniform vec4 _BaseColor;
uniform sampler2D _BaseMap;

in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_UV;
in vec3 v_ShadowPos;
out vec4 o_Color;

void main() {
    vec4 paint = texture(_BaseMap, v_UV);
    vec3 albedo = mix(_BaseColor.rgb, paint.rgb, paint.a);
    o_Color = vec4(Shade(albedo, v_Normal, v_WorldPos, v_ShadowPos, 0.35, 0.0), OutputAlpha(_BaseColor.a));
}
