#version 300 es
// The world drawn below the screen's resolution, scaled up onto the screen (the texture's bilinear
// filtering does the work). Already tone-mapped and encoded for the screen: copied as it is.
precision mediump float;
// @depth-test off
// @depth-write off
// @cull off
uniform sampler2D u_Texture;

in vec2 v_UV;
out vec4 o_Color;

void main() {
    o_Color = texture(u_Texture, v_UV);
}
