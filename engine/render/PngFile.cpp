/*
 * Writes RGBA pixels to a PNG file through stb_image_write, creating missing parent folders first.
 * The texture overload forwards to the raw one, which flips the rows into a temporary buffer and
 * reports failure by returning false with a message in error; on success error is left untouched.
 */
#include "engine/render/PngFile.h"

#include <cstring>
#include <system_error>
#include <vector>

#include "engine/render/Texture2D.h"

// Compiled into this file only (static functions), so it cannot clash with another copy.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

bool PngFile::Write(const std::filesystem::path& file, int width, int height, const uint8_t* rgba,
                    std::string& error) {
    if (width < 1 || height < 1 || !rgba) {
        error = "nothing to write to '" + file.string() + "' (" + std::to_string(width) + "x" +
                std::to_string(height) + ")";
        return false;
    }
    // A failure to create the folders does not stop here: the write is still tried, and its
    // message includes this reason if it fails too.
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> flipped(row * static_cast<size_t>(height));
    // The source starts with the bottom row and PNG with the top one: at height 3, row 0 goes to
    // row 2. Flipping a copy leaves the caller's pixels alone.
    for (int y = 0; y < height; ++y)
        std::memcpy(&flipped[static_cast<size_t>(height - 1 - y) * row], rgba + static_cast<size_t>(y) * row,
                    row);
    if (!stbi_write_png(file.string().c_str(), width, height, 4, flipped.data(), static_cast<int>(row))) {
        error = "cannot write PNG file '" + file.string() + "'" + (ec ? " (" + ec.message() + ")" : "");
        return false;
    }
    return true;
}

bool PngFile::Write(const std::filesystem::path& file, const Texture2D& texture, std::string& error) {
    return Write(file, texture.Width(), texture.Height(), texture.Data().data(), error);
}

} // namespace engine
