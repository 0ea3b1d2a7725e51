/*
 * Turns the look's JSON into a LookConfig and puts that look in force on the render settings and
 * the sun. Both loaders hand their parsed document to ReadLook, which starts from the struct's
 * defaults, overwrites what the document sets and stops at the first bad value. After that,
 * ApplyLook fills the current RenderSettings, builds the sky material and sets up the light,
 * taking its first position through ApplySun. ApplySun gets its values from SunAt and can be
 * called again with a later time to move the sun. MakeSurfaceMaterial works separately, from one
 * recipe and an already resolved texture.
 */
#include "game/app/LookConfig.h"

#include "engine/content/Json.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"

using engine::Color;
using engine::ContentError;
using engine::JsonNode;

namespace {

float Ranged(const JsonNode& node, const char* key, float fallback, float lo, float hi) {
    const float v = node.Float(key, fallback);
    // Written as a negated "inside" test so that NaN fails too: it compares false with both
    // bounds, and a plain v < lo || v > hi would let it through. Both bounds are allowed values.
    if (!(v >= lo && v <= hi))
        node[key].Fail("must be from " + std::to_string(lo) + " to " + std::to_string(hi));
    return v;
}

Color ColorOr(const JsonNode& node, const char* key, Color fallback) {
    return node.Has(key) ? node[key].ColorValue() : fallback;
}

LookConfig ReadLook(const nlohmann::json& doc, const std::string& fileName,
                    const std::map<std::string, std::shared_ptr<engine::Texture2D>>& textures) {
    JsonNode root(doc, fileName);
    // A new field has to be added to the list of its block as well as read below.
    root.AllowOnly({"sun", "timeOfDay", "ambient", "sky", "fog", "exposure", "renderScale", "surfaces"});
    // The reads below pass the current member as the fallback, so a key left out keeps the default
    // from the struct.
    LookConfig c;
    // An empty name passes and means no texture. An unknown one fails here, at load, where the
    // field can still be named.
    auto textureName = [&](const JsonNode& node, const char* key) {
        std::string name = node.String(key, "");
        if (!name.empty() && !textures.count(name))
            node[key].Fail("no texture recipe named \"" + name + "\" in textures.json");
        return name;
    };
    if (root.Has("sun")) {
        JsonNode sun = root["sun"];
        sun.AllowOnly({"color", "intensity", "pitch", "yaw", "shadowStrength", "shadowCenter", "shadowRadius",
                       "shadowResolution"});
        c.sunColor = ColorOr(sun, "color", c.sunColor);
        c.sunIntensity = Ranged(sun, "intensity", c.sunIntensity, 0, 20);
        c.sunPitch = Ranged(sun, "pitch", c.sunPitch, 1, 90);
        c.sunYaw = Ranged(sun, "yaw", c.sunYaw, -360, 360);
        c.shadowStrength = Ranged(sun, "shadowStrength", c.shadowStrength, 0, 1);
        if (sun.Has("shadowCenter")) c.shadowCenter = sun["shadowCenter"].Vector3Value();
        c.shadowRadius = Ranged(sun, "shadowRadius", c.shadowRadius, 0.5f, 500);
        // Ranged works on floats, so this integer gets its own bounds check.
        c.shadowResolution = sun.Int("shadowResolution", c.shadowResolution);
        if (c.shadowResolution < 64 || c.shadowResolution > 4096)
            sun["shadowResolution"].Fail("must be from 64 to 4096");
    }
    if (root.Has("timeOfDay")) {
        JsonNode day = root["timeOfDay"];
        day.AllowOnly({"morning", "afternoon"});
        // Copied after the "sun" block has been read, so this must stay below it. With a sun
        // intensity of 3, a morning of {"pitch": 20} gets intensity 3 and pitch 20.
        const SunKey base{c.sunColor, c.sunIntensity, c.sunPitch, c.sunYaw};
        auto key = [&](const char* name) {
            JsonNode k = day[name]; // both are needed: a day with one end is a content slip
            k.AllowOnly({"color", "intensity", "pitch", "yaw"});
            SunKey out;
            out.color = ColorOr(k, "color", base.color);
            out.intensity = Ranged(k, "intensity", base.intensity, 0, 20);
            out.pitch = Ranged(k, "pitch", base.pitch, 1, 90);
            out.yaw = Ranged(k, "yaw", base.yaw, -360, 360);
            return out;
        };
        c.morning = key("morning");
        c.afternoon = key("afternoon");
        c.dayCycle = true;
    }
    if (root.Has("ambient")) {
        JsonNode a = root["ambient"];
        a.AllowOnly({"sky", "ground"});
        c.ambientSky = ColorOr(a, "sky", c.ambientSky);
        c.ambientGround = ColorOr(a, "ground", c.ambientGround);
    }
    if (root.Has("sky")) {
        JsonNode sky = root["sky"];
        sky.AllowOnly({"color", "clouds", "cloudColor", "cloudCover", "cloudScale", "sunSize"});
        c.skyColor = ColorOr(sky, "color", c.skyColor);
        c.cloudTexture = textureName(sky, "clouds");
        c.cloudColor = ColorOr(sky, "cloudColor", c.cloudColor);
        c.cloudCover = Ranged(sky, "cloudCover", c.cloudCover, 0, 1);
        c.cloudScale = Ranged(sky, "cloudScale", c.cloudScale, 0.01f, 100);
        c.sunSize = Ranged(sky, "sunSize", c.sunSize, 0, 10);
    }
    if (root.Has("fog")) {
        JsonNode fog = root["fog"];
        fog.AllowOnly({"color", "density", "start"});
        c.fogColor = ColorOr(fog, "color", c.fogColor);
        c.fogDensity = Ranged(fog, "density", c.fogDensity, 0, 10);
        c.fogStart = Ranged(fog, "start", c.fogStart, 0, 10000);
    }
    c.exposure = Ranged(root, "exposure", c.exposure, 0.05f, 20);
    c.renderScale = Ranged(root, "renderScale", c.renderScale, LookConfig::MIN_RENDER_SCALE, 1);
    if (root.Has("surfaces")) {
        for (const JsonNode& item : root["surfaces"].Items()) {
            item.AllowOnly({"name", "texture", "color", "tiling", "world", "bump", "cutoff", "shine"});
            std::string name = item["name"].String();
            if (name.empty()) item["name"].Fail("empty name");
            // The surfaces come as a list, so names can repeat. The emplace below would silently
            // keep the first recipe and drop the second.
            if (c.surfaces.count(name)) item["name"].Fail("duplicate surface name \"" + name + "\"");
            SurfaceRecipe s;
            s.texture = textureName(item, "texture");
            s.color = ColorOr(item, "color", s.color);
            if (item.Has("tiling")) {
                JsonNode t = item["tiling"];
                // The count is checked before At(1) is read.
                if (t.Size() != 2) t.Fail("needs two numbers [x, y]");
                s.tiling = {t.At(0).Float(), t.At(1).Float()};
                // Negated for the same reason as in Ranged: NaN is refused along with zero and
                // negative numbers, so [2, 0] fails.
                if (!(s.tiling.x > 0 && s.tiling.y > 0 && s.tiling.x < 10000 && s.tiling.y < 10000))
                    t.Fail("both numbers must be above 0 (and below 10000)");
            }
            s.world = item.Bool("world", false);
            s.bump = Ranged(item, "bump", 0, 0, 1);
            s.cutoff = Ranged(item, "cutoff", 0, 0, 1);
            s.shine = Ranged(item, "shine", 0, 0, 512);
            c.surfaces.emplace(std::move(name), s);
        }
    }
    return c;
}

} // namespace

LookConfig LoadLookConfig(const std::filesystem::path& file,
                          const std::map<std::string, std::shared_ptr<engine::Texture2D>>& textures) {
    return ReadLook(engine::LoadJsonFile(file), file.string(), textures);
}

LookConfig ParseLookConfig(const std::string& text, const std::string& fileName,
                           const std::map<std::string, std::shared_ptr<engine::Texture2D>>& textures) {
    return ReadLook(engine::ParseJson(text, fileName), fileName, textures);
}

engine::MaterialPtr MakeSurfaceMaterial(const std::string& name, const SurfaceRecipe& s,
                                        const std::shared_ptr<engine::Texture2D>& texture) {
    // A cutoff of 0.5 gives a "Cutout" material with _Cutoff 0.5; a cutoff of 0 gives "Surface"
    // and leaves _Cutoff unset.
    auto m = engine::Material::Create(name, s.cutoff > 0 ? "Cutout" : "Surface");
    m->SetMainColor(s.color);
    if (texture) m->SetMainTexture(texture);
    m->SetVector("_Tiling", {s.tiling.x, s.tiling.y, 0, 0});
    m->SetFloat("_WorldMapping", s.world ? 1.0f : 0.0f);
    // Zero means the effect is not asked for, so the material keeps the value it was created with.
    if (s.bump > 0) m->SetFloat("_Bump", s.bump);
    if (s.cutoff > 0) m->SetFloat("_Cutoff", s.cutoff);
    if (s.shine > 0) m->SetFloat("_Shine", s.shine);
    return m;
}

void ApplyLook(const LookConfig& look, const std::shared_ptr<engine::Texture2D>& clouds, engine::Light* sun) {
    engine::RenderSettings& rs = engine::RenderSettings::Current();
    rs.ambientSky = look.ambientSky;
    rs.ambientGround = look.ambientGround;
    rs.fogColor = look.fogColor;
    rs.fogDensity = look.fogDensity;
    rs.fogStart = look.fogStart;
    rs.exposure = look.exposure;
    rs.renderScale = look.renderScale;
    auto sky = engine::Material::Create("Sky", "Sky");
    sky->SetColor("_SkyColor", look.skyColor);
    // The horizon takes the fog colour, so distant fogged things and the edge of the sky meet in
    // one colour.
    sky->SetColor("_HorizonColor", look.fogColor);
    sky->SetColor("_CloudColor", look.cloudColor);
    if (clouds) sky->SetTexture("_CloudMap", clouds);
    // Without a cloud picture the cover is forced to 0, even if the look asks for 0.6.
    sky->SetFloat("_CloudCover", clouds ? look.cloudCover : 0.0f);
    sky->SetFloat("_CloudScale", look.cloudScale);
    sky->SetFloat("_SunSize", look.sunSize);
    rs.skyMaterial = sky;
    // Without a light, the settings and the sky above still take effect.
    if (!sun) return;
    ApplySun(look, 0, sun);
    // Zero strength turns shadows off altogether instead of keeping soft ones that darken nothing.
    sun->shadows = look.shadowStrength > 0 ? engine::LightShadows::Soft : engine::LightShadows::None;
    sun->shadowStrength = look.shadowStrength;
    sun->shadowCenter = look.shadowCenter;
    sun->shadowRadius = look.shadowRadius;
    sun->shadowResolution = look.shadowResolution;
}

SunKey SunAt(const LookConfig& look, float dayTime) {
    // Without a day cycle, morning and afternoon still hold the struct's defaults, not the "sun"
    // block, so they must not be blended.
    if (!look.dayCycle) return {look.sunColor, look.sunIntensity, look.sunPitch, look.sunYaw};
    const float t = engine::Mathf::Clamp01(dayTime);
    const SunKey& a = look.morning;
    const SunKey& b = look.afternoon;
    // From pitch 20 to pitch 60, a dayTime of 0.25 gives 30. Yaw is blended as a plain number, not
    // the short way round: 170 to -170 swings through 0, while 170 to 190 turns just 20 degrees.
    return {engine::Color::Lerp(a.color, b.color, t), engine::Mathf::Lerp(a.intensity, b.intensity, t),
            engine::Mathf::Lerp(a.pitch, b.pitch, t), engine::Mathf::Lerp(a.yaw, b.yaw, t)};
}

// Leaves the shadow settings alone; those come from ApplyLook.
void ApplySun(const LookConfig& look, float dayTime, engine::Light* sun) {
    if (!sun) return;
    const SunKey k = SunAt(look, dayTime);
    sun->color = k.color;
    sun->intensity = k.intensity;
    sun->transform()->SetEulerAngles({k.pitch, k.yaw, 0});
}
