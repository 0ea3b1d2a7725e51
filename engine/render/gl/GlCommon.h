#pragma once
// Internal to engine/render/gl: the GLES 3 headers and small checks shared by the GL renderer's
// files. Nothing outside the renderer includes it.
#include <GLES3/gl3.h>

#include <string>

namespace engine::gl {

// Fixed vertex attribute locations, the same in every shader (layout(location = n)).
inline constexpr GLuint ATTRIB_POSITION = 0;
inline constexpr GLuint ATTRIB_NORMAL = 1;
inline constexpr GLuint ATTRIB_UV = 2;
inline constexpr GLuint ATTRIB_COLOR = 3;

// Logs (once per distinct message) any GL error raised since the last check, naming `where`.
void CheckErrors(const char* where);
// The same, in debug builds only: glGetError makes the CPU wait for the GPU (a browser's GPU
// process, a phone's driver), milliseconds a frame, so frames check only while debugging; start-up
// and read-backs (which wait for the GPU anyway) always check.
#ifdef NDEBUG
inline void CheckFrameErrors(const char*) {}
#else
inline void CheckFrameErrors(const char* where) {
    CheckErrors(where);
}
#endif

} // namespace engine::gl
