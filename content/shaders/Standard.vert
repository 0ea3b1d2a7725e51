#version 300 es
// The vertex stage every scene shader shares unless it has a .vert of its own: world position,
// world normal, texture coordinates and the place in the sun's shadow map for the fragment stage.
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;

uniform mat4 u_Model;
uniform mat4 u_ViewProj;
uniform mat3 u_NormalMatrix;
uniform mat4 u_ShadowMatrix;
uniform vec4 u_ShadowParams;

out vec3 v_WorldPos;
out vec3 v_Normal;
out vec2 v_UV;
out vec3 v_ShadowPos;

void main() {
    vec4 world = u_Model * vec4(a_Position, 1.0);
    v_WorldPos = world.xyz;
    v_Normal = normalize(u_NormalMatrix * a_Normal);
    v_UV = a_UV;
    v_ShadowPos = (u_ShadowMatrix * vec4(world.xyz + v_Normal * u_ShadowParams.z, 1.0)).xyz;
    gl_Position = u_ViewProj * world;
}
