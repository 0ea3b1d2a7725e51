/*
 * Keeps one process-wide table of 32 layer names and converts between names, layer numbers and bit
 * masks. An empty slot means an unnamed layer. NameToLayer scans the table, and SetLayerName calls
 * it first to keep names unique, since with a shared name only the lower layer could be found.
 */
#include "engine/physics/LayerMask.h"

#include <array>

#include "engine/core/Log.h"
#include "engine/core/StaticRegistry.h"

namespace engine {

namespace {
using NameTable = std::array<std::string, LayerMask::LAYER_COUNT>;

// A function-local static is built on first use, so other static initializers can already name
// layers.
NameTable& Names() {
    static NameTable names = [] {
        NameTable t;
        t[0] = "Default";
        return t;
    }();
    return names;
}

StaticReset gReset([] {
    NameTable& t = Names();
    for (auto& n : t)
        n.clear();
    t[0] = "Default";
});
} // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so an empty name would otherwise match the first of them.
    if (name.empty()) return -1;
    const NameTable& t = Names();
    for (int i = 0; i < LAYER_COUNT; ++i)
        if (t[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= LAYER_COUNT) return {};
    return Names()[static_cast<size_t>(layer)];
}

bool LayerMask::SetLayerName(int layer, std::string_view name) {
    if (layer < 0 || layer >= LAYER_COUNT) {
        Log::Error("LayerMask.SetLayerName: layer " + std::to_string(layer) + " is outside 0..31");
        return false;
    }
    if (name.empty()) {
        Log::Error("LayerMask.SetLayerName: empty name for layer " + std::to_string(layer));
        return false;
    }
    int owner = NameToLayer(name);
    // Giving a layer the name it already has passes this check and succeeds.
    if (owner >= 0 && owner != layer) {
        Log::Error("LayerMask.SetLayerName: '" + std::string(name) + "' already names layer " +
                   std::to_string(owner));
        return false;
    }
    Names()[static_cast<size_t>(layer)] = std::string(name);
    return true;
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t bits = 0;
    for (std::string_view n : names) {
        int layer = NameToLayer(n);
        if (layer < 0) {
            Log::Warning("LayerMask.GetMask: no layer is named '" + std::string(n) + "'");
            continue;
        }
        // The shift is unsigned so that layer 31 works: it gives 0x80000000, which the cast below
        // returns as a negative int.
        bits |= 1u << layer;
    }
    return static_cast<int>(bits);
}

} // namespace engine
