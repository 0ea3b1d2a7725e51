#pragma once
// Shaders by name, and the global shader parameters every material can read (the see-through view
// reads "_ScanCenter" and "_ScanRadius"). Globals are class-wide and reset between tests.
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/Math.h"
#include "engine/render/Texture.h"

namespace engine {

class Shader {
public:
    explicit Shader(std::string name) : name(std::move(name)) {}
    const std::string& Name() const { return name; }

    // The shader of that name, made on first request (content decides what it draws). Never null.
    static std::shared_ptr<Shader> Find(std::string_view name);

    static void SetGlobalFloat(std::string_view property, float value);
    static void SetGlobalVector(std::string_view property, Vector4 value);
    static void SetGlobalColor(std::string_view property, Color value);
    static void SetGlobalTexture(std::string_view property, std::shared_ptr<Texture> value);
    // An unset global reads as 0, a zero vector, transparent black or null.
    static float GetGlobalFloat(std::string_view property);
    static Vector4 GetGlobalVector(std::string_view property);
    static Color GetGlobalColor(std::string_view property);
    static std::shared_ptr<Texture> GetGlobalTexture(std::string_view property);
    static bool HasGlobal(std::string_view property);
    // +1 on every global write, so backends upload only what changed.
    static uint64_t GlobalsRevision();

private:
    std::string name;
};

} // namespace engine
