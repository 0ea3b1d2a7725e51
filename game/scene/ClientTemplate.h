#pragma once
// The client template: the root with Client, Health and CharacterPhoto (and the photo camera), and
// the character models it picks from, each a procedural kit character with its model maker,
// animator, animation player and a ClientModel wired to head, chest and legs, the ultraviolet
// layers, the lungs, the wound spots and the face positions.
//
// The bodies and colours come from content/characters.json when the content folder has one; the
// kit's own (two men, two women, the default palette) otherwise, and also, with a logged error
// naming the file and the fault, when that file cannot be used.
#include <filesystem>
#include <memory>
#include <vector>

#include "game/characters/CharacterBuilder.h"
#include "engine/core/Engine.h"
#include "game/clients/HealthConfig.h"
#include "game/app/GameContent.h"

// Designer data of the character kit.
struct CharacterKitConfig {
    std::vector<CharacterKit::BodyShape> men, women;
    CharacterKit::CharacterPalette palette;

    static CharacterKitConfig Default();
};

// Reads characters.json; any fault throws engine::ContentError naming the file, the place and the
// problem. Members left out keep the defaults.
CharacterKitConfig LoadCharacterKitConfig(const std::filesystem::path& file);
CharacterKitConfig ParseCharacterKitConfig(const std::string& text, const std::string& fileName);

engine::Prefab MakeClientTemplate(std::shared_ptr<HealthConfig> health, const GameContent& content);
// The same with the kit given.
engine::Prefab MakeClientTemplate(std::shared_ptr<HealthConfig> health, const GameContent& content,
                                  const CharacterKitConfig& kit);
