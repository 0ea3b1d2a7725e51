#pragma once
// Base of every picture the renderer can sample: a size, sampling settings and a process-unique id
// by which backends key their GPU copies. Textures are held by shared_ptr; when the last owner lets
// go, the active render backend is told to release the copy.
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/math/Math.h"

namespace engine {

namespace detail {
constexpr std::array<float, 256> MakeByteUnits() {
    std::array<float, 256> t{};
    for (int i = 0; i < 256; ++i) t[static_cast<size_t>(i)] = static_cast<float>(i) / 255.0f;
    return t;
}
inline constexpr std::array<float, 256> BYTE_UNITS = MakeByteUnits();
} // namespace detail

// b / 255.0f: the same quotient as dividing, read from a table (pixel loops do this per channel).
inline float ByteToUnit(uint8_t b) {
    return detail::BYTE_UNITS[b];
}

// lround(v * 255) of v clamped to 0..1, without the library call: for 0 <= x <= 255, x - floor(x)
// is exact in float, so comparing it with one half rounds halves away from zero as lround does
// (the same byte for every float; NaN goes through lround as before).
inline uint8_t UnitToByte(float v) {
    float x = Mathf::Clamp01(v) * 255.0f;
    if (!(x >= 0.0f)) return static_cast<uint8_t>(std::lround(x));
    int whole = static_cast<int>(x);
    return static_cast<uint8_t>(whole + (x - static_cast<float>(whole) >= 0.5f ? 1 : 0));
}

// One pixel, 8 bits per channel.
struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Color32&) const = default;
    // Rounds and clamps each channel of `c` to 0..255.
    static Color32 FromColor(Color c);
    Color ToColor() const;
};

inline Color32 Color32::FromColor(Color c) {
    return {UnitToByte(c.r), UnitToByte(c.g), UnitToByte(c.b), UnitToByte(c.a)};
}

inline Color Color32::ToColor() const {
    return {ByteToUnit(r), ByteToUnit(g), ByteToUnit(b), ByteToUnit(a)};
}

enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp };

class Texture {
public:
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Unique for the process, never reused (never 0).
    uint64_t Id() const { return id; }
    int Width() const { return width; }
    int Height() const { return height; }

    std::string name;
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;

protected:
    Texture(int width, int height);
    int width;
    int height;

private:
    uint64_t id;
};

} // namespace engine
