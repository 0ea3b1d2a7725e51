#version 300 es
// The sky: from the fog's colour at the horizon (so distant ground fades into it) up to "_SkyColor"
// at the zenith, a glow around the sun and its disc ("_SunSize", 0 for none), and clouds from
// "_CloudMap" (alpha: cover, scaled by "_CloudCover") drifting slowly, lit on the sun's side. Below
// the horizon, the fog's colour.
precision highp float;
// @depth-write off
// @cull off
#include "Common.glsl"

uniform mat4 u_InvViewProj;
uniform float u_Time;
uniform vec4 _SkyColor;     // zenith
uniform vec4 _HorizonColor; // the horizon when there is no fog
uniform vec4 _CloudColor;
uniform sampler2D _CloudMap;
uniform float _CloudCover;  // 0: no clouds
uniform float _CloudScale;  // repeats of the cloud map per unit of height
uniform float _SunSize;     // 0: no disc or glow

in vec2 v_Ndc;
out vec4 o_Color;

void main() {
    vec4 far = u_InvViewProj * vec4(v_Ndc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - u_CameraPos);
    vec3 horizon = u_Fog.w > 0.0 ? u_Fog.rgb : Decode(_HorizonColor.rgb);
    float up = dir.y;
    vec3 sky = mix(horizon, Decode(_SkyColor.rgb), pow(clamp(up, 0.0, 1.0), 0.6));
    vec3 l = -normalize(u_LightDir);
    float toSun = max(dot(dir, l), 0.0);
    if (up > 0.0) {
        vec2 uv = dir.xz / (up + 0.12) * _CloudScale + vec2(u_Time * 0.004, u_Time * 0.0015);
        float cover = _CloudCover * texture(_CloudMap, uv).a * smoothstep(0.0, 0.18, up);
        vec3 cloud = Decode(_CloudColor.rgb) * (0.8 + 0.4 * toSun);
        sky = mix(sky, cloud, cover);
    }
    if (_SunSize > 0.0) {
        float glow = pow(toSun, 8.0 / _SunSize) * 0.35 + pow(toSun, 400.0 / _SunSize) * 0.8;
        sky += u_LightColor * glow * smoothstep(-0.05, 0.05, up);
    }
    if (up < 0.0) sky = horizon;
    o_Color = vec4(pow(clamp(ToneMap(sky * u_Exposure), 0.0, 1.0), vec3(1.0 / 2.2)), 1.0);
}
