#pragma once
// A set of collision layers (bit n = layer n, 0..31) and the table of layer names the game registers.
// Ray casts and the character controller only see objects whose layer is in the mask they are given.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

struct LayerMask {
    static constexpr int LAYER_COUNT = 32;
    static constexpr int NOTHING = 0;
    static constexpr int EVERYTHING = -1; // all 32 bits

    int value = NOTHING;

    constexpr LayerMask() = default;
    // Designers write masks as plain bit sets: `LayerMask clients = 1 << 8;`.
    constexpr LayerMask(int bits) : value(bits) {}
    constexpr operator int() const { return value; }

    // The mask with only `layer` set; empty for a layer outside 0..31.
    static constexpr LayerMask Of(int layer) {
        return layer >= 0 && layer < LAYER_COUNT ? LayerMask(static_cast<int>(1u << layer)) : LayerMask();
    }
    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < LAYER_COUNT && ((static_cast<uint32_t>(value) >> layer) & 1u) != 0;
    }

    // Layer number of a registered name, or -1. Layer 0 is "Default" unless renamed.
    static int NameToLayer(std::string_view name);
    // Registered name of a layer, or "" (also for a layer outside 0..31).
    static std::string LayerToName(int layer);
    // Names a layer. Refused with a logged error for a layer outside 0..31, an empty name, or a
    // name another layer already has; an empty table slot can be renamed at any time.
    static bool SetLayerName(int layer, std::string_view name);
    // Mask of the named layers; an unknown name adds nothing and is logged as a warning.
    static int GetMask(std::initializer_list<std::string_view> names);
    template <class... Names> static int GetMask(const Names&... names) {
        return GetMask({std::string_view(names)...});
    }
};

} // namespace engine
