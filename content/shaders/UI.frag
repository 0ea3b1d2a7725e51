#version 300 es
// Images, raw images and glyphs: the texture (white for plain colour) times the vertex colour.
precision mediump float;
// @blend alpha
// @depth-test off
// @depth-write off
// @cull off
uniform sampler2D u_Texture;

in vec2 v_UV;
in vec4 v_Color;
out vec4 o_Color;

void main() {
    o_Color = v_Color * texture(u_Texture, v_UV);
}
