/*
 * Loads the designers' files from one folder into a GameContent and checks them as it reads.
 * LoadGameContent runs its stages in order of dependency: textures come first because looks,
 * symptoms and upgrade icons refer to them by name, and sounds come before the scene's music clip
 * is looked up. The scene and health readers work on parsed JSON, so the Load and Parse functions
 * apply the same rules to a file and to a text. A fault throws, so the caller never receives
 * half-filled content.
 */
#include "game/app/GameContent.h"

#include <cstdlib>

#include "engine/content/Json.h"
#include "engine/audio/SoundSynth.h"
#include "engine/render/ProceduralTexture.h"

using engine::ContentError;
using engine::JsonNode;

std::shared_ptr<engine::Texture2D> GameContent::Texture(const std::string& name) const {
    // Looks the name up without inserting it; an unknown name gives null, which the caller has to
    // test for, as the icon check in LoadGameContent does.
    auto it = textures.find(name);
    return it == textures.end() ? nullptr : it->second;
}

engine::MaterialPtr GameContent::Surface(const std::string& name) const {
    auto it = surfaces.find(name);
    return it == surfaces.end() ? nullptr : it->second;
}

engine::AudioClipPtr GameContent::Sound(const std::string& name) const {
    auto it = sounds.find(name);
    return it == sounds.end() ? nullptr : it->second;
}

namespace {

// Limits that keep every accepted scene playable: a client that walks slower than this, or to a point
// farther than this, would take hours to reach the booth, and a day would never end.
constexpr float MAX_COORDINATE = 100; // metres from the scene's origin; the booth's queue spans ~20
constexpr float MIN_MOVE_SPEED = 0.1f, MAX_MOVE_SPEED = 50; // metres per second
constexpr float MIN_ROTATE_SPEED = 10, MAX_ROTATE_SPEED = 100000; // degrees per second
// Some clients must be healthy, or the seats never fill and the day never ends.
constexpr float MAX_INFECT_CHANCE = 0.9f;

engine::Vector3 ScenePoint(const JsonNode& node) {
    const engine::Vector3 p = node.Vector3Value();
    // The range test is negated so that a NaN, which fails both comparisons, is refused as well.
    for (float v : {p.x, p.y, p.z})
        if (!(v >= -MAX_COORDINATE && v <= MAX_COORDINATE))
            node.Fail("every coordinate must be from -" + std::to_string(static_cast<int>(MAX_COORDINATE)) + " to " +
                      std::to_string(static_cast<int>(MAX_COORDINATE)) + " metres");
    return p;
}

// Fills a config whose fields start at the defaults of SceneConfig. Reads that take a second
// argument pass that default as the fallback for an absent member, and the range checks then apply
// to the result.
SceneConfig ReadSceneConfig(const nlohmann::json& doc, const std::string& fileName) {
    JsonNode root(doc, fileName);
    // The accepted members are listed at each level of the document, so a new setting has to be
    // added to its list as well as read.
    root.AllowOnly({"seatViews", "interstitialCooldown", "client", "rewards", "points", "gate", "music"});
    SceneConfig c;
    c.seatViews = root["seatViews"].Int();
    if (c.seatViews < 3 || c.seatViews > 12) root["seatViews"].Fail("must be from 3 to 12");
    c.interstitialCooldown = root.Int("interstitialCooldown", c.interstitialCooldown);
    if (c.interstitialCooldown < 1) root["interstitialCooldown"].Fail("must be at least 1 second");
    JsonNode client = root["client"];
    client.AllowOnly({"moveSpeed", "rotateSpeed"});
    c.clientMoveSpeed = client.Float("moveSpeed", c.clientMoveSpeed);
    c.clientRotateSpeed = client.Float("rotateSpeed", c.clientRotateSpeed);
    if (!(c.clientMoveSpeed >= MIN_MOVE_SPEED && c.clientMoveSpeed <= MAX_MOVE_SPEED))
        client["moveSpeed"].Fail("must be from 0.1 to 50 metres a second");
    if (!(c.clientRotateSpeed >= MIN_ROTATE_SPEED && c.clientRotateSpeed <= MAX_ROTATE_SPEED))
        client["rotateSpeed"].Fail("must be from 10 to 100000 degrees a second");
    JsonNode rewards = root["rewards"];
    rewards.AllowOnly({"survivorSaved", "survivorKilled", "infectedPassed", "infectedKilled", "watchAd"});
    // Penalties are written as positive amounts too: 10 for "survivorKilled" is a penalty of 10,
    // and -10 is refused.
    auto amount = [&](const char* key, int& out) {
        out = rewards[key].Int();
        if (out < 0 || out > 1000000) rewards[key].Fail("must be from 0 to 1000000");
    };
    amount("survivorSaved", c.survivorSavedReward);
    amount("survivorKilled", c.survivorKilledPenalty);
    amount("infectedPassed", c.infectedPassedPenalty);
    amount("infectedKilled", c.infectedKilledReward);
    amount("watchAd", c.watchAdReward);
    JsonNode points = root["points"];
    points.AllowOnly({"spawn", "walking", "waiting", "checkpoint", "kill", "exit"});
    // Keeps the points in file order and holds each to the same limits as a single point. The test
    // for an empty route comes after the loop, so it catches a list without items.
    auto route = [&](const char* key, std::vector<engine::Vector3>& out) {
        for (const JsonNode& p : points[key].Items()) out.push_back(ScenePoint(p));
        if (out.empty()) points[key].Fail("a route needs at least one point");
    };
    c.spawnPoint = ScenePoint(points["spawn"]);
    route("walking", c.walkingPoints);
    c.waitingPoint = ScenePoint(points["waiting"]);
    c.checkPoint = ScenePoint(points["checkpoint"]);
    route("kill", c.killPoints);
    route("exit", c.exitPoints);
    c.gatePosition = ScenePoint(root["gate"]);
    // Music is optional: without this member musicClip stays empty, and LoadGameContent then looks
    // for no sound.
    if (root.Has("music")) {
        JsonNode music = root["music"];
        music.AllowOnly({"clip", "delay", "fade", "volume"});
        c.musicClip = music["clip"].String();
        c.musicDelay = music.Float("delay", c.musicDelay);
        c.musicFade = music.Float("fade", c.musicFade);
        c.musicVolume = music.Float("volume", c.musicVolume);
        if (!(c.musicVolume >= 0 && c.musicVolume <= 1)) music["volume"].Fail("must be from 0 to 1");
    }
    return c;
}

// Checks the catalogue from both sides: the loop refuses unknown and repeated kinds, and the pass
// after it refuses a missing one. The result therefore has one entry for each kind except none, in
// file order. The textures must already be loaded, because entries are resolved to them here.
HealthConfig ReadHealthConfig(const nlohmann::json& doc, const std::string& fileName,
                              const std::map<std::string, std::shared_ptr<engine::Texture2D>>& textures) {
    JsonNode root(doc, fileName);
    root.AllowOnly({"infectChance", "symptoms"});
    HealthConfig config;
    config.infectChance = root["infectChance"].Float();
    if (!(config.infectChance >= 0 && config.infectChance <= MAX_INFECT_CHANCE))
        root["infectChance"].Fail("must be from 0 to 0.9 (some clients must be healthy to fill the seats)");
    // Indexed by the numeric value of the symptom, so SYMPTOM_KIND_COUNT must stay above the
    // largest one when a kind is added.
    bool seen[SYMPTOM_KIND_COUNT] = {};
    auto texture = [&](const JsonNode& item, const char* field) -> std::shared_ptr<engine::Texture2D> {
        // Null means that the field was left out. A name that is given but unknown fails instead,
        // so a misspelt texture cannot pass for an absent one.
        if (!item.Has(field)) return nullptr;
        std::string name = item[field].String();
        auto it = textures.find(name);
        if (it == textures.end()) item[field].Fail("no texture recipe named \"" + name + "\" in textures.json");
        return it->second;
    };
    for (const JsonNode& item : root["symptoms"].Items()) {
        item.AllowOnly({"symptom", "name", "locKey", "canUse", "isSafe", "decal", "eye", "nose", "mouth", "skinColor"});
        SymptomConfig s;
        std::string kind = item["symptom"].String();
        if (!TryParseSymptom(kind, s.symptom)) item["symptom"].Fail("unknown symptom kind \"" + kind + "\"");
        if (s.symptom == Symptom::none) item["symptom"].Fail("\"none\" is not a symptom kind of the catalogue");
        int index = static_cast<int>(s.symptom);
        // Without this test a repeated kind would go unnoticed, since the final pass only asks
        // whether each kind was seen at all.
        if (seen[index]) item["symptom"].Fail("second entry for \"" + kind + "\"");
        seen[index] = true;
        s.name = item["name"].String();
        s.locKey = item.String("locKey", "");
        s.canUse = item.Bool("canUse", true);
        s.isSafe = item.Bool("isSafe", false);
        s.decal = texture(item, "decal");
        s.eye = texture(item, "eye");
        s.nose = texture(item, "nose");
        s.mouth = texture(item, "mouth");
        if (item.Has("skinColor")) s.skinColor = item["skinColor"].ColorValue();
        // A kind that exists only as a painted mark has to be added to this list, or an entry
        // without a decal would be accepted for it.
        bool needsDecal = s.symptom == Symptom::fluorodermis || s.symptom == Symptom::hemotoxinZ ||
                          s.symptom == Symptom::smokerLungs || s.symptom == Symptom::infectedLungs;
        if (needsDecal && !s.decal) item.Fail("\"" + kind + "\" needs a decal (it is shown only as a painted mark)");
        config.symptoms.push_back(std::move(s));
    }
    // Starts at 1 to pass over none, which the loop above refuses. Only the first missing kind is
    // reported, and the position is the whole list, as there is no entry to point at.
    for (int i = 1; i < SYMPTOM_KIND_COUNT; ++i)
        if (!seen[i])
            throw ContentError(fileName, "/symptoms",
                               std::string("no entry for \"") + SymptomName(static_cast<Symptom>(i)) + "\"");
    return config;
}

} // namespace

SceneConfig LoadSceneConfig(const std::filesystem::path& file) {
    return ReadSceneConfig(engine::LoadJsonFile(file), file.string());
}

SceneConfig ParseSceneConfig(const std::string& text, const std::string& fileName) {
    return ReadSceneConfig(engine::ParseJson(text, fileName), fileName);
}

std::string Loc(const GameContent& c, const std::string& key) {
    // A linear scan in which the first term with the key wins. The text is returned as a copy, so
    // it does not depend on the content living on.
    for (const auto& t : c.terms)
        if (t.key == key) return t.en;
    return key;
}

std::filesystem::path DefaultContentFolder() {
    // A variable that is set but empty counts as unset; taken literally, it would make every
    // content path relative to the working directory.
    if (const char* env = std::getenv("TOLLVANE_CONTENT"); env && *env) return env;
    return std::filesystem::path(TOLLVANE_SOURCE_DIR) / "content";
}

HealthConfig LoadHealthConfig(const std::filesystem::path& file,
                              const std::map<std::string, std::shared_ptr<engine::Texture2D>>& textures) {
    return ReadHealthConfig(engine::LoadJsonFile(file), file.string(), textures);
}

HealthConfig ParseHealthConfig(const std::string& text, const std::string& fileName,
                               const std::map<std::string, std::shared_ptr<engine::Texture2D>>& textures) {
    return ReadHealthConfig(engine::ParseJson(text, fileName), fileName, textures);
}

GameContent LoadGameContent(const std::filesystem::path& folder) {
    GameContent content;
    content.folder = folder;
    // The textures are drawn at once, because the next stages take the finished map. If two
    // recipes had the same name, the later texture would replace the earlier one.
    for (const auto& recipe : engine::LoadTextureRecipes((folder / "textures.json").string()))
        content.textures[recipe.name] = engine::DrawProceduralTexture(recipe);
    content.look = LoadLookConfig(folder / "environment.json", content.textures);
    // Each surface name gets one material, built with the texture its recipe names, so this has to
    // follow both the textures and the look.
    for (const auto& [name, recipe] : content.look.surfaces)
        content.surfaces[name] = MakeSurfaceMaterial(name, recipe, content.Texture(recipe.texture));
    content.health = LoadHealthConfig(folder / "health.json", content.textures);
    content.upgrades = LoadUpgradeCatalog(folder / "upgrades.json");
    content.terms = LocalizationManager::LoadTerms(folder / "localization.json");
    // The names are registered now although the samples are made later, which is enough for the
    // music check below.
    for (const auto& recipe : engine::LoadSoundRecipes((folder / "sounds.json").string()))
        content.sounds[recipe.name] = engine::SynthesizeSoundLater(recipe);
    content.scene = LoadSceneConfig(folder / "scene.json");
    // This check sits here and not in ReadSceneConfig because that function does not see the
    // sounds; ParseSceneConfig therefore accepts a clip name that no sound has.
    if (!content.scene.musicClip.empty() && !content.HasSound(content.scene.musicClip))
        throw ContentError((folder / "scene.json").string(), "/music/clip",
                           "no sound named \"" + content.scene.musicClip + "\" in sounds.json");
    // The shaders' sources: each its fragment file, with its own vertex file or the standard one.
    const std::filesystem::path shaders = folder / "shaders";
    // Finds an absent source at load time, before a renderer needs it. For "Skin" the loop
    // requires Skin.frag and then accepts either Skin.vert or Standard.vert.
    for (const std::string& name : GAME_SHADERS) {
        // With an error code is_regular_file returns false on a file-system error instead of
        // throwing its own exception, so such a fault is also reported as a ContentError.
        std::error_code ec;
        const std::filesystem::path fragment = shaders / (name + ".frag");
        if (!std::filesystem::is_regular_file(fragment, ec))
            throw ContentError(fragment.string(), "", "file not found (a shader the game draws with)");
        if (!std::filesystem::is_regular_file(shaders / (name + ".vert"), ec) &&
            !std::filesystem::is_regular_file(shaders / "Standard.vert", ec))
            throw ContentError((shaders / "Standard.vert").string(), "",
                               "file not found (the vertex stage of \"" + name + "\", which has none of its own)");
    }
    // Icons and symptom names must resolve.
    for (size_t i = 0; i < content.upgrades.size(); ++i) {
        // The entries are pointers, so the icon can be set through this const reference. An
        // upgrade without an icon name is left alone, and the index gives the position in the
        // message: the third upgrade is reported at /upgrades/2/icon.
        const auto& u = content.upgrades[i];
        if (!u->iconName.empty()) u->icon = content.Texture(u->iconName);
        if (!u->iconName.empty() && !u->icon)
            throw ContentError((folder / "upgrades.json").string(), "/upgrades/" + std::to_string(i) + "/icon",
                               "no texture recipe named \"" + u->iconName + "\" in textures.json");
    }
    return content;
}
