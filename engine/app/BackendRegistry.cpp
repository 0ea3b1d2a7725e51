/*
 * Holds the table of backend factories by name and fills it with the built-in ones on first use.
 * Access goes through Get, which registers the built-ins before anything else is added or looked
 * up, so they come first in the order. A reset empties the table and the next use fills it again.
 */
#include "engine/app/BackendRegistry.h"

#include <algorithm>

#include "engine/app/NullBackend.h"
#include "engine/core/StaticRegistry.h"

// The SDL backends live in engine/app/sdl and are built only with SDL2. Their header declares
// `void engine::RegisterSdlBackends();`, which registers "sdl" (and "offscreen").
#if defined(TOLLVANE_HAVE_SDL2) && __has_include("engine/app/sdl/SdlBackend.h")
#include "engine/app/sdl/SdlBackend.h"
// Defined only when SDL2 is on and the header exists, so the call below is compiled only where its
// declaration was included.
#define TOLLVANE_SDL_BACKENDS 1
#endif

namespace engine {

namespace {

struct Entry {
    std::string name;
    std::string description;
    BackendRegistry::Factory factory;
};

struct Registry {
    std::vector<Entry> entries;
    bool builtinsDone = false;
};

Registry gRegistry;
// Drops what tests registered; the built-in ones come back on next use.
StaticReset gRegistryReset([] { gRegistry = Registry{}; });

Registry& Get() {
    if (!gRegistry.builtinsDone) {
        // Must be set before the call: RegisterBuiltinBackends goes through Register, which calls
        // Get again and would otherwise recurse without end.
        gRegistry.builtinsDone = true;
        RegisterBuiltinBackends();
    }
    return gRegistry;
}

} // namespace

void RegisterBuiltinBackends() {
    BackendRegistry::Register("null", "no window, no GPU; deterministic, for tests and simulation",
                              [] { return std::make_unique<NullBackend>(); });
#ifdef TOLLVANE_SDL_BACKENDS
    RegisterSdlBackends();
#endif
}

void BackendRegistry::Register(std::string name, std::string description, Factory factory) {
    Registry& r = Get();
    for (Entry& e : r.entries)
        if (e.name == name) {
            // Replacing in place keeps the entry's position, so Names and Describe keep their
            // order.
            e.description = std::move(description);
            e.factory = std::move(factory);
            return;
        }
    r.entries.push_back({std::move(name), std::move(description), std::move(factory)});
}

std::unique_ptr<Backend> BackendRegistry::Create(std::string_view name, std::string& error) {
    for (const Entry& e : Get().entries)
        if (e.name == name) return e.factory();
    std::string known;
    for (const Entry& e : Get().entries)
        known += (known.empty() ? "" : ", ") + e.name;
    error = "unknown backend '" + std::string(name) + "'; available: " + known;
    return nullptr;
}

bool BackendRegistry::Has(std::string_view name) {
    for (const Entry& e : Get().entries)
        if (e.name == name) return true;
    return false;
}

std::vector<std::string> BackendRegistry::Names() {
    std::vector<std::string> names;
    for (const Entry& e : Get().entries)
        names.push_back(e.name);
    return names;
}

// Pads names to the longest one plus two spaces: with "null" and "offscreen" the width is 9, so
// "null" is followed by 7 spaces and both descriptions start in the same column.
std::string BackendRegistry::Describe() {
    size_t width = 0;
    for (const Entry& e : Get().entries)
        width = std::max(width, e.name.size());
    std::string out;
    for (const Entry& e : Get().entries)
        out += "  " + e.name + std::string(width - e.name.size() + 2, ' ') + e.description + "\n";
    return out;
}

} // namespace engine
