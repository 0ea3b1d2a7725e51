#pragma once
// Game objects, components and transforms: defined together because each refers to the others.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
// A component: behaviour attached to a game object, called by the world through lifecycle hooks.
//   Awake      when created (or when its object first becomes active), after the template that
//              built it has wired its fields
//   OnEnable   each time it becomes enabled and active
//   Start      before its first Update, on the frame after its creation
//   Update, LateUpdate  once per frame while enabled and active
//   OnDisable, OnDestroy
// An exception escaping a hook is caught by the world, logged with the component named, and ends
// that hook only.
#include <string>

#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class World;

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
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

private:
    friend class GameObject;
    friend class World;
    GameObject* owner = nullptr;
    bool enabled = true;
    bool awoken = false;
    bool started = false;
    bool enabledCalled = false; // OnEnable ran and OnDisable has not yet
    bool destroyed = false;
    bool pendingStart = false;
    bool building = false; // created inside a template build that has not finished
};

} // namespace engine


// A game object: a name, a layer, an active flag, a Transform and a list of components. The world
// owns every object; game code refers to others through Ref<T>.
#include <memory>
#include <string>
#include <utility>
#include <vector>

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
        Attach(std::move(c));
        return raw;
    }

    // First component of type T (or derived), or nullptr.
    template <class T> T* GetComponent() const {
        for (const auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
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

private:
    friend class World;
    friend class Transform;
    friend class Component;
    explicit GameObject(World& world, std::string name);
    void Attach(std::unique_ptr<Component> c);
    void RefreshActive(bool parentActive);
    template <class F> void VisitTree(bool includeInactive, F&& f) const;

    World* ownerWorld;
    Transform* transformComponent = nullptr;
    std::vector<std::unique_ptr<Component>> components;
    bool activeSelf = true;
    bool activeInHierarchy = true;
    bool destroying = false;
    bool persistent = false;
};

} // namespace engine


// Position, rotation and scale of a game object, relative to its parent.
#include <string_view>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

class Transform final : public Component {
public:
    Vector3 LocalPosition() const { return localPosition; }
    void SetLocalPosition(Vector3 p) { localPosition = p; }
    Quaternion LocalRotation() const { return localRotation; }
    void SetLocalRotation(Quaternion q) { localRotation = q.Normalized(); }
    Vector3 LocalScale() const { return localScale; }
    void SetLocalScale(Vector3 s) { localScale = s; }
    Vector3 LocalEulerAngles() const { return localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 Position() const;
    void SetPosition(Vector3 p);
    Quaternion Rotation() const;
    void SetRotation(Quaternion q);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    // Product of the scales up the hierarchy (exact without rotated non-uniform parents).
    Vector3 LossyScale() const;
    void SetPositionAndRotation(Vector3 p, Quaternion q) {
        SetPosition(p);
        SetRotation(q);
    }

    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }

    Matrix4x4 LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }
    Vector3 TransformPoint(Vector3 p) const { return LocalToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(Vector3 p) const { return WorldToLocalMatrix().MultiplyPoint3x4(p); }
    Vector3 TransformDirection(Vector3 d) const { return Rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Rotation().Inverse() * d; }

    void Translate(Vector3 worldDelta) { SetPosition(Position() + worldDelta); }
    // Turns by Euler angles (degrees) about the object's own axes.
    void Rotate(Vector3 eulerDeg) { SetLocalRotation(localRotation * Quaternion::Euler(eulerDeg)); }
    void LookAt(Vector3 target, Vector3 up = Vector3::Up());

    Transform* Parent() const { return parent; }
    // Re-parents; with worldPositionStays the world pose is kept, otherwise the local one.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    const std::vector<Transform*>& Children() const { return children; }
    int ChildCount() const { return static_cast<int>(children.size()); }
    Transform* GetChild(int index) const { return children.at(static_cast<size_t>(index)); }
    // Direct child by name, or a path "a/b/c" of names.
    Transform* Find(std::string_view path) const;
    Transform* Root();
    bool IsChildOf(const Transform* other) const;
    int SiblingIndex() const;
    void SetAsLastSibling();
    void SetAsFirstSibling();

private:
    friend class GameObject;
    friend class World;
    void Detach();

    Vector3 localPosition;
    Quaternion localRotation;
    Vector3 localScale = Vector3::One();
    Transform* parent = nullptr;
    std::vector<Transform*> children;
};

} // namespace engine
namespace engine {
template <class T> T* Component::GetComponent() const { return owner->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent() const { return owner->GetComponentInParent<T>(); }
} // namespace engine
namespace engine {

template <class F> void GameObject::VisitTree(bool includeInactive, F&& f) const {
    if (!includeInactive && !activeInHierarchy) return;
    if (f(this)) return;
    for (Transform* child : transformComponent->Children()) {
        child->gameObject()->VisitTree(includeInactive, f);
    }
}

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    // Depth-first, stop at the first match.
    struct Walker {
        static T* Walk(const GameObject* go, bool inactive) {
            if (!inactive && !go->ActiveInHierarchy()) return nullptr;
            if (T* t = go->GetComponent<T>()) return t;
            for (Transform* child : go->transform()->Children())
                if (T* t = Walk(child->gameObject(), inactive)) return t;
            return nullptr;
        }
    };
    found = Walker::Walk(this, includeInactive);
    return found;
}

template <class T> void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    VisitTree(includeInactive, [&](const GameObject* go) {
        go->GetComponents<T>(out);
        return false;
    });
}

template <class T> T* GameObject::GetComponentInParent() const {
    for (const Transform* t = transformComponent; t; t = t->Parent())
        if (T* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
}

} // namespace engine
