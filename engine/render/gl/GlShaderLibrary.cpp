/*
 * Builds GL programs from shader files by name and keeps them until the library is destroyed.
 * Build and Check read the sources with includes pasted in, then Compile links them, reads the
 * render state lines and sorts the active uniforms into built-in locations and material
 * parameters. Get falls back to "Lit" where Find gives null. Both remember failed names in
 * `substitutes`, so a missing shader does not cost file reads at each draw. A GL context must be
 * current throughout.
 */
#include "engine/render/gl/GlShaderLibrary.h"

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/Log.h"

namespace engine::gl {

namespace {

// Used only when the shader folder lacks these files: enough to see the scene and the interface.
constexpr const char* FALLBACK_VERTEX = R"(#version 300 es
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
uniform mat4 u_Model;
uniform mat4 u_ViewProj;
uniform mat3 u_NormalMatrix;
out vec3 v_Normal;
out vec2 v_UV;
void main() {
    v_Normal = normalize(u_NormalMatrix * a_Normal);
    v_UV = a_UV;
    gl_Position = u_ViewProj * (u_Model * vec4(a_Position, 1.0));
}
)";
// Diffuse light only: u_LightDir is the way the light travels, hence the minus sign, and a face
// turned away keeps just the ambient part. With u_Transparent at 0 the alpha is forced to 1; at 1
// it is the colour's own.
constexpr const char* FALLBACK_LIT = R"(#version 300 es
precision highp float;
uniform vec4 _BaseColor;
uniform sampler2D _BaseMap;
uniform vec3 u_LightDir;
uniform vec3 u_LightColor;
uniform vec3 u_Ambient;
uniform float u_Transparent;
in vec3 v_Normal;
in vec2 v_UV;
out vec4 o_Color;
void main() {
    vec4 c = _BaseColor * texture(_BaseMap, v_UV);
    float d = max(dot(normalize(v_Normal), -u_LightDir), 0.0);
    o_Color = vec4(c.rgb * (u_Ambient + u_LightColor * d), mix(1.0, c.a, u_Transparent));
}
)";
// Maps pixels to clip space with y up: on a screen 800 wide, x of 0, 400 and 800 becomes -1, 0 and
// 1. Attribute locations 0, 2 and 3 must match the interface's vertex layout.
constexpr const char* FALLBACK_UI_VERTEX = R"(#version 300 es
layout(location = 0) in vec2 a_Position;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
uniform vec2 u_ScreenSize;
out vec2 v_UV;
out vec4 v_Color;
void main() {
    v_UV = a_UV;
    v_Color = a_Color;
    gl_Position = vec4(a_Position / u_ScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";
// The "// @" lines are comments to GLSL but are read by ParseState, just as in a file. They come
// after #version, which has to be the first line.
constexpr const char* FALLBACK_UI = R"(#version 300 es
precision mediump float;
// @blend alpha
// @depth-test off
// @depth-write off
// @cull off
uniform sampler2D u_Texture;
in vec2 v_UV;
in vec4 v_Color;
out vec4 o_Color;
void main() { o_Color = v_Color * texture(u_Texture, v_UV); }
)";

// Dropping '\r' lets files with Windows line ends parse alike. A blank string gives an empty one,
// and "  ab " has a = 2 and b = 3, so two characters are kept.
std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    size_t b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Reads "// @key value" lines; unknown keys and values are warned about, naming the shader.
void ParseState(const std::string& name, const std::string& source, RenderState& state) {
    std::istringstream in(source);
    std::string line;
    while (std::getline(in, line)) {
        std::string t = Trim(line);
        // Tested on the trimmed line, so indentation is allowed, but the single space between the
        // slashes and the @ is required.
        if (t.rfind("// @", 0) != 0) continue;
        std::istringstream words(t.substr(4));
        std::string key, value;
        words >> key >> value;
        bool ok = true;
        if (key == "blend") {
            if (value == "opaque")
                state.blend = Blend::Opaque;
            else if (value == "alpha")
                state.blend = Blend::Alpha;
            else if (value == "additive")
                state.blend = Blend::Additive;
            else if (value == "glow")
                state.blend = Blend::Glow;
            else
                ok = false;
        } else if (key == "cull") {
            if (value == "back")
                state.cull = Cull::Back;
            else if (value == "front")
                state.cull = Cull::Front;
            else if (value == "off")
                state.cull = Cull::Off;
            else
                ok = false;
        } else if (key == "depth-test" || key == "depth-write" || key == "offset") {
            if (value != "on" && value != "off") ok = false;
            bool on = value == "on";
            if (key == "depth-test")
                state.depthTest = on;
            else if (key == "depth-write")
                state.depthWrite = on;
            else
                state.polygonOffset = on;
        } else if (key == "two-sided-near") {
            // Takes two words and keeps both as text. If one is missing, neither field changes.
            std::string radius;
            words >> radius;
            if (value.empty() || radius.empty()) {
                ok = false;
            } else {
                state.twoSidedCenter = value;
                state.twoSidedRadius = radius;
            }
        } else if (key == "queue") {
            // std::stoi throws when there is no leading number or it does not fit an int; the
            // queue then keeps its earlier value.
            try {
                state.queue = std::stoi(value);
            } catch (const std::exception&) {
                ok = false;
            }
        } else {
            ok = false;
        }
        if (!ok) Log::Warning("Shader '" + name + "': unknown render state line '" + t + "' ignored");
    }
}

// Returns 0 with `log` filled on failure, and leaves `log` alone on success. The caller owns the
// shader name.
GLuint CompileStage(GLenum stage, const std::string& source, std::string& log) {
    GLuint s = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // Drivers may report a log length of 0, so the buffer holds at least one zero byte. Going
        // through c_str() below cuts the text at its first zero.
        std::string msg(static_cast<size_t>(len > 1 ? len : 1), '\0');
        glGetShaderInfoLog(s, len, nullptr, msg.data());
        log = Trim(msg.c_str());
        glDeleteShader(s);
        return 0;
    }
    return s;
}

} // namespace

ShaderLibrary::ShaderLibrary(std::string f) : folder(std::move(f)) {}

// The GL programs are deleted by hand here. `substitutes` only borrows pointers to programs in
// this map, so it has nothing to free.
ShaderLibrary::~ShaderLibrary() {
    for (auto& [name, p] : programs)
        if (p && p->id) glDeleteProgram(p->id);
}

// Appends `file` to `out` with its includes pasted in place, so line numbers in compiler logs
// count the expanded text. Include paths start at the shader folder, not at the including file.
// The depth limit turns a circular include into an error: the first file is depth 0, so a chain
// may hold nine files. On failure `out` may hold part of the text.
bool ShaderLibrary::ReadSource(const std::string& file, std::string& out, std::string& error, int depth) {
    if (depth > 8) {
        error = "includes nested too deeply at '" + file + "'";
        return false;
    }
    std::ifstream in(folder + "/" + file);
    if (!in) {
        error = "cannot read '" + folder + "/" + file + "'";
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::string t = Trim(line);
        if (t.rfind("#include", 0) == 0) {
            size_t a = t.find('"'), b = t.rfind('"');
            // The second test also catches a lone quote, where both searches find the same
            // position.
            if (a == std::string::npos || b <= a) {
                error = "'" + file + "' line " + std::to_string(number) + ": #include needs a \"file\"";
                return false;
            }
            if (!ReadSource(t.substr(a + 1, b - a - 1), out, error, depth + 1)) return false;
            continue;
        }
        out += line;
        out += '\n';
    }
    return true;
}

// Makes a program without putting it in the cache; the caller stores it or deletes its GL name.
// The error starts with "vertex stage", "fragment stage" or "link", and Check relies on that
// wording to name the file at fault.
std::unique_ptr<Program> ShaderLibrary::Compile(const std::string& name, const std::string& vsrc,
                                                const std::string& fsrc, std::string& error) {
    std::string log;
    GLuint vs = CompileStage(GL_VERTEX_SHADER, vsrc, log);
    if (!vs) {
        error = "vertex stage: " + log;
        return nullptr;
    }
    GLuint fs = CompileStage(GL_FRAGMENT_SHADER, fsrc, log);
    if (!fs) {
        glDeleteShader(vs);
        error = "fragment stage: " + log;
        return nullptr;
    }
    GLuint id = glCreateProgram();
    glAttachShader(id, vs);
    glAttachShader(id, fs);
    glLinkProgram(id);
    // The shaders are still attached, so GL only marks them and frees them together with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(id, GL_INFO_LOG_LENGTH, &len);
        std::string msg(static_cast<size_t>(len > 1 ? len : 1), '\0');
        glGetProgramInfoLog(id, len, nullptr, msg.data());
        glDeleteProgram(id);
        error = "link: " + Trim(msg.c_str());
        return nullptr;
    }
    auto p = std::make_unique<Program>();
    p->name = name;
    p->id = id;
    // The fragment source comes second, so its state lines override those of the vertex source for
    // the same key.
    ParseState(name, vsrc + fsrc, p->state);
    // Programs are built when first drawn, in the middle of a pass: leave the one in use in use.
    GLint previous = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    // glUniform1i writes to the program in use, so the sampler units below can be set only once
    // this one is current.
    glUseProgram(id);
    GLint count = 0;
    glGetProgramiv(id, GL_ACTIVE_UNIFORMS, &count);
    // Next free texture unit. Samplers take units in the order GL lists them, except the shadow
    // map, which has a fixed one: _BaseMap, u_ShadowMap, u_Texture would get 0, SHADOW_UNIT and 1.
    int unit = 0;
    for (GLint i = 0; i < count; ++i) {
        char buf[128];
        GLsizei len = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(id, static_cast<GLuint>(i), sizeof buf, &len, &size, &type, buf);
        std::string uname(buf, static_cast<size_t>(len));
        // GL lists an array as "name[0]". Cutting at the bracket lets it match the tables, and the
        // bare name gives the location of its first element.
        if (size_t br = uname.find('['); br != std::string::npos) uname.resize(br);
        GLint loc = glGetUniformLocation(id, uname.c_str());
        // Members of uniform blocks are active but have no location of their own.
        if (loc < 0) continue;
        const bool sampler = type == GL_SAMPLER_2D || type == GL_SAMPLER_2D_SHADOW;
        if (uname.rfind("u_", 0) == 0) {
            // Ties a GLSL name to the Program field that receives its location. A new built-in
            // uniform needs a field and a row here, else it is warned about below and its location
            // is dropped.
            static const std::pair<const char*, GLint Program::*> builtins[] = {
                {"u_Model", &Program::model},
                {"u_ViewProj", &Program::viewProj},
                {"u_NormalMatrix", &Program::normalMatrix},
                {"u_CameraPos", &Program::cameraPos},
                {"u_LightDir", &Program::lightDir},
                {"u_LightColor", &Program::lightColor},
                {"u_Ambient", &Program::ambient},
                {"u_Transparent", &Program::transparent},
                {"u_Time", &Program::time},
                {"u_Viewport", &Program::viewport},
                {"u_OutlineWidth", &Program::outlineWidth},
                {"u_OutlineColor", &Program::outlineColor},
                {"u_BoundsCenter", &Program::boundsCenter},
                {"u_ScreenSize", &Program::screenSize},
                {"u_Texture", &Program::texture},
                {"u_AmbientSky", &Program::ambientSky},
                {"u_AmbientGround", &Program::ambientGround},
                {"u_Fog", &Program::fog},
                {"u_FogStart", &Program::fogStart},
                {"u_Exposure", &Program::exposure},
                {"u_ShadowMap", &Program::shadowMap},
                {"u_ShadowMatrix", &Program::shadowMatrix},
                {"u_ShadowParams", &Program::shadowParams},
                {"u_InvViewProj", &Program::invViewProj},
            };
            bool known = false;
            for (const auto& [bname, member] : builtins)
                if (uname == bname) {
                    (*p).*member = loc;
                    known = true;
                }
            if (!known)
                Log::Warning("Shader '" + name + "': '" + uname + "' is not a uniform the renderer sets");
            // An unknown sampler still gets its own unit, so it does not share unit 0 with another
            // texture.
            if (sampler) glUniform1i(loc, uname == "u_ShadowMap" ? SHADOW_UNIT : unit++);
            continue;
        }
        // The fallback values start at zero. The exceptions below are parameters used as factors,
        // where zero would turn the result black, invisible or untiled.
        ParamUniform u{uname, loc, type, -1, uname == "_BaseMap", {0, 0, 0, 0}};
        if (uname == "_BaseColor") u.fallback[0] = u.fallback[1] = u.fallback[2] = u.fallback[3] = 1.0f;
        if (uname == "_Opacity") u.fallback[0] = 1.0f;
        if (uname == "_Tiling") u.fallback[0] = u.fallback[1] = 1.0f;
        if (sampler) {
            u.unit = unit++;
            glUniform1i(loc, u.unit);
        }
        p->params.push_back(std::move(u));
    }
    glUseProgram(static_cast<GLuint>(previous));
    return p;
}

// Caches a success under `name` but not a failure, which the callers record. A compile error is
// logged whatever `warnMissing` says; that flag covers only sources that could not be read, and
// Get passes false because it logs its own warning.
Program* ShaderLibrary::Build(const std::string& name, bool warnMissing) {
    std::string vsrc, fsrc, error;
    bool ok = ReadSource(name + ".frag", fsrc, error);
    if (ok) {
        // Opened just to see whether the shader has its own vertex stage; most material shaders
        // can share Standard.vert.
        std::ifstream own(folder + "/" + name + ".vert");
        ok = ReadSource(own ? name + ".vert" : std::string("Standard.vert"), vsrc, error);
    }
    std::unique_ptr<Program> p;
    if (ok) {
        p = Compile(name, vsrc, fsrc, error);
        if (p)
            ++fromFiles;
        else if (name != "Lit" && name != "UI")
            Log::Error("Shader '" + name + "' does not compile: " + error);
    }
    // These two names have built-in sources, so a missing or broken file still leaves something to
    // draw with. The result is cached like one from files, but does not count in `fromFiles`.
    if (!p && (name == "Lit" || name == "UI")) {
        std::string fallbackError;
        p = name == "Lit" ? Compile(name, FALLBACK_VERTEX, FALLBACK_LIT, fallbackError)
                          : Compile(name, FALLBACK_UI_VERTEX, FALLBACK_UI, fallbackError);
        Log::Error("Shader '" + name + "': " + error + "; using the built-in one" +
                   (p ? std::string() : " (which failed too: " + fallbackError + ")"));
    } else if (!p && warnMissing && !ok) {
        Log::Warning("Shader '" + name + "': " + error);
    }
    if (!p) return nullptr;
    Program* raw = p.get();
    programs.emplace(name, std::move(p));
    return raw;
}

// Reports through `error` instead of the log and does not use the built-in sources, so a broken
// "Lit" fails here even though Get could still draw with it.
bool ShaderLibrary::Check(const std::string& name, std::string& error) {
    std::string vsrc, fsrc;
    const std::string fragment = name + ".frag";
    std::ifstream own(folder + "/" + name + ".vert");
    const std::string vertex = own ? name + ".vert" : std::string("Standard.vert");
    const auto firstLine = [](const std::string& text) { return text.substr(0, text.find('\n')); };
    if (!ReadSource(fragment, fsrc, error) || !ReadSource(vertex, vsrc, error)) {
        error = folder + ": " + error;
        return false;
    }
    std::unique_ptr<Program> p = Compile(name, vsrc, fsrc, error);
    if (!p) {
        // Only the first line of the driver's log is kept. A link error has no stage of its own
        // and is reported against the fragment file.
        const bool vertexStage = error.rfind("vertex", 0) == 0;
        error = folder + "/" + (vertexStage ? vertex : fragment) + ": does not build: " + firstLine(error);
        return false;
    }
    // Built once: a program already made from the same files stays in use.
    if (programs.count(name)) {
        // Program does not delete its GL name itself, so the duplicate is deleted here. Keeping
        // the cached one also keeps pointers from Get and Find valid.
        glDeleteProgram(p->id);
    } else {
        ++fromFiles;
        programs.emplace(name, std::move(p));
    }
    substitutes.erase(name);
    return true;
}

Program* ShaderLibrary::Find(std::string_view name) {
    auto it = programs.find(name);
    if (it != programs.end()) return it->second.get();
    // Null even when Get has recorded "Lit" for this name: Find tells its caller that the shader
    // is absent.
    if (substitutes.count(name)) return nullptr;
    Program* p = Build(std::string(name), true);
    if (!p) substitutes.emplace(std::string(name), nullptr);
    return p;
}

// For a name that failed in Find, the entry exists but is null: the build is skipped, "Lit" is
// fetched and written into the entry, and the next call returns it at once. The result is null
// only when "Lit" cannot be built either.
Program* ShaderLibrary::Get(std::string_view name) {
    auto it = programs.find(name);
    if (it != programs.end()) return it->second.get();
    auto sub = substitutes.find(name);
    if (sub != substitutes.end() && sub->second) return sub->second;
    if (sub == substitutes.end()) {
        if (Program* p = Build(std::string(name), false)) return p;
    }
    // The name test stops endless recursion when "Lit" itself fails.
    Program* lit = name == "Lit" ? nullptr : Get("Lit");
    if (sub == substitutes.end()) {
        Log::Warning("Shader '" + std::string(name) + "' not found in " + folder + "; drawing with 'Lit'");
        substitutes.emplace(std::string(name), lit);
    } else {
        sub->second = lit;
    }
    return lit;
}

// GL can hold several error flags and glGetError clears one per call, hence the loop. The message
// is the key, so 0x0502 after one place is logged once, but again after another.
void CheckErrors(const char* where) {
    static auto* seen = new std::set<std::string>;
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        std::string msg = std::string("GL error 0x") + [](GLenum v) {
            char b[16];
            std::snprintf(b, sizeof b, "%04x", static_cast<unsigned>(v));
            return std::string(b);
        }(e) + " after " + where;
        if (seen->insert(msg).second) Log::Error(msg);
    }
}

} // namespace engine::gl
