#pragma once
// A component: behaviour attached to a game object. Defined in SceneObjects.h.
#include "engine/core/SceneObjects.h"
