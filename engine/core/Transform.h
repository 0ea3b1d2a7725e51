#pragma once
// Position, rotation and scale of a game object. Defined in SceneObjects.h.
#include "engine/core/SceneObjects.h"
