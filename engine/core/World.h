#pragma once
// The world: owns every game object of the running scene (and those kept across scene loads), runs
// the frame loop and the timed routines.
//
// One frame, in order: time advances; Input hooks; Dispatch hooks (service callbacks); Start of
// components not yet started; Update; routines waiting on time, frames or predicates; Tween hooks;
// LateUpdate; Render hooks; end-of-frame routines; Audio hooks; deferred destroys.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

// A scene-object template: a function that fills a fresh root object with its children, components
// and designer values. Instantiate calls it; Awake runs once it has returned.
struct Prefab {
    std::string name;
    std::function<void(GameObject& root)> build;
    explicit operator bool() const { return static_cast<bool>(build); }
};

enum class FramePhase { Input, Dispatch, Tweens, Render, Audio };

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world the game runs in (the most recently created one still alive).
    static World* Current();
    // `world` still exists: modules that keep a world pointer across worlds check before using it.
    static bool IsAlive(const World* world);

    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
    GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
    GameObject* Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation,
                            Transform* parent = nullptr);

    // Removes a game object (with its children) or a component at the end of the frame, or once
    // `delaySeconds` of scaled time have passed.
    void Destroy(GameObject* go, float delaySeconds = 0);
    void Destroy(Component* c, float delaySeconds = 0);
    void DestroyImmediate(GameObject* go);
    void DestroyImmediate(Component* c);
    // Keeps a root object (and its children) across LoadScene.
    void DontDestroyOnLoad(GameObject* go);
    // Destroys every object not kept across loads, then builds the new scene with `build`.
    void LoadScene(const std::function<void(World&)>& build);

    template <class T> T* FindFirstObjectOfType(bool includeInactive = false) const {
        for (const auto& go : objects) {
            if (!go || go->destroying || (!includeInactive && !go->ActiveInHierarchy())) continue;
            if (T* t = go->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& go : objects) {
            if (!go || go->destroying || (!includeInactive && !go->ActiveInHierarchy())) continue;
            go->GetComponents<T>(out);
        }
        return out;
    }
    GameObject* Find(std::string_view name) const;
    // Every object, in creation order.
    const std::vector<std::unique_ptr<GameObject>>& Objects() const {
        if (objectHoles) CloseUpObjects();
        return objects;
    }
    // Grows by one whenever an object or a component is created or destroyed: a frame that leaves it
    // unchanged changed nothing in the scene's structure.
    unsigned long long StructureChanges() const { return structureChanges; }
    // Grows by one each time a component's Start runs (where components set themselves up).
    unsigned long long StartsSoFar() const { return starts; }

    // A number that changes whenever the object tree of any world changes shape: an object created,
    // destroyed or marked for destruction, activated or deactivated in the hierarchy, re-parented or
    // moved among its siblings; a component added, enabled, disabled or destroyed; a world made or
    // torn down. What caches a walk of the tree (the interface's UiWalk) keys it by this.
    static uint64_t HierarchyVersion();
    // The hierarchy version of the last such change in the tree `go` belongs to (the objects under
    // its root), or of the last world made or torn down: it stays the same while only other trees
    // change, so a walk of a few trees is kept while the rest of the scene changes.
    static uint64_t TreeVersion(const GameObject& go);
    // Engine side: called by the object model at each such change, with an object of the tree that
    // changed (none for a world made or torn down).
    static void HierarchyChanged();
    static void HierarchyChanged(GameObject& where);

    // One frame with `realDeltaSeconds` of real time.
    void Step(float realDeltaSeconds);
    long long FrameCount() const;

    // Engine modules plug into the frame here; `fn(context)` runs at `phase` of every frame.
    using HookFn = void (*)(void* context);
    void AddFrameHook(FramePhase phase, HookFn fn, void* context);
    void RemoveFrameHook(HookFn fn, void* context);

    void SendApplicationPause(bool paused);
    void SendApplicationQuit();

    // Routines (used by Component::StartCoroutine).
    CoroutineId StartCoroutine(Component* owner, Coroutine routine);
    void StopCoroutine(Component* owner, CoroutineId id);
    void StopAllCoroutines(Component* owner);
    size_t RunningCoroutineCount() const;

    // While a template builds, Awake/OnEnable of new components wait for it to finish.
    class BuildScope {
    public:
        explicit BuildScope(World& w);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        World& world;
    };

    // Calls `fn` and logs what it throws, naming the component and the hook.
    static void Guard(Component* c, const char* hook, const std::function<void()>& fn);

private:
    friend class GameObject;
    friend class Component;
    struct Routine {
        Coroutine::Handle handle;
        Component* owner;
        CoroutineId id;
        bool dead;
    };
    struct Hook {
        FramePhase phase;
        HookFn fn;
        void* context;
    };
    struct PendingDestroy {
        Ref<GameObject> go;
        Ref<Component> component;
        double at;
    };

    // Every live component but the transforms, in creation order (application hooks). A component
    // leaves it in constant time, leaving a hole that the end of the frame closes.
    struct ComponentList {
        std::vector<Component*> items;
        bool holes = false;
    };
    // The components to call in Update and in LateUpdate: those whose class has the hook and that
    // would run now (started, enabled, on an active object), in creation order, each kept with its
    // creation number so that one that wakes goes back to its place. One found asleep during a run
    // leaves a hole (closed at the end of the frame) until it is started, enabled or activated
    // again, so a frame walks only what runs.
    enum HookKind { UPDATE, LATE_UPDATE, HOOK_KINDS };
    struct HookEntry {
        Component* component; // null: a hole
        unsigned long long order;
    };
    struct HookList {
        std::vector<HookEntry> items;
        bool holes = false;
        std::ptrdiff_t cursor = -1; // the entry being called while the list runs, else -1
    };
    void Forget(Component* c);
    void Unhook(HookKind kind, Component* c);
    // Puts `c` back in the hook lists where its class has the hook and it is not there already.
    void Wake(Component* c);
    void Enlist(HookKind kind, Component* c);
    void RunHookList(HookKind kind);
    void CloseUpLists();
    // Destroyed objects leave holes in `objects` too, closed up at the end of the frame or of the
    // destroy that made them, or when Objects() is asked for.
    void CloseUpObjects() const;

    void OnComponentAttached(Component* c);
    void Activate(GameObject* go);    // object became active in the hierarchy
    void Deactivate(GameObject* go);  // object became inactive in the hierarchy
    void AwakeAndEnable(Component* c);
    void DisableComponent(Component* c);
    void DestroyTree(GameObject* go);
    void DestroyComponentNow(Component* c);
    void RunHooks(FramePhase phase);
    void ResumeRoutines(bool endOfFrame);
    bool WaitSatisfied(const detail::WaitState& w, bool endOfFrame) const;
    void CollectRoutines();
    void FlushBuilt();

    mutable std::vector<std::unique_ptr<GameObject>> objects;
    mutable bool objectHoles = false;
    ComponentList allComponents;
    HookList hookLists[HOOK_KINDS];
    unsigned long long nextOrder = 0; // creation numbers of objects and components
    std::vector<Component*> startQueue;     // created, not yet started
    std::vector<Component*> startingNow;    // the start queue being worked through this frame
    std::vector<Component*> builtQueue;     // created inside a template build, waiting for Awake
    std::vector<Routine> routines;
    std::vector<Hook> hooks;
    std::vector<PendingDestroy> destroyQueue;
    std::vector<PendingDestroy> dueNow;               // the destroys due this frame
    std::vector<Coroutine::Handle> doomedRoutines;    // routines to free at the next collection
    CoroutineId nextRoutineId = 1;
    unsigned long long structureChanges = 0;
    unsigned long long starts = 0;
    int buildDepth = 0;
    bool routinesDirty = false;
    World* previousCurrent;
};

// Shortcuts on the current world, as game code writes them.
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
GameObject* Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
void Destroy(GameObject* go, float delaySeconds = 0);
void Destroy(Component* c, float delaySeconds = 0);
void DontDestroyOnLoad(GameObject* go);
template <class T> T* FindFirstObjectOfType(bool includeInactive = false) {
    return World::Current() ? World::Current()->FindFirstObjectOfType<T>(includeInactive) : nullptr;
}

} // namespace engine
