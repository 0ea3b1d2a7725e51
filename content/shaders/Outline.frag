#version 300 es
// The outline's colour, drawn on the hull's back faces so only the rim around the object shows.
precision mediump float;
// @cull front
uniform vec4 u_OutlineColor;
out vec4 o_Color;

void main() {
    o_Color = u_OutlineColor;
}
