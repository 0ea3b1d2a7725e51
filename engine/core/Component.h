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

// The template members above are defined in GameObject.h.
#include "engine/core/GameObject.h"
