#version 300 es
// Interface quads in screen pixels (bottom-left origin) with a colour per vertex.
layout(location = 0) in vec2 a_Position;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;

uniform vec2 u_ScreenSize;

out vec2 v_UV;
out vec4 v_Color;

void main() {
    v_UV = a_UV;
    v_Color = a_Color;
    gl_Position = vec4(a_Position / u_ScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
