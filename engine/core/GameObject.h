#pragma once
// A game object with its transform and components. Defined in SceneObjects.h.
#include "engine/core/SceneObjects.h"
