#pragma once
// The two modes of the X-ray viewer.
#include <cstdint>

enum class XRayMode : int32_t { XRay = 0, Ultraviolet = 1 };
