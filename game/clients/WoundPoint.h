#pragma once
// Marks a candidate wound spot on a character model; the spot's forward axis faces the skin.
#include "engine/core/Component.h"

class WoundPoint : public engine::Component {};
