#pragma once
// A game object: a name, a layer, an active flag, a Transform and a list of components. The world
// owns every object; game code refers to others through Ref<T>.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class Component;
class Transform;
class World;

class GameObject final : public Object {
public:
    ~GameObject() override;

    std::string name;
    int layer = 0;
    std::string tag;

    Transform* transform() const { return transformComponent; }
    World& world() const { return *ownerWorld; }

    // Adds a component. Outside a template build its Awake (and OnEnable) run at once when the
    // object is active; inside Instantiate they run when the template has finished wiring.
    template <class T, class... Args> T* AddComponent(Args&&... args) {
        auto c = std::unique_ptr<T>(new T(std::forward<Args>(args)...));
        T* raw = c.get();
        static_cast<Component*>(raw)->classIndex = detail::ClassIndex<T>();
        Attach(std::move(c));
        return raw;
    }

    // First component of type T (or derived), or nullptr.
    template <class T> T* GetComponent() const {
        for (const auto& c : components)
            if (auto* t = ComponentAs<T>(c.get())) return t;
        return nullptr;
    }
    template <class T> void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components)
            if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
    }
    // Depth-first over this object and its descendants, this object first.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

    void SetActive(bool value);
    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    // Destroy() was called on it (it is removed at the end of the frame or after its delay).
    bool IsDestroying() const { return destroying; }

    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }
    // When it was made: a later object of the same world has a larger number (the order of the
    // world's list of objects).
    unsigned long long CreationNumber() const { return creationNumber; }

private:
    friend class World;
    friend class Transform;
    friend class Component;
    explicit GameObject(World& world, std::string name);
    void Attach(std::unique_ptr<Component> c);
    void RefreshActive(bool parentActive);
    // Depth-first from this object, skipping inactive objects (and what lies below them) unless
    // `includeInactive`: the first object `match` accepts, or null.
    using Match = bool (*)(const GameObject& go, void* context);
    const GameObject* FindInTree(bool includeInactive, Match match, void* context) const;
    // The object this one's transform hangs under, or null for a root object.
    const GameObject* Parent() const;

    World* ownerWorld;
    Transform* transformComponent = nullptr;
    std::vector<std::unique_ptr<Component>> components;
    bool activeSelf = true;
    bool activeInHierarchy = true;
    bool destroying = false;
    bool persistent = false;
    size_t objectSlot = 0; // its place in the world's list of objects
    unsigned long long creationNumber = 0;
    uint64_t treeVersion = 0; // on a root: the hierarchy version of the last change in its tree
};

} // namespace engine

namespace engine {

template <class T> T* Component::GetComponent() const {
    return owner->GetComponent<T>();
}
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent() const {
    return owner->GetComponentInParent<T>();
}

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    FindInTree(
        includeInactive,
        [](const GameObject& go, void* context) {
            T*& f = *static_cast<T**>(context);
            f = go.GetComponent<T>();
            return f != nullptr;
        },
        &found);
    return found;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    FindInTree(
        includeInactive,
        [](const GameObject& go, void* context) {
            go.GetComponents<T>(*static_cast<std::vector<T*>*>(context));
            return false;
        },
        &out);
}

template <class T> T* GameObject::GetComponentInParent() const {
    for (const GameObject* go = this; go; go = go->Parent())
        if (T* c = go->GetComponent<T>()) return c;
    return nullptr;
}

} // namespace engine

// Every game object has a transform.
#include "engine/core/Transform.h"
