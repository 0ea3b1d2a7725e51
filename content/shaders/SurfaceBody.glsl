// The body of Surface and Cutout (see Surface.frag); Cutout defines CUTOUT first.

uniform vec4 _BaseColor;
uniform sampler2D _BaseMap;
uniform vec4 _Tiling;
uniform float _WorldMapping;
uniform float _Bump;
uniform float _Cutoff;
uniform float _Shine;

in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_UV;
in vec3 v_ShadowPos;
out vec4 o_Color;

vec4 SurfaceColor() {
    vec3 n = normalize(v_Normal);
#ifdef CUTOUT
    if (!gl_FrontFacing) n = -n; // seen from either side
#endif
    vec2 uv;
    if (_WorldMapping > 0.5) {
        vec3 a = abs(n);
        vec2 p = a.y >= a.x && a.y >= a.z ? v_WorldPos.xz : (a.x >= a.z ? v_WorldPos.zy : v_WorldPos.xy);
        uv = p / _Tiling.xy + _Tiling.zw;
    } else {
        uv = v_UV * _Tiling.xy + _Tiling.zw;
    }
    vec4 t = texture(_BaseMap, uv);
#ifdef CUTOUT
    if (t.a < _Cutoff) discard;
#endif
    if (_Bump > 0.0) {
        // The height's slope across the screen turned into a tilt of the normal (surface gradient).
        vec3 dpx = dFdx(v_WorldPos), dpy = dFdy(v_WorldPos);
        vec3 r1 = cross(dpy, n), r2 = cross(n, dpx);
        float det = dot(dpx, r1);
        vec3 grad = sign(det) * (dFdx(t.a) * r1 + dFdy(t.a) * r2);
        n = normalize(abs(det) * n - _Bump * grad);
    }
#ifdef CUTOUT
    vec4 c = _BaseColor * vec4(t.rgb, 1.0);
#else
    vec4 c = _BaseColor * vec4(t.rgb, _Bump > 0.0 ? 1.0 : t.a);
#endif
    return vec4(Shade(c.rgb, n, v_WorldPos, v_ShadowPos, 0.0, _Shine), OutputAlpha(c.a));
}
