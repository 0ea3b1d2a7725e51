#pragma once
// Marks a scene object as belonging to one build. Nothing reads it at run time; the game manager's
// object lists decide what is switched on.
#include <cstdint>

#include "engine/core/Engine.h"

enum class TargetPlatform : int32_t { WebGL = 0, Android = 1 };

class PlatformTag : public engine::Component {
public:
    // Designer-set.
    TargetPlatform targetPlatform = TargetPlatform::WebGL;
};
