#pragma once
// A light source for backends that shade; scene logic only switches and tints it.
//
// A directional light with `shadows` on casts them from a shadow map over one round area of the
// world (shadowCenter, shadowRadius): renderers inside it that cast (Renderer::castShadows, opaque
// materials) darken what lies behind them seen from the light, with edges softened over a few
// texels of the map. Outside the area nothing is shadowed. The first enabled directional light is
// the scene's sun.
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"

namespace engine {

enum class LightType { Directional, Point, Spot };
enum class LightShadows { None, Soft };

class Light final : public Component {
public:
    LightType type = LightType::Directional;
    Color color = Color::White();
    float intensity = 1.0f;
    float range = 10.0f;     // point and spot
    float spotAngle = 30.0f; // degrees, spot

    LightShadows shadows = LightShadows::None;
    // 0: shadows leave the ambient light only as much as a lit surface (none); 1: full shadow.
    float shadowStrength = 1.0f;
    Vector3 shadowCenter;
    float shadowRadius = 12.0f; // world units
    // Texels a side (64 to 4096); on a screen whose longer side is smaller, halved down to it (not
    // below 256): more texels than the screen has pixels would only cost.
    int shadowResolution = 1024;
    // Offsets against self-shadowing: along the surface normal (world units) and in depth (0..1 of
    // the map's depth range).
    float shadowNormalBias = 0.02f;
    float shadowBias = 0.002f;
};

} // namespace engine
