/*
 * Numbers component classes, fills the cast table that ComponentAs reads, and passes enabling and
 * routines on to the owner's world. A class gets its number on first request, and its cast answers
 * are stored under that number. Transform, world and routine calls dereference the owner, so they
 * need an attached component.
 */
#include "engine/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "engine/core/World.h"

namespace engine {

namespace detail {
int NewClassIndex() {
    static int next = 0;
    return next++;
}
// Rows and columns grow on demand, with gaps left Unknown: on an empty table, from 3 and to 5 give
// four rows, the last holding six answers.
void LearnCast(int from, int to, bool yes) {
    if (static_cast<size_t>(from) >= gCastAnswers.size()) gCastAnswers.resize(static_cast<size_t>(from) + 1);
    std::vector<CastAnswer>& row = gCastAnswers[static_cast<size_t>(from)];
    if (static_cast<size_t>(to) >= row.size()) row.resize(static_cast<size_t>(to) + 1, CastAnswer::Unknown);
    row[static_cast<size_t>(to)] = yes ? CastAnswer::Yes : CastAnswer::No;
}
} // namespace detail

Component::~Component() = default;

Transform* Component::transform() const { return owner->transform(); }
World& Component::world() const { return owner->world(); }

bool Component::IsActiveAndEnabled() const { return enabled && owner && owner->ActiveInHierarchy(); }

void Component::SetEnabled(bool value) {
    if (enabled == value) return;
    enabled = value;
    if (owner) {
        World::HierarchyChanged(*owner);
    } else {
        World::HierarchyChanged();
    }
    // The flag is already stored, so a component without an owner keeps the setting but triggers
    // no hooks.
    if (!owner || destroyed) return;
    if (value) {
        world().Wake(this);
        if (owner->ActiveInHierarchy()) world().AwakeAndEnable(this);
    } else {
        world().DisableComponent(this);
    }
}

CoroutineId Component::StartCoroutine(Coroutine routine) { return world().StartCoroutine(this, std::move(routine)); }
void Component::StopCoroutine(CoroutineId id) { world().StopCoroutine(this, id); }
void Component::StopAllCoroutines() { world().StopAllCoroutines(this); }

std::string Component::TypeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // The demangled buffer is malloc'd, so it is copied into the string before being freed; on
    // failure the mangled name is returned.
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    return name;
}

} // namespace engine
