#pragma once
// Clips the elements below it to its rectangle: they are drawn and hit only inside it (the viewport
// of a scroll view).
#include "engine/core/GameObject.h"

namespace engine {

class RectMask2D final : public Component {};

} // namespace engine
