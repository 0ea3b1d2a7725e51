#version 300 es
// The default surface: base colour times base texture, lit by the scene's light.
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
    vec4 c = _BaseColor * texture(_BaseMap, v_UV);
    o_Color = vec4(Shade(c.rgb, v_Normal, v_WorldPos, v_ShadowPos, 0.0, 24.0), OutputAlpha(c.a));
}
