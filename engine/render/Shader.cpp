/*
 * Holds the process-wide table of shaders and the global shader parameters, one map per value
 * type. The setters go through Put, which also raises the revision that backends compare. The
 * getters look up without inserting, so reading an unset name leaves the maps and the revision
 * unchanged.
 */
#include "engine/render/Shader.h"

#include <map>

#include "engine/core/StaticRegistry.h"

namespace engine {

namespace {
// std::less<> lets a string_view be looked up without building a std::string.
struct Globals {
    std::map<std::string, float, std::less<>> floats;
    std::map<std::string, Vector4, std::less<>> vectors;
    std::map<std::string, Color, std::less<>> colors;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures;
    std::map<std::string, std::shared_ptr<Shader>, std::less<>> shaders;
    uint64_t revision = 0;
};
Globals& G() {
    static Globals* g = new Globals; // outlives textures released during static destruction
    return *g;
}
// Raises the revision instead of zeroing it, so a backend that remembers an old number still sees
// a change.
StaticReset gGlobalsReset([] {
    Globals& g = G();
    g.floats.clear();
    g.vectors.clear();
    g.colors.clear();
    g.textures.clear();
    g.shaders.clear();
    ++g.revision;
});

// Counts a write even when the value is the same as before.
template <class M, class V> void Put(M& map, std::string_view key, V&& value) {
    auto it = map.find(key);
    if (it != map.end())
        it->second = std::forward<V>(value);
    else
        map.emplace(std::string(key), std::forward<V>(value));
    ++G().revision;
}
template <class M> auto Read(const M& map, std::string_view key) -> typename M::mapped_type {
    auto it = map.find(key);
    return it != map.end() ? it->second : typename M::mapped_type{};
}
} // namespace

// Repeated calls share one object, since the table keeps it alive until a reset; after that the
// name gets a new one.
std::shared_ptr<Shader> Shader::Find(std::string_view shaderName) {
    auto& shaders = G().shaders;
    auto it = shaders.find(shaderName);
    if (it != shaders.end()) return it->second;
    auto s = std::make_shared<Shader>(std::string(shaderName));
    shaders.emplace(std::string(shaderName), s);
    return s;
}

void Shader::SetGlobalFloat(std::string_view p, float v) {
    Put(G().floats, p, v);
}
void Shader::SetGlobalVector(std::string_view p, Vector4 v) {
    Put(G().vectors, p, v);
}
void Shader::SetGlobalColor(std::string_view p, Color v) {
    Put(G().colors, p, v);
}
void Shader::SetGlobalTexture(std::string_view p, std::shared_ptr<Texture> v) {
    Put(G().textures, p, std::move(v));
}
float Shader::GetGlobalFloat(std::string_view p) {
    return Read(G().floats, p);
}
Vector4 Shader::GetGlobalVector(std::string_view p) {
    return Read(G().vectors, p);
}
// Names the clear colour itself rather than using Read, so the result does not hang on Color's
// default constructor.
Color Shader::GetGlobalColor(std::string_view p) {
    auto it = G().colors.find(p);
    return it != G().colors.end() ? it->second : Color::Clear();
}
std::shared_ptr<Texture> Shader::GetGlobalTexture(std::string_view p) {
    return Read(G().textures, p);
}
bool Shader::HasGlobal(std::string_view p) {
    const Globals& g = G();
    return g.floats.count(p) || g.vectors.count(p) || g.colors.count(p) || g.textures.count(p);
}
uint64_t Shader::GlobalsRevision() {
    return G().revision;
}

} // namespace engine
