// Shared by the lit scene shaders: the sun and its shadow map, ambient light from the sky above and
// the ground below, distance fog, the tone curve and the sRGB encoding, as the renderer sets them
// (see engine/render/RenderSettings.h), and the scan sphere of the see-through view.
//
// Colours come in as they look (sRGB): Decode turns them into linear light, Finish turns lit linear
// light back into what the screen shows.
uniform vec3 u_LightDir;      // the direction the sun's light travels
uniform vec3 u_LightColor;    // linear, intensity included
uniform vec3 u_AmbientSky;    // linear, from above
uniform vec3 u_AmbientGround; // linear, from below
uniform vec4 u_Fog;           // linear colour, density (0: no fog)
uniform float u_FogStart;
uniform float u_Exposure;
uniform vec3 u_CameraPos;
uniform float u_Transparent; // 1 when the material is drawn blended

// The sun's shadow map: depth seen from the sun over the shadowed area.
uniform highp sampler2DShadow u_ShadowMap;
uniform mat4 u_ShadowMatrix; // world → map (xy) and depth (z), 0..1
uniform vec4 u_ShadowParams; // strength (0: no shadows), texel size, normal bias, depth bias

// "_ScanCenter" (xyz, world space) and "_ScanRadius" (0: no sphere), global parameters.
uniform vec4 _ScanCenter;
uniform float _ScanRadius;

const float TONE_KNEE = 0.7;
const float TONE_SHOULDER = 1.0; // as RenderSettings::TONE_SHOULDER

vec3 Decode(vec3 c) {
    return pow(max(c, vec3(0.0)), vec3(2.2));
}

// Identity up to the knee, then a long smooth shoulder towards 1: bright surfaces keep their shading.
vec3 ToneMap(vec3 x) {
    const float room = 1.0 - TONE_KNEE;
    vec3 t = max(x - TONE_KNEE, 0.0) / (room * TONE_SHOULDER);
    return mix(x, TONE_KNEE + room * t / (1.0 + t), step(TONE_KNEE, x));
}

// Fog, exposure, the tone curve and the sRGB encoding: linear light in, what the screen shows out.
vec3 Finish(vec3 c, vec3 worldPos) {
    if (u_Fog.w > 0.0) {
        float d = max(distance(worldPos, u_CameraPos) - u_FogStart, 0.0) * u_Fog.w;
        c = mix(c, u_Fog.rgb, 1.0 - exp(-d * d));
    }
    return pow(clamp(ToneMap(c * u_Exposure), 0.0, 1.0), vec3(1.0 / 2.2));
}

// How much of the sun reaches a point (1 lit, 0 in full shadow), given where it lies in the shadow
// map (`s`: the vertex stage's v_ShadowPos, the point pushed off along its normal and taken through
// u_ShadowMatrix; per vertex, since the map's projection is linear): four filtered looks into the
// map around it, so edges are soft over a few texels; fades out at the area's rim.
float SunLight(vec3 s) {
    if (u_ShadowParams.x <= 0.0) return 1.0;
    float rim = length(s.xy - 0.5);
    if (rim >= 0.5 || s.z >= 1.0) return 1.0;
    float z = s.z - u_ShadowParams.w;
    float t = u_ShadowParams.y * 1.2;
    float lit = texture(u_ShadowMap, vec3(s.xy + vec2(-0.75, -0.25) * t, z)) +
                texture(u_ShadowMap, vec3(s.xy + vec2(0.25, -0.75) * t, z)) +
                texture(u_ShadowMap, vec3(s.xy + vec2(0.75, 0.25) * t, z)) +
                texture(u_ShadowMap, vec3(s.xy + vec2(-0.25, 0.75) * t, z));
    float shade = u_ShadowParams.x * (1.0 - 0.25 * lit) * (1.0 - smoothstep(0.42, 0.5, rim));
    return 1.0 - shade;
}

vec3 Ambient(vec3 n) {
    return mix(u_AmbientGround, u_AmbientSky, 0.5 + 0.5 * n.y);
}

// Linear light on a linear albedo: Lambert with a little wrap (softer terminator for `wrap` > 0),
// the sun's shadow, hemisphere ambient and a faint highlight (`shine`: its exponent, 0 for none).
vec3 Light(vec3 albedo, vec3 normal, vec3 worldPos, vec3 shadowPos, float wrap, float shine) {
    vec3 n = normalize(normal);
    vec3 l = -normalize(u_LightDir);
    float ndl = dot(n, l);
    float diffuse = max((ndl + wrap) / (1.0 + wrap), 0.0);
    float sun = diffuse > 0.0 ? SunLight(shadowPos) : 1.0;
    float spec = 0.0;
    if (shine > 0.0 && ndl > 0.0) {
        vec3 v = normalize(u_CameraPos - worldPos);
        spec = pow(max(dot(n, normalize(l + v)), 0.0), shine) * 0.03;
    }
    return albedo * (Ambient(n) + u_LightColor * (diffuse * sun)) + u_LightColor * (spec * sun);
}

// The whole path for a colour as it looks: decode, light, finish.
vec3 Shade(vec3 albedo, vec3 normal, vec3 worldPos, vec3 shadowPos, float wrap, float shine) {
    return Finish(Light(Decode(albedo), normal, worldPos, shadowPos, wrap, shine), worldPos);
}

// 0 outside the scan sphere, 1 inside it.
float InScan(vec3 worldPos) {
    return _ScanRadius > 0.0 && distance(worldPos, _ScanCenter.xyz) < _ScanRadius ? 1.0 : 0.0;
}

float OutputAlpha(float alpha) {
    return mix(1.0, alpha, u_Transparent);
}
