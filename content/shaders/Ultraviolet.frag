#version 300 es
// A layer that only glows where its texture is painted (texture alpha), in the base colour times
// the paint's colour: the glow is added over the surface, which is dimmed a little under the mark so
// the colour reads on bright skin. Unpainted texels leave the surface as it was. The base colour's
// alpha is not used (layers are often given 0 there so that nothing shows before they are painted).
precision highp float;
// @blend glow
// @queue 3000
// @offset on
uniform vec4 _BaseColor;
uniform sampler2D _BaseMap;

in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_UV;
out vec4 o_Color;

const float DIM = 0.5; // how much of the surface under a full mark is covered

void main() {
    vec4 t = texture(_BaseMap, v_UV);
    o_Color = vec4(_BaseColor.rgb * t.rgb * t.a * 1.3, t.a * DIM);
}
