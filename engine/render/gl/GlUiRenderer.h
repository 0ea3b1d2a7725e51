#pragma once
// Internal to engine/render/gl: draws the interface over the cameras from the frame's draw list
// (engine/ui/UiDrawList: triangles in batches of one texture and one clip, in the interface's one
// order, the one pointer hits use). Clips become the scissor; batches without a texture sample white.
#include <cstdint>
#include <string>

#include "engine/render/gl/GlCommon.h"
#include "engine/ui/UiDrawList.h"

namespace engine {
class World;
} // namespace engine

namespace engine::gl {

class Resources;
class ShaderLibrary;
struct Program;

class UiRenderer {
public:
    UiRenderer(ShaderLibrary& shaders, Resources& resources, std::string fontFolder);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Draws onto the bound framebuffer of `width` × `height` pixels.
    void Draw(World& world, int width, int height);
    uint64_t DrawCalls() const { return drawCalls; }

private:
    void SetClip(bool clipped, Rect clip);

    ShaderLibrary& shaders;
    Resources& resources;
    UiDrawList list;
    GLuint vao = 0, vbo = 0;
    size_t vboCapacity = 0;
    bool scissorOn = false;
    Rect scissor;
    uint64_t drawCalls = 0;
};

} // namespace engine::gl
