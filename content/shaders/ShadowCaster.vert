#version 300 es
// Shadow casters seen from the sun: u_ViewProj is the sun's view of the shadowed area.
layout(location = 0) in vec3 a_Position;

uniform mat4 u_Model;
uniform mat4 u_ViewProj;

void main() {
    gl_Position = u_ViewProj * (u_Model * vec4(a_Position, 1.0));
}
