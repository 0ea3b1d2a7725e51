#version 300 es
// The vertex stage every scene shader shares unless it has a .vert of its own: world position,
// world normal and texture coordinates for the fragment stage.
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;

uniform mat4 u_Model;
uniform mat4 u_ViewProj;
uniform mat3 u_NormalMatrix;

out vec3 v_WorldPos;
out vec3 v_Normal;
out vec2 v_UV;

void main() {
    vec4 world = u_Model * vec4(a_Position, 1.0);
    v_WorldPos = world.xyz;
    v_Normal = normalize(u_NormalMatrix * a_Normal);
    v_UV = a_UV;
    gl_Position = u_ViewProj * world;
}
