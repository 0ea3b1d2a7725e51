#pragma once
// Everything the designers supply, loaded from content/ at start and checked before the scene is
// built. Any fault throws engine::ContentError naming the file, the position and the problem.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundSynth.h"
#include "engine/math/Math.h"
#include "engine/render/Texture2D.h"
#include "game/clients/HealthConfig.h"
#include "game/economy/UpgradeCatalog.h"
#include "game/app/LookConfig.h"
#include "game/ui/LocalizationManager.h"

// Designer values of the one scene (content/scene.json).
struct SceneConfig {
    int seatViews = 6;
    int interstitialCooldown = 90;
    float clientMoveSpeed = 2.0f;
    float clientRotateSpeed = 720.0f;
    int survivorSavedReward = 20;
    int survivorKilledPenalty = 10;
    int infectedPassedPenalty = 25;
    int infectedKilledReward = 15;
    int watchAdReward = 30;
    engine::Vector3 spawnPoint;
    std::vector<engine::Vector3> walkingPoints;
    engine::Vector3 waitingPoint;
    engine::Vector3 checkPoint;
    std::vector<engine::Vector3> killPoints;
    std::vector<engine::Vector3> exitPoints;
    engine::Vector3 gatePosition;
    std::string musicClip;
    float musicDelay = 5, musicFade = 5, musicVolume = 0.1f;
};

struct GameContent {
    std::filesystem::path folder;
    std::map<std::string, std::shared_ptr<engine::Texture2D>> textures;
    HealthConfig health;
    UpgradeCatalog upgrades;
    std::vector<LocalizationTerm> terms;
    // Their samples are synthesised when a sound is first played by an output that mixes (never in a
    // run without sound, headless or offscreen).
    std::map<std::string, engine::AudioClipPtr> sounds;
    SceneConfig scene;
    LookConfig look;
    // The materials of look.surfaces, by name, shared by every prop made of them.
    std::map<std::string, engine::MaterialPtr> surfaces;

    engine::AudioClipPtr Sound(const std::string& name) const;
    bool HasSound(const std::string& name) const { return sounds.count(name) > 0; }
    // The material of a surface recipe of environment.json, or nullptr.
    engine::MaterialPtr Surface(const std::string& name) const;

    // The texture of that recipe name, or nullptr.
    std::shared_ptr<engine::Texture2D> Texture(const std::string& name) const;
};

// The interface text of `key` for the texts the scene builders put in place: its English text, or
// the key itself when no term has it (so a missing text shows, and is seen).
std::string Loc(const GameContent& content, const std::string& key);

// The shaders in shaders/ the game draws with: its materials', the outlines' and the interface's.
inline const std::vector<std::string> GAME_SHADERS = {"Cloth", "Cutout",  "Lit",          "Lungs",
                                                     "Outline", "ShadowCaster", "Skin", "Sky", "Surface",
                                                     "UI",    "Ultraviolet", "Unlit"};

// The content folder: $TOLLVANE_CONTENT, else the one the build came from.
std::filesystem::path DefaultContentFolder();

// Loads textures.json, environment.json, health.json, upgrades.json, localization.json, sounds.json
// and scene.json from `folder`, and makes sure shaders/ holds the sources of GAME_SHADERS (a renderer
// builds them).
GameContent LoadGameContent(const std::filesystem::path& folder);

SceneConfig LoadSceneConfig(const std::filesystem::path& file);
// The same from text that came from `fileName` (for messages).
SceneConfig ParseSceneConfig(const std::string& text, const std::string& fileName);

// health.json against the loaded textures: every kind but `none` exactly once; the ultraviolet and
// lung kinds carry a decal; textures name known recipes.
HealthConfig LoadHealthConfig(const std::filesystem::path& file,
                              const std::map<std::string, std::shared_ptr<engine::Texture2D>>& textures);
// The same from text that came from `fileName` (for messages).
HealthConfig ParseHealthConfig(const std::string& text, const std::string& fileName,
                               const std::map<std::string, std::shared_ptr<engine::Texture2D>>& textures);
