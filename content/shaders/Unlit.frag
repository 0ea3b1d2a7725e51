#version 300 es
// Base colour times base texture, no lighting (screens, beams, markers).
precision highp float;
// @blend opaque
uniform vec4 _BaseColor;
uniform sampler2D _BaseMap;
uniform float u_Transparent;

in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_UV;
out vec4 o_Color;

void main() {
    vec4 c = _BaseColor * texture(_BaseMap, v_UV);
    o_Color = vec4(c.rgb, mix(1.0, c.a, u_Transparent));
}
