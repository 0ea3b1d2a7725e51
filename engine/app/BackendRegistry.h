#pragma once
// Backends by name, chosen at start-up. "null" is always there; the SDL backends register themselves
// when they are built in (see BackendRegistry.cpp); tests may register scripted ones.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/Backend.h"

namespace engine {

class BackendRegistry {
public:
    using Factory = std::function<std::unique_ptr<Backend>()>;

    // A later registration under the same name replaces the earlier one.
    static void Register(std::string name, std::string description, Factory factory);
    // A new backend, or nullptr with `error` naming the unknown backend and the known ones.
    static std::unique_ptr<Backend> Create(std::string_view name, std::string& error);
    static bool Has(std::string_view name);
    // Registration order, built-in ones first.
    static std::vector<std::string> Names();
    // One line per backend ("  null  no window..."), for --help.
    static std::string Describe();
};

// Registers the built-in backends; BackendRegistry calls it on first use.
void RegisterBuiltinBackends();

} // namespace engine
