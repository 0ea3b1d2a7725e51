#pragma once
// The client template: the root with Client, Health and CharacterPhoto, and the character models it
// picks from (two men and two women), each with its model maker, animator, animation player and
// ClientModel wired to head, chest and legs, the ultraviolet layers, the lungs, the wound spots and
// the face positions.
#include <memory>

#include "engine/core/Engine.h"
#include "game/clients/HealthConfig.h"
#include "game/scene/GameContent.h"

engine::Prefab MakeClientTemplate(std::shared_ptr<HealthConfig> health, const GameContent& content);
