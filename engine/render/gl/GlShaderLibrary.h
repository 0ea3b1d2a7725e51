#pragma once
// Internal to engine/render/gl: GLSL ES 3.00 programs by material shader name, read from the shader
// folder (content/shaders). A shader "Name" is Name.frag with Name.vert, or Standard.vert when it has
// no vertex file of its own. Sources may `#include "File.glsl"` from the same folder and state their
// render state in comment lines the loader reads:
//   // @blend opaque|alpha|additive|glow  // @queue 3000    // @cull back|front|off
//   // @depth-test on|off               // @depth-write on|off      // @offset on
//   // @two-sided-near CENTRE RADIUS    (global parameters: a sphere's centre xyz and radius)
// Two-sided near a sphere: back faces are drawn only for renderers whose bounds the sphere touches
// (none while the radius is 0), for surfaces that open up inside it; elsewhere they are culled.
// An unknown or broken shader draws as "Lit", with one warning per name. "Lit" and "UI" have
// built-in fallbacks, so a missing folder still draws something (with an error).
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/gl/GlCommon.h"

namespace engine::gl {

// Glow: premultiplied colour added over what is there, which alpha dims (src + dst × (1 − a)).
enum class Blend { Opaque, Alpha, Additive, Glow };
enum class Cull { Back, Front, Off };

struct RenderState {
    Blend blend = Blend::Opaque;
    Cull cull = Cull::Back;
    bool depthTest = true;
    bool depthWrite = true;
    bool polygonOffset = false;
    int queue = -1; // -1: the material's own render queue
    // Global parameter names of the sphere near which back faces are drawn too; empty: no sphere.
    std::string twoSidedCenter, twoSidedRadius;
};

// A uniform a material or a global parameter feeds (every uniform not starting with "u_"). Unset,
// "_BaseColor" reads white, "_Opacity" 1, "_Tiling" (1, 1, 0, 0); the rest 0.
struct ParamUniform {
    std::string name;
    GLint location;
    GLenum type;
    int unit;          // texture unit for samplers
    bool mainTexture;  // "_BaseMap": a renderer's decal layer stands in for it
    float fallback[4]; // value when neither the material nor a global sets it
};

struct Program {
    std::string name;
    GLuint id = 0;
    RenderState state;
    std::vector<ParamUniform> params;
    // Uniforms the renderer sets itself; -1 when the program does not use them.
    GLint model = -1, viewProj = -1, normalMatrix = -1, cameraPos = -1;
    GLint lightDir = -1, lightColor = -1, ambient = -1, transparent = -1, time = -1;
    GLint viewport = -1, outlineWidth = -1, outlineColor = -1, boundsCenter = -1;
    GLint screenSize = -1, texture = -1;
    GLint ambientSky = -1, ambientGround = -1, fog = -1, fogStart = -1, exposure = -1;
    GLint shadowMap = -1, shadowMatrix = -1, shadowParams = -1, invViewProj = -1;
    // The camera pass whose view, light and fog this program's uniforms hold (the renderer sets
    // them once per program and pass).
    uint64_t passStamp = 0;
};

// The texture unit the sun's shadow map is bound to for every program (u_ShadowMap).
inline constexpr int SHADOW_UNIT = 15;

class ShaderLibrary {
public:
    explicit ShaderLibrary(std::string folder);
    ~ShaderLibrary();
    ShaderLibrary(const ShaderLibrary&) = delete;
    ShaderLibrary& operator=(const ShaderLibrary&) = delete;

    const std::string& Folder() const { return folder; }
    // The program for a material's shader name; "Lit" for unknown names. Null only when not even
    // the built-in "Lit" compiles (no usable GL).
    Program* Get(std::string_view name);
    // A program that must exist by that name (no substitution); null when it cannot be built.
    Program* Find(std::string_view name);
    // Programs built from files (not the built-in fallbacks) so far.
    int LoadedFromFiles() const { return fromFiles; }
    // Builds `name` from its files, with no fallback; false with `error` ("<file>: <problem>", one
    // line) when a source is missing or the program does not compile or link.
    bool Check(const std::string& name, std::string& error);

private:
    Program* Build(const std::string& name, bool warnMissing);
    std::unique_ptr<Program> Compile(const std::string& name, const std::string& vertex,
                                     const std::string& fragment, std::string& error);
    bool ReadSource(const std::string& file, std::string& out, std::string& error, int depth = 0);

    std::string folder;
    std::map<std::string, std::unique_ptr<Program>, std::less<>> programs;
    // Names that could not be built, each mapped to what is drawn instead.
    std::map<std::string, Program*, std::less<>> substitutes;
    int fromFiles = 0;
};

} // namespace engine::gl
