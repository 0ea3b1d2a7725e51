#version 300 es
// A layer that only glows: added to what is behind it where its texture is painted (texture alpha),
// in the base colour. Unpainted texels add nothing.
precision highp float;
// @blend additive
// @queue 3000
// @offset on
uniform vec4 _BaseColor;
uniform sampler2D _BaseMap;

in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_UV;
out vec4 o_Color;

void main() {
    vec4 t = texture(_BaseMap, v_UV);
    float glow = t.a * _BaseColor.a;
    o_Color = vec4(_BaseColor.rgb * t.rgb * glow * 1.6, glow);
}
