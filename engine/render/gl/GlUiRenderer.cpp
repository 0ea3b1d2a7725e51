/*
 * Rebuilds the interface draw list every frame and turns it into GL calls: one shared state
 * without depth or culling, one upload of all vertices, then one draw for each non-empty batch in
 * list order. The constructor ties the vertex buffer to its attribute layout once, so Draw only
 * binds the vertex array again. SetClip skips scissor calls that would change nothing, which holds
 * only while its cached state matches GL.
 */
#include "engine/render/gl/GlUiRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/gl/GlResources.h"
#include "engine/render/gl/GlShaderLibrary.h"

namespace engine::gl {

namespace {
// x, y, u, v, r, g, b, a
static_assert(sizeof(UiVertex) == 8 * sizeof(float), "the vertex layout below is UiVertex's");
} // namespace

UiRenderer::UiRenderer(ShaderLibrary& s, Resources& r, std::string fontFolder)
    : shaders(s), resources(r), list(std::move(fontFolder)) {
    // Needs a current GL context. Each glVertexAttribPointer records the buffer bound at that
    // moment, so vbo must be bound before them. It has no storage until the first Draw.
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const GLsizei stride = sizeof(UiVertex);
    glEnableVertexAttribArray(ATTRIB_POSITION);
    glVertexAttribPointer(ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(ATTRIB_UV);
    // The position takes 2 floats, so u and v start at byte 8 and the colour at byte 16 of a
    // 32-byte vertex.
    glVertexAttribPointer(ATTRIB_UV, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(ATTRIB_COLOR);
    glVertexAttribPointer(ATTRIB_COLOR, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(4 * sizeof(float)));
    glBindVertexArray(0);
}

UiRenderer::~UiRenderer() {
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
}

void UiRenderer::Draw(World& world, int width, int height) {
    list.Build(world);
    const std::vector<UiBatch>& batches = list.Batches();
    if (batches.empty()) return;
    Program* program = shaders.Get("UI");
    if (!program) return;
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_BLEND);
    // Alpha uses a source factor of one so that coverage adds up in the target: 0.5 drawn over 0.5
    // gives 0.75, where GL_SRC_ALPHA would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_SCISSOR_TEST);
    scissorOn = false;
    glUseProgram(program->id);
    if (program->screenSize >= 0)
        glUniform2f(program->screenSize, static_cast<float>(width), static_cast<float>(height));

    const std::vector<UiVertex>& vertices = list.Vertices();
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const size_t bytes = vertices.size() * sizeof(UiVertex);
    // Grows to at least double and never shrinks: with 10000 bytes held, a need of 12000 allocates
    // 20000 and a need of 50000 allocates 50000.
    if (bytes > vboCapacity) {
        vboCapacity = std::max(bytes, vboCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboCapacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());
    for (const UiBatch& b : batches) {
        if (b.count == 0) continue;
        SetClip(b.clipped, b.clip);
        // Uploading a texture on the way may move the binding: bind the batch's own last.
        const GLuint texture = resources.TextureFor(b.texture);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
        ++drawCalls;
    }
    glDisable(GL_SCISSOR_TEST);
    // A depth mask left off would also keep a later glClear from clearing depth. Blending, depth
    // test and culling stay as set above, so the next pass must set its own.
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    glUseProgram(0);
}

void UiRenderer::SetClip(bool clipped, Rect clip) {
    // Without clipping the rectangle does not matter, so two unclipped batches in a row count as
    // equal whatever their clip holds.
    if (clipped == scissorOn && (!clipped || clip == scissor)) return;
    scissorOn = clipped;
    scissor = clip;
    if (!clipped) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    // Rounds outwards so that partly covered pixels stay visible: 10.4 to 20.2 becomes 10 to 21, a
    // width of 11. An inverted clip becomes size 0, which hides the batch, because glScissor
    // rejects negative sizes.
    int x0 = static_cast<int>(std::floor(clip.x)), y0 = static_cast<int>(std::floor(clip.y));
    int x1 = static_cast<int>(std::ceil(clip.XMax())), y1 = static_cast<int>(std::ceil(clip.YMax()));
    glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

} // namespace engine::gl
