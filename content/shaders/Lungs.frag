#version 300 es
// What the lungs scanner shows: the base texture, unlit and seen through whatever is in front of it,
// faded by "_Opacity" (0 hidden, 1 fully shown).
precision highp float;
// @blend alpha
// @queue 3100
// @depth-test off
// @cull off
uniform vec4 _BaseColor;
uniform sampler2D _BaseMap;
uniform float _Opacity;

in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_UV;
out vec4 o_Color;

void main() {
    vec4 c = _BaseColor * texture(_BaseMap, v_UV);
    o_Color = vec4(c.rgb, c.a * clamp(_Opacity, 0.0, 1.0));
}
