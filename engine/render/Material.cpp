/*
 * Keeps shader parameters in separate lists by value type and finds them by a linear search on the
 * name. The setters go through PutParam, which overwrites a known name in place or appends a new
 * one, and then raise revision, even when the value is the same as before. The getters go through
 * FindParam and return a fixed default when it finds nothing. The lists are independent, so one
 * name may hold both a colour and a float.
 */
#include "engine/render/Material.h"

#include <algorithm>

namespace engine {

namespace {
// The result points into the vector, so it holds only until the list next grows; the callers here
// read it at once.
template <class T>
const Material::Param<T>* FindParam(const std::vector<Material::Param<T>>& list, std::string_view key) {
    for (const auto& p : list)
        if (p.name == key) return &p;
    return nullptr;
}
template <class T, class V>
void PutParam(std::vector<Material::Param<T>>& list, std::string_view key, V&& value) {
    for (auto& p : list)
        if (p.name == key) {
            p.value = std::forward<V>(value);
            return;
        }
    list.push_back({std::string(key), std::forward<V>(value)});
}
} // namespace

Material::Material(std::string n, std::string shader) : name(std::move(n)), shaderName(std::move(shader)) {}

std::shared_ptr<Material> Material::Create(std::string n, std::string shader) {
    return std::make_shared<Material>(std::move(n), std::move(shader));
}

std::shared_ptr<Material> Material::Copy() const {
    // The lists are assigned directly, not through the setters, so the copy starts at revision 0
    // whatever the source had reached.
    auto m = std::make_shared<Material>(name, shaderName);
    m->renderQueue = renderQueue;
    m->colors = colors;
    m->floats = floats;
    m->vectors = vectors;
    m->textures = textures;
    m->keywords = keywords;
    return m;
}

void Material::SetColor(std::string_view p, Color v) {
    PutParam(colors, p, v);
    ++revision;
}
void Material::SetFloat(std::string_view p, float v) {
    PutParam(floats, p, v);
    ++revision;
}
void Material::SetVector(std::string_view p, Vector4 v) {
    PutParam(vectors, p, v);
    ++revision;
}
void Material::SetTexture(std::string_view p, std::shared_ptr<Texture> v) {
    PutParam(textures, p, std::move(v));
    ++revision;
}

Color Material::GetColor(std::string_view p) const {
    const auto* f = FindParam(colors, p);
    return f ? f->value : Color::Clear();
}
float Material::GetFloat(std::string_view p) const {
    const auto* f = FindParam(floats, p);
    return f ? f->value : 0.0f;
}
Vector4 Material::GetVector(std::string_view p) const {
    const auto* f = FindParam(vectors, p);
    return f ? f->value : Vector4{};
}
std::shared_ptr<Texture> Material::GetTexture(std::string_view p) const {
    const auto* f = FindParam(textures, p);
    // Null also comes back for a name that was set to null; HasTexture tells the two cases apart.
    return f ? f->value : nullptr;
}
bool Material::HasColor(std::string_view p) const {
    return FindParam(colors, p) != nullptr;
}
bool Material::HasFloat(std::string_view p) const {
    return FindParam(floats, p) != nullptr;
}
bool Material::HasVector(std::string_view p) const {
    return FindParam(vectors, p) != nullptr;
}
bool Material::HasTexture(std::string_view p) const {
    return FindParam(textures, p) != nullptr;
}
bool Material::HasProperty(std::string_view p) const {
    return HasColor(p) || HasFloat(p) || HasVector(p) || HasTexture(p);
}

Color Material::MainColor() const {
    // Not GetColor, whose default for a missing name is transparent black.
    const auto* f = FindParam(colors, MAIN_COLOR);
    return f ? f->value : Color::White();
}

void Material::EnableKeyword(std::string_view k) {
    // Keeps the list free of duplicates, so DisableKeyword has one entry at most to erase.
    if (IsKeywordEnabled(k)) return;
    keywords.emplace_back(k);
    ++revision;
}
void Material::DisableKeyword(std::string_view k) {
    auto it = std::find(keywords.begin(), keywords.end(), k);
    if (it == keywords.end()) return;
    keywords.erase(it);
    ++revision;
}
bool Material::IsKeywordEnabled(std::string_view k) const {
    return std::find(keywords.begin(), keywords.end(), k) != keywords.end();
}

} // namespace engine
