// Shared by the lit scene shaders: one directional light and an ambient term, as the renderer
// sets them, and the scan sphere of the see-through view.
uniform vec3 u_LightDir;   // the direction the light travels
uniform vec3 u_LightColor;
uniform vec3 u_Ambient;
uniform vec3 u_CameraPos;
uniform float u_Transparent; // 1 when the material is drawn blended

// "_ScanCenter" (xyz, world space) and "_ScanRadius" (0: no sphere), global parameters.
uniform vec4 _ScanCenter;
uniform float _ScanRadius;

// Lambert with a little wrap (softer terminator for `wrap` > 0) and a faint highlight.
vec3 Shade(vec3 albedo, vec3 normal, vec3 worldPos, float wrap, float shine) {
    vec3 n = normalize(normal);
    vec3 l = -normalize(u_LightDir);
    float diffuse = max((dot(n, l) + wrap) / (1.0 + wrap), 0.0);
    vec3 v = normalize(u_CameraPos - worldPos);
    vec3 h = normalize(l + v);
    float spec = shine > 0.0 ? pow(max(dot(n, h), 0.0), shine) * 0.15 : 0.0;
    return albedo * (u_Ambient + u_LightColor * diffuse) + u_LightColor * spec;
}

// 0 outside the scan sphere, 1 inside it.
float InScan(vec3 worldPos) {
    return _ScanRadius > 0.0 && distance(worldPos, _ScanCenter.xyz) < _ScanRadius ? 1.0 : 0.0;
}

float OutputAlpha(float alpha) {
    return mix(1.0, alpha, u_Transparent);
}
