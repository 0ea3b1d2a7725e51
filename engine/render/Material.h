#pragma once
// A material: a shader name with named colour, float, vector and texture parameters. Materials are
// shared by shared_ptr; code that changes a material per object works on a Copy(), which never
// touches the original (renderers hand out such copies through Renderer::Material()).
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Texture.h"

namespace engine {

class Material {
public:
    // The parameters the main colour and main texture accessors use.
    static constexpr std::string_view MAIN_COLOR = "_BaseColor";
    static constexpr std::string_view MAIN_TEXTURE = "_BaseMap";

    explicit Material(std::string name = "Material", std::string shaderName = "Lit");
    static std::shared_ptr<Material> Create(std::string name, std::string shaderName = "Lit");

    // A new material with the same name, shader, parameters, keywords and queue; textures are
    // shared (the pictures are not duplicated).
    std::shared_ptr<Material> Copy() const;

    std::string name;
    std::string shaderName;
    // Draw order; 2000 is opaque geometry, 3000 and above transparent.
    int renderQueue = 2000;

    void SetColor(std::string_view property, Color value);
    void SetFloat(std::string_view property, float value);
    void SetVector(std::string_view property, Vector4 value);
    void SetTexture(std::string_view property, std::shared_ptr<Texture> value);
    // A parameter that was never set reads as transparent black, 0, a zero vector or null.
    Color GetColor(std::string_view property) const;
    float GetFloat(std::string_view property) const;
    Vector4 GetVector(std::string_view property) const;
    std::shared_ptr<Texture> GetTexture(std::string_view property) const;
    bool HasColor(std::string_view property) const;
    bool HasFloat(std::string_view property) const;
    bool HasVector(std::string_view property) const;
    bool HasTexture(std::string_view property) const;
    // Any kind.
    bool HasProperty(std::string_view property) const;

    // "_BaseColor" (white until set) and "_BaseMap".
    Color MainColor() const;
    void SetMainColor(Color value) { SetColor(MAIN_COLOR, value); }
    std::shared_ptr<Texture> MainTexture() const { return GetTexture(MAIN_TEXTURE); }
    void SetMainTexture(std::shared_ptr<Texture> value) { SetTexture(MAIN_TEXTURE, std::move(value)); }

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;

    // +1 on every change, so backends upload only what changed.
    uint64_t Revision() const { return revision; }

    // Parameters in the order they were first set, for backends and debugging.
    template <class T> struct Param {
        std::string name;
        T value;
    };
    const std::vector<Param<Color>>& Colors() const { return colors; }
    const std::vector<Param<float>>& Floats() const { return floats; }
    const std::vector<Param<Vector4>>& Vectors() const { return vectors; }
    const std::vector<Param<std::shared_ptr<Texture>>>& Textures() const { return textures; }
    const std::vector<std::string>& Keywords() const { return keywords; }

private:
    std::vector<Param<Color>> colors;
    std::vector<Param<float>> floats;
    std::vector<Param<Vector4>> vectors;
    std::vector<Param<std::shared_ptr<Texture>>> textures;
    std::vector<std::string> keywords;
    uint64_t revision = 0;
};

using MaterialPtr = std::shared_ptr<Material>;

} // namespace engine
