#pragma once
// A component: behaviour attached to a game object, called by the world through lifecycle hooks.
//   Awake      when created (or when its object first becomes active), after the template that
//              built it has wired its fields
//   OnEnable   each time it becomes enabled and active
//   Start      before its first Update, on the frame after its creation
//   Update, LateUpdate  once per frame while enabled and active
//   OnDisable, OnDestroy
// An exception escaping a hook is caught by the world, logged with the component named, and ends
// that hook only.
//
// Component.h, GameObject.h and Transform.h each give all three types: each class needs the others.
#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"

namespace engine {

class Component;
class GameObject;
class Transform;
class World;

namespace detail {
// Small dense numbers for the classes components are made of and the classes they are asked for.
int NewClassIndex();
template <class T> int ClassIndex() {
    static const int index = NewClassIndex();
    return index;
}
// Whether a component made as class `from` is also a `to`, learnt with dynamic_cast the first time
// the pair is asked and read from a table after that. Main thread only, like the rest of the world.
enum class CastAnswer : unsigned char { Unknown, Yes, No };
inline std::vector<std::vector<CastAnswer>> gCastAnswers;
inline CastAnswer KnownCast(int from, int to) {
    if (static_cast<size_t>(from) >= gCastAnswers.size()) return CastAnswer::Unknown;
    const std::vector<CastAnswer>& row = gCastAnswers[static_cast<size_t>(from)];
    return static_cast<size_t>(to) < row.size() ? row[static_cast<size_t>(to)] : CastAnswer::Unknown;
}
void LearnCast(int from, int to, bool yes);
} // namespace detail

// `c` as a T (a component class, or an interface a component class implements), or null: what
// dynamic_cast<T*>(c) gives, without walking the type information each time.
template <class T> T* ComponentAs(Component* c);
template <class T> const T* ComponentAs(const Component* c) {
    return ComponentAs<T>(const_cast<Component*>(c));
}

class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return owner; }
    Transform* transform() const;
    World& world() const;

    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    bool IsActiveAndEnabled() const;

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

    // Starts a routine owned by this component: it runs at once up to its first wait.
    CoroutineId StartCoroutine(Coroutine routine);
    void StopCoroutine(CoroutineId id);
    void StopAllCoroutines();

    // Readable class name for logs ("QueueManager").
    std::string TypeName() const;

protected:
    Component() = default;
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // These two do nothing; once the world has seen that a class keeps them it stops calling them
    // (so an override never calls Component::Update or Component::LateUpdate).
    virtual void Update() { ownUpdate = false; }
    virtual void LateUpdate() { ownLateUpdate = false; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

private:
    friend class GameObject;
    friend class World;
    template <class T> friend T* ComponentAs(Component* c);
    GameObject* owner = nullptr;
    int classIndex = -1; // detail::ClassIndex of the class it was made as; -1 when not made by AddComponent
    bool enabled = true;
    bool awoken = false;
    bool started = false;
    bool enabledCalled = false; // OnEnable ran and OnDisable has not yet
    bool destroyed = false;
    bool pendingStart = false;
    bool building = false; // created inside a template build that has not finished
    bool ownUpdate = true;     // cleared when the base Update runs
    bool ownLateUpdate = true; // cleared when the base LateUpdate runs
    int listSlot = -1;               // its place in the world's list of every component
    bool hooked[2] = {false, false}; // in the world's Update / LateUpdate list (World::HookKind)
    unsigned long long order = 0;    // when it was made, among the world's components
};

template <class T> T* ComponentAs(Component* c) {
    static_assert(std::is_polymorphic_v<T>, "type tests need a class with virtual functions");
    if (!c) return nullptr;
    if constexpr (std::is_base_of_v<T, Component>) {
        return c;
    } else {
        if (c->classIndex < 0) return dynamic_cast<T*>(c);
        const int to = detail::ClassIndex<T>();
        detail::CastAnswer known = detail::KnownCast(c->classIndex, to);
        if (known == detail::CastAnswer::Unknown) {
            T* t = dynamic_cast<T*>(c);
            detail::LearnCast(c->classIndex, to, t != nullptr);
            return t;
        }
        if (known == detail::CastAnswer::No) return nullptr;
        // A component class reached by single inheritance is a plain cast; an interface beside
        // Component still needs dynamic_cast to find its part of the object, which it then does
        // without a failing walk.
        if constexpr (std::is_base_of_v<Component, T>)
            return static_cast<T*>(c);
        else
            return dynamic_cast<T*>(c);
    }
}

} // namespace engine

// The template members above are defined in GameObject.h.
#include "engine/core/GameObject.h"
