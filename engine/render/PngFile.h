#pragma once
// Writes RGBA8 pictures as PNG files (stb_image_write), for screenshots and for looking at what a
// test rendered.
#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

class Texture2D;

class PngFile {
public:
    // `rgba` holds width × height pixels, rows from the bottom (as textures and GL read-backs keep
    // them); the file shows them the right way up. False with `error` naming the file on failure;
    // the folder is created when missing.
    static bool Write(const std::filesystem::path& file, int width, int height, const uint8_t* rgba,
                      std::string& error);
    static bool Write(const std::filesystem::path& file, const Texture2D& texture, std::string& error);
};

} // namespace engine
