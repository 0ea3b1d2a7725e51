#version 300 es
// The outline's inverted hull: the mesh pushed outwards by a constant width in pixels. It pushes
// away from the mesh's centre rather than along normals, so flat-shaded corners stay closed.
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;

uniform mat4 u_Model;
uniform mat4 u_ViewProj;
uniform vec2 u_Viewport;     // pixels
uniform float u_OutlineWidth; // pixels
uniform vec3 u_BoundsCenter;  // local space

void main() {
    mat4 mvp = u_ViewProj * u_Model;
    vec4 clip = mvp * vec4(a_Position, 1.0);
    vec3 away = a_Position - u_BoundsCenter;
    if (dot(away, away) < 1e-10) away = a_Normal;
    vec2 dir = (mvp * vec4(normalize(away), 0.0)).xy * u_Viewport;
    if (dot(dir, dir) > 1e-12) dir = normalize(dir);
    clip.xy += dir * u_OutlineWidth * 2.0 / u_Viewport * clip.w;
    gl_Position = clip;
}
