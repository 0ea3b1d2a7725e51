/*
 * Carries a scene's objects and components from creation through their per-frame hooks to
 * destruction, and resumes routines in between. A new component enters the hook lists in
 * OnComponentAttached; AwakeAndEnable, called at once or by FlushBuilt when the outermost
 * BuildScope closes, queues it for Start, and Step starts it and runs its hooks. Game code may
 * create or destroy things in the middle of a loop, so removal leaves null holes in the world's
 * lists, and stopped routines are only marked dead; compaction and freeing come later. The current
 * world, the version counters and the clock are shared by all worlds.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/StaticRegistry.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// Top of a chain linked through previousCurrent: a new world puts itself here, and its destructor
// hands the place back if it still holds it.
World* gCurrent = nullptr;
uint64_t gHierarchyVersion = 0;
uint64_t gWorldsVersion = 0; // the hierarchy version of the last world made or torn down
// A function-local static is built on first use, so a world made during static initialisation of
// another source file still finds the list.
std::vector<const World*>& LiveWorlds() {
    static std::vector<const World*> live;
    return live;
}

// Resets the scale and the fixed step only; the World constructor zeroes the elapsed times and the
// frame count.
void ResetClock() {
    Time::SetTimeScale(1);
    Time::SetFixedDeltaTime(0.02f);
}
StaticReset gTimeReset([] { ResetClock(); });

// Keeps one component's exception from ending the frame for the others. The handlers read the
// component and its game object after the hook, so both must still exist then.
template <class F> void GuardCall(Component* c, const char* hook, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error(c->TypeName() + "." + hook + " on '" + c->gameObject()->name + "' threw: " + e.what());
    } catch (...) {
        Log::Error(c->TypeName() + "." + hook + " on '" + c->gameObject()->name + "' threw an unknown exception");
    }
}

} // namespace

// ---- construction --------------------------------------------------------------------------

uint64_t World::HierarchyVersion() {
    return gHierarchyVersion;
}

void World::HierarchyChanged() {
    gWorldsVersion = ++gHierarchyVersion;
}

// Only the root is stamped, so a change costs one walk up the tree however many objects hang below
// it.
void World::HierarchyChanged(GameObject& where) {
    Transform* root = where.transform()->Root();
    root->gameObject()->treeVersion = ++gHierarchyVersion;
}

uint64_t World::TreeVersion(const GameObject& go) {
    const Transform* t = go.transform();
    while (t->Parent()) t = t->Parent();
    // Example: this root was stamped 12, then a new world raised both counters to 15, so the
    // result is 15. A change in another tree makes the global counter 16, yet this tree still
    // answers 15 and its cached walks stay valid.
    return std::max(t->gameObject()->treeVersion, gWorldsVersion);
}

World::World() : previousCurrent(gCurrent) {
    HierarchyChanged();
    gCurrent = this;
    LiveWorlds().push_back(this);
    Time::deltaTime = 0;
    Time::unscaledDeltaTime = 0;
    Time::time = 0;
    Time::unscaledTime = 0;
    Time::frameCount = 0;
    allComponents.items.reserve(1024);
    for (HookList& list : hookLists) list.items.reserve(1024);
    routines.reserve(256);
}

// Routine frames are freed first, then the objects, then the routines that hooks started during
// the teardown. The outer loop repeats until no object is left, because OnDestroy may create new
// ones.
World::~World() {
    HierarchyChanged();
    // Tear down every object, calling their hooks, while the world is still current.
    for (auto& r : routines)
        if (r.handle) r.handle.destroy();
    routines.clear();
    // The last root object first, each with its children; OnDestroy hooks may make new objects.
    CloseUpObjects();
    while (!objects.empty()) {
        bool destroyed = false;
        for (size_t i = objects.size(); i-- > 0;) {
            // A hook may have shrunk the list through DestroyImmediate, so the index is checked
            // again before use.
            GameObject* go = i < objects.size() ? objects[i].get() : nullptr;
            if (go && !go->transform()->Parent()) {
                DestroyTree(go);
                destroyed = true;
            }
        }
        // With no root found in a whole pass, the last object goes regardless of its parent, so
        // that the loop makes progress.
        if (!destroyed) DestroyTree(objects.back().get());
        CloseUpObjects();
    }
    for (auto& r : routines)
        if (r.handle) r.handle.destroy();
    routines.clear();
    if (gCurrent == this) gCurrent = previousCurrent;
    auto& live = LiveWorlds();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

// Compares addresses without dereferencing the pointer, so a pointer to a destroyed world may be
// passed.
bool World::IsAlive(const World* world) {
    const auto& live = LiveWorlds();
    return world && std::find(live.begin(), live.end(), world) != live.end();
}

World* World::Current() { return gCurrent; }

long long World::FrameCount() const { return Time::FrameCount(); }

void World::Guard(Component* c, const char* hook, const std::function<void()>& fn) { GuardCall(c, hook, fn); }

// ---- objects -------------------------------------------------------------------------------

GameObject* World::CreateGameObject(std::string name, Transform* parent) {
    auto go = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject* raw = go.get();
    // The slot is the index the object is about to take; DestroyTree uses it to find the owning
    // pointer without a search, and CloseUpObjects renumbers it.
    raw->objectSlot = objects.size();
    raw->creationNumber = nextOrder++;
    objects.push_back(std::move(go));
    ++structureChanges;
    HierarchyChanged(*raw);
    if (parent) {
        raw->transform()->SetParent(parent, false);
    }
    return raw;
}

World::BuildScope::BuildScope(World& w) : world(w) { ++world.buildDepth; }
World::BuildScope::~BuildScope() {
    // Only the outermost scope flushes: a template instantiated inside another takes the depth to
    // 2, and its components wait until it is back to 0.
    if (--world.buildDepth == 0) world.FlushBuilt();
}

void World::FlushBuilt() {
    // Components created by Awake of others land in builtQueue again only inside a nested build;
    // outside one they are handled at once, so one pass suffices.
    std::vector<Component*> pending;
    // Hooks run from a local list, so a nested build started by an Awake can fill and flush
    // builtQueue without disturbing this loop.
    pending.swap(builtQueue);
    // The flag is cleared for the whole batch before any Awake runs. An Awake that activates a
    // later object of the batch then wakes it through Activate, and the flags in AwakeAndEnable
    // keep the second loop from repeating the calls.
    for (Component* c : pending) {
        if (!c) continue;
        c->building = false;
    }
    for (Component* c : pending) {
        if (!c) continue;
        if (c->destroyed || !c->owner || c->owner->destroying) continue;
        // Components on an inactive object are passed over here; Activate wakes them when the
        // object becomes active.
        if (c->owner->ActiveInHierarchy()) AwakeAndEnable(c);
    }
}

GameObject* World::Instantiate(const Prefab& prefab, Transform* parent) {
    GameObject* root;
    {
        BuildScope scope(*this);
        root = CreateGameObject(prefab.name, parent);
        if (prefab.build) prefab.build(*root);
    }
    return root;
}

// The pose is set while the scope is still open, so Awake and OnEnable already see the final
// position and rotation.
GameObject* World::Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent) {
    GameObject* root;
    {
        BuildScope scope(*this);
        root = CreateGameObject(prefab.name, parent);
        if (prefab.build) prefab.build(*root);
        root->transform()->SetPosition(position);
        root->transform()->SetRotation(rotation);
    }
    return root;
}

// A linear scan that returns the first match in creation order, so of two active objects with the
// same name the older one wins.
GameObject* World::Find(std::string_view name) const {
    for (const auto& go : objects)
        if (go && !go->destroying && go->ActiveInHierarchy() && go->name == name) return go.get();
    return nullptr;
}

void World::OnComponentAttached(Component* c) {
    ++structureChanges;
    // Numbers only grow, so appending keeps the hook lists sorted by order, which the binary
    // searches in Unhook and Enlist rely on.
    c->order = nextOrder++;
    c->listSlot = static_cast<int>(allComponents.items.size());
    allComponents.items.push_back(c);
    // The newest component goes last; a list that runs now stops before it (it starts next frame).
    for (int kind = 0; kind < HOOK_KINDS; ++kind) {
        // A new component joins both lists whether or not its class has the hook; RunHookList
        // drops it later if it is asleep or turns out to lack the hook.
        hookLists[kind].items.push_back({c, c->order});
        c->hooked[kind] = true;
    }
    if (buildDepth > 0) {
        c->building = true;
        builtQueue.push_back(c);
        return;
    }
    if (c->owner->ActiveInHierarchy()) AwakeAndEnable(c);
}

// May be called repeatedly: awoken, enabledCalled and pendingStart each let their step happen
// once. Each flag is set before its step, so a hook that leads back here does not run twice.
void World::AwakeAndEnable(Component* c) {
    if (c->destroyed) return;
    if (!c->awoken) {
        c->awoken = true;
        GuardCall(c, "Awake", [c] { c->Awake(); });
        // Awake may have destroyed the component or deactivated its object. In the second case
        // OnEnable and Start wait for the next Activate.
        if (c->destroyed || !c->owner->ActiveInHierarchy()) return;
    }
    if (c->enabled && !c->enabledCalled) {
        c->enabledCalled = true;
        GuardCall(c, "OnEnable", [c] { c->OnEnable(); });
    }
    if (c->enabled && !c->started && !c->pendingStart) {
        c->pendingStart = true;
        startQueue.push_back(c);
    }
}

// OnDisable pairs with an earlier OnEnable: a component that was never enabled, or is already
// disabled, gets no call.
void World::DisableComponent(Component* c) {
    if (!c->enabledCalled) return;
    c->enabledCalled = false;
    GuardCall(c, "OnDisable", [c] { c->OnDisable(); });
}

void World::Activate(GameObject* go) {
    // Index loop: Awake may add components to this very object.
    for (size_t i = 0; i < go->components.size(); ++i) {
        Component* c = go->components[i].get();
        // An Awake or OnEnable in this loop may switch the object off again; the remaining
        // components then wait for the next activation.
        if (!go->ActiveInHierarchy()) break;
        Wake(c);
        if (c->building) continue; // the build's flush wakes it
        AwakeAndEnable(c);
    }
}

// Routines are stopped for good, not paused, so reactivating the object does not bring them back.
// The hook lists are left alone; RunHookList drops the sleeping components when it reaches them.
void World::Deactivate(GameObject* go) {
    for (size_t i = 0; i < go->components.size(); ++i) {
        Component* c = go->components[i].get();
        if (c->enabledCalled) DisableComponent(c);
        StopAllCoroutines(c);
    }
}

// Without a delay the object is marked at once, so Find ignores it and a second Destroy returns
// early, though it exists until the end of the frame. With a delay it stays unmarked and can still
// be destroyed sooner.
void World::Destroy(GameObject* go, float delaySeconds) {
    if (!go || go->destroying) return;
    if (delaySeconds <= 0) {
        go->destroying = true;
        HierarchyChanged(*go);
    }
    // Example: a delay of 2 asked at scaled time 10 falls due at 12; a negative delay counts as 0.
    destroyQueue.push_back({Ref<GameObject>(go), {}, Time::TimeSinceStart() + std::max(0.0f, delaySeconds)});
}

void World::Destroy(Component* c, float delaySeconds) {
    if (!c || c->destroyed) return;
    if (c == c->owner->transform()) {
        Log::Error("a Transform cannot be destroyed on its own; destroy its game object");
        return;
    }
    destroyQueue.push_back({{}, Ref<Component>(c), Time::TimeSinceStart() + std::max(0.0f, delaySeconds)});
}

// Takes effect within the call and closes the holes at once, so indices into objects may shift
// under a caller that is looping over them.
void World::DestroyImmediate(GameObject* go) {
    if (!go) return;
    DestroyTree(go);
    CloseUpObjects();
}

void World::DestroyImmediate(Component* c) {
    if (c && c != c->owner->transform()) DestroyComponentNow(c);
}

void World::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    Transform* root = go->transform()->Root();
    // The mark goes on the root because LoadScene looks at roots only; passing a child therefore
    // keeps its whole tree.
    root->gameObject()->persistent = true;
}

// Runs OnDisable, then OnDestroy, and only then takes the component out of the lists and frees it.
// OnDestroy is skipped for one that never had its Awake.
void World::DestroyComponentNow(Component* c) {
    if (c->destroyed) return;
    ++structureChanges;
    if (c->enabledCalled) DisableComponent(c);
    StopAllCoroutines(c);
    c->destroyed = true;
    HierarchyChanged(*c->owner);
    if (c->awoken && c != c->owner->transform()) GuardCall(c, "OnDestroy", [c] { c->OnDestroy(); });
    StopAllCoroutines(c); // OnDestroy may have started one
    Forget(c);
    // Entries are nulled, not erased, so the positions of the others do not change; the loops over
    // these queues skip nulls.
    for (auto& s : startQueue)
        if (s == c) s = nullptr;
    for (auto& s : builtQueue)
        if (s == c) s = nullptr;
    auto& list = c->owner->components;
    // Looked up only now, since the hooks above may have added or removed components of the same
    // object.
    auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
    if (it != list.end()) {
        std::unique_ptr<Component> keep = std::move(*it);
        list.erase(it);
    }
}

// Children go completely first. Then all components get OnDisable, last to first, and only
// afterwards OnDestroy in the same order: for a transform, A and B the calls are B and A
// OnDisable, then B and A OnDestroy. So no component of the object is destroyed before all have
// been disabled.
void World::DestroyTree(GameObject* go) {
    // Children first (copy: hooks may re-parent).
    std::vector<Transform*> kids = go->transform()->Children();
    for (Transform* k : kids) DestroyTree(k->gameObject());
    ++structureChanges;
    go->destroying = true;
    HierarchyChanged(*go);
    for (size_t i = go->components.size(); i-- > 0;) {
        Component* c = go->components[i].get();
        if (c->enabledCalled) DisableComponent(c);
        StopAllCoroutines(c);
    }
    for (size_t i = go->components.size(); i-- > 0;) {
        // An OnDestroy may remove sibling components and shorten the list below the index.
        if (i >= go->components.size()) continue;
        Component* c = go->components[i].get();
        if (c->destroyed) continue;
        c->destroyed = true;
        if (c->awoken && c != go->transform()) GuardCall(c, "OnDestroy", [c] { c->OnDestroy(); });
        StopAllCoroutines(c);
    }
    for (const auto& c : go->components) {
        Forget(c.get());
        for (auto& s : startQueue)
            if (s == c.get()) s = nullptr;
        for (auto& s : builtQueue)
            if (s == c.get()) s = nullptr;
    }
    // Any children added by OnDestroy hooks go too.
    std::vector<Transform*> late = go->transform()->Children();
    for (Transform* k : late) DestroyTree(k->gameObject());
    go->transform()->Detach();
    // The slot is trusted only if it still holds this object; otherwise nothing is freed here. The
    // pointer is moved out and leaves a hole, which keeps the other slots valid.
    if (go->objectSlot < objects.size() && objects[go->objectSlot].get() == go) {
        std::unique_ptr<GameObject> keep = std::move(objects[go->objectSlot]);
        objectHoles = true;
        HierarchyChanged(*keep);
        // destroyed here, components in reverse order of creation
        auto& comps = keep->components;
        while (!comps.empty()) comps.pop_back();
    }
}

// The slot is used only if it still holds this component, and is then set to -1, so forgetting
// twice does no harm.
void World::Forget(Component* c) {
    size_t slot = static_cast<size_t>(c->listSlot);
    if (c->listSlot >= 0 && slot < allComponents.items.size() && allComponents.items[slot] == c) {
        allComponents.items[slot] = nullptr;
        allComponents.holes = true;
    }
    c->listSlot = -1;
    for (int kind = 0; kind < HOOK_KINDS; ++kind) Unhook(static_cast<HookKind>(kind), c);
}

void World::Unhook(HookKind kind, Component* c) {
    if (!c->hooked[kind]) return;
    c->hooked[kind] = false;
    HookList& list = hookLists[kind];
    // Holes keep their order number, so the list stays sorted and the binary search works between
    // compactions.
    auto at = std::lower_bound(list.items.begin(), list.items.end(), c->order,
                               [](const HookEntry& e, unsigned long long order) { return e.order < order; });
    if (at != list.items.end() && at->component == c) {
        at->component = nullptr;
        list.holes = true;
    }
}

void World::Wake(Component* c) {
    if (c->destroyed) return;
    if (c->ownUpdate) Enlist(UPDATE, c);
    if (c->ownLateUpdate) Enlist(LATE_UPDATE, c);
}

// Example: with orders 3, a hole at 5, and 9, a component of order 7 belongs at index 2; the hole
// at index 1 takes it, giving 3, 7, 9 without shifting anything. If its own old hole is still
// there, the new entry lands before it, so Unhook's search finds the live one first.
void World::Enlist(HookKind kind, Component* c) {
    if (c->hooked[kind]) return;
    c->hooked[kind] = true;
    HookList& list = hookLists[kind];
    auto at = std::lower_bound(list.items.begin(), list.items.end(), c->order,
                               [](const HookEntry& e, unsigned long long order) { return e.order < order; });
    std::ptrdiff_t index = at - list.items.begin();
    // The hole just before its place will do, unless a running list has already passed it.
    if (index > 0 && !list.items[static_cast<size_t>(index - 1)].component && index - 1 > list.cursor) {
        list.items[static_cast<size_t>(index - 1)] = {c, c->order};
        return;
    }
    list.items.insert(at, {c, c->order});
    // Behind the cursor (or at it): the running list moves on by one, so it neither calls its
    // current component twice nor calls this one this frame, as if it had never left.
    if (list.cursor >= 0 && index <= list.cursor) ++list.cursor;
}

// The cursor is a member and not a local because Enlist moves it when a hook wakes a component
// during the run. Entries are copied and read again by index, since an insertion may reallocate
// the list.
void World::RunHookList(HookKind kind) {
    HookList& list = hookLists[kind];
    // Components made from here on wait for their Start next frame.
    const unsigned long long newest = nextOrder;
    for (list.cursor = 0; static_cast<size_t>(list.cursor) < list.items.size(); ++list.cursor) {
        const HookEntry entry = list.items[static_cast<size_t>(list.cursor)];
        // The list is sorted by creation number, so the first entry that is too new ends the run.
        if (entry.order >= newest) break;
        Component* c = entry.component;
        if (!c) continue;
        if (!c->started || c->destroyed || !c->enabled || !c->owner->activeInHierarchy) {
            // Asleep: out until Wake.
            c->hooked[kind] = false;
            list.items[static_cast<size_t>(list.cursor)].component = nullptr;
            list.holes = true;
            continue;
        }
        if (kind == UPDATE) {
            GuardCall(c, "Update", [c] { c->Update(); });
        } else {
            GuardCall(c, "LateUpdate", [c] { c->LateUpdate(); });
        }
        // A class without the hook leaves for good (unless the call destroyed the component).
        HookEntry& now = list.items[static_cast<size_t>(list.cursor)];
        if (now.component == c && !(kind == UPDATE ? c->ownUpdate : c->ownLateUpdate)) {
            c->hooked[kind] = false;
            now.component = nullptr;
            list.holes = true;
        }
    }
    list.cursor = -1;
}

// Compacts in place, the write index never passing the read position, and renumbers listSlot for
// Forget. It must not run while a hook list does, because the cursors are not adjusted.
void World::CloseUpLists() {
    if (allComponents.holes) {
        allComponents.holes = false;
        size_t w = 0;
        for (Component* c : allComponents.items)
            if (c) {
                c->listSlot = static_cast<int>(w);
                allComponents.items[w++] = c;
            }
        allComponents.items.resize(w);
    }
    for (HookList& list : hookLists) {
        if (!list.holes) continue;
        list.holes = false;
        list.items.erase(std::remove_if(list.items.begin(), list.items.end(),
                                        [](const HookEntry& e) { return !e.component; }),
                         list.items.end());
    }
}

// Const because Objects() calls it from a const method, hence the mutable members. Creation order
// is kept.
void World::CloseUpObjects() const {
    if (!objectHoles) return;
    objectHoles = false;
    size_t w = 0;
    for (auto& go : objects)
        if (go) {
            go->objectSlot = w;
            objects[w++] = std::move(go);
        }
    objects.resize(w);
}

// The roots are collected as Ref first, because destroying one may run hooks that destroy another;
// each is tested again before use. The whole new scene is one build scope, so its Awakes run after
// build has returned.
void World::LoadScene(const std::function<void(World&)>& build) {
    std::vector<Ref<GameObject>> doomed;
    for (const auto& go : objects)
        if (go && !go->transform()->Parent() && !go->persistent) doomed.emplace_back(go.get());
    for (const Ref<GameObject>& go : doomed)
        if (go) DestroyTree(go.Get());
    CloseUpObjects();
    BuildScope scope(*this);
    if (build) build(*this);
}

// ---- frame ---------------------------------------------------------------------------------

void World::AddFrameHook(FramePhase phase, HookFn fn, void* context) { hooks.push_back({phase, fn, context}); }

// Both function and context must match, so one function can serve several modules, each removing
// its own entry.
void World::RemoveFrameHook(HookFn fn, void* context) {
    hooks.erase(std::remove_if(hooks.begin(), hooks.end(),
                               [&](const Hook& h) { return h.fn == fn && h.context == context; }),
                hooks.end());
}

void World::RunHooks(FramePhase phase) {
    for (size_t i = 0; i < hooks.size(); ++i)
        if (hooks[i].phase == phase) {
            try {
                hooks[i].fn(hooks[i].context);
            } catch (const std::exception& e) {
                Log::Error(std::string("frame hook threw: ") + e.what());
            }
        }
}

void World::Step(float realDeltaSeconds) {
    if (realDeltaSeconds < 0) realDeltaSeconds = 0;
    ++Time::frameCount;
    Time::unscaledDeltaTime = realDeltaSeconds;
    Time::unscaledTime += realDeltaSeconds;
    // Only scaled time is limited; unscaled time takes the full real delta. If the limit were 0.1
    // and the scale 2, a stall of 0.5 s would advance scaled time by 0.2 and unscaled time by 0.5.
    float clamped = std::min(realDeltaSeconds, Time::MAXIMUM_DELTA_TIME);
    Time::deltaTime = clamped * Time::timeScale;
    Time::time += Time::deltaTime;

    RunHooks(FramePhase::Input);
    RunHooks(FramePhase::Dispatch);

    if (!startQueue.empty()) {
        // The two lists trade places so both keep their room: a steady frame allocates nothing.
        std::vector<Component*>& starting = startingNow;
        // Components queued by a Start land in the other list and get their own Start in the next
        // frame.
        starting.swap(startQueue);
        for (Component* c : starting) {
            if (!c) continue;
            // Cleared before the checks, so that a component found disabled here can be queued
            // again by AwakeAndEnable.
            c->pendingStart = false;
            if (c->destroyed || c->started) continue;
            if (!c->IsActiveAndEnabled()) continue; // starts when it is enabled again
            c->started = true;
            ++starts;
            // A run may have dropped the component as asleep before it was started; putting it
            // back here gives it its Update in this same frame.
            Wake(c);
            GuardCall(c, "Start", [c] { c->Start(); });
        }
        starting.clear();
    }

    RunHookList(UPDATE);
    ResumeRoutines(false);
    RunHooks(FramePhase::Tweens);
    RunHookList(LATE_UPDATE);

    RunHooks(FramePhase::Render);
    ResumeRoutines(true);
    RunHooks(FramePhase::Audio);

    // Deferred destroys whose time has come.
    if (!destroyQueue.empty()) {
        double now = Time::TimeSinceStart();
        // Due entries are moved out before any is destroyed, so a Destroy called from a hook joins
        // destroyQueue and waits for the next frame.
        std::vector<PendingDestroy>& due = dueNow;
        due.clear();
        for (size_t i = 0; i < destroyQueue.size();) {
            if (destroyQueue[i].at <= now) {
                due.push_back(destroyQueue[i]);
                // The last entry fills the gap and is examined next, hence no increment. Order is
                // not kept: a, b, c all due come out as a, c, b.
                destroyQueue[i] = destroyQueue.back();
                destroyQueue.pop_back();
            } else {
                ++i;
            }
        }
        for (auto& d : due) {
            // Asked again at this point, because an earlier entry in the loop may already have
            // destroyed this target along with its parent.
            if (GameObject* go = d.go.Get()) DestroyTree(go);
            if (Component* c = d.component.Get()) DestroyComponentNow(c);
        }
    }

    CloseUpObjects();
    CloseUpLists();
    CollectRoutines();
}

// Reaches disabled and inactive components too, provided they had their Awake. Indexing, not
// iterators, lets a handler create components while the list grows.
void World::SendApplicationPause(bool paused) {
    const std::vector<Component*>& all = allComponents.items;
    for (size_t i = 0; i < all.size(); ++i) {
        Component* c = all[i];
        if (c && c->awoken && !c->destroyed)
            GuardCall(c, "OnApplicationPause", [c, paused] { c->OnApplicationPause(paused); });
    }
}

void World::SendApplicationQuit() {
    const std::vector<Component*>& all = allComponents.items;
    for (size_t i = 0; i < all.size(); ++i) {
        Component* c = all[i];
        if (c && c->awoken && !c->destroyed) GuardCall(c, "OnApplicationQuit", [c] { c->OnApplicationQuit(); });
    }
}

// ---- routines ------------------------------------------------------------------------------

CoroutineId World::StartCoroutine(Component* owner, Coroutine routine) {
    // Zero stands for no routine; real ids start at 1.
    if (!routine.Valid()) return 0;
    if (!owner || owner->destroyed || !owner->owner->ActiveInHierarchy()) {
        Log::Warning("a routine cannot start on " + (owner ? owner->TypeName() : std::string("nothing")) +
                     ": its game object is inactive");
        return 0;
    }
    Coroutine::Handle h = routine.Release();
    h.promise().owner = owner;
    CoroutineId id = nextRoutineId++;
    size_t index = routines.size();
    // Listed before its first resume, so a routine that stops itself straight away finds its own
    // entry to mark.
    routines.push_back({h, owner, id, false});
    h.resume();
    // The routine may have started others (routines may have grown), or stopped itself.
    Routine& r = routines[index];
    if (h.done() || h.promise().failed) {
        r.dead = true;
        routinesDirty = true;
    }
    return id;
}

// Only marks the entry, since the routine being stopped may be the one running. An unknown id,
// another owner or a second stop changes nothing.
void World::StopCoroutine(Component* owner, CoroutineId id) {
    for (auto& r : routines)
        if (r.id == id && r.owner == owner && !r.dead) {
            r.dead = true;
            routinesDirty = true;
        }
}

void World::StopAllCoroutines(Component* owner) {
    for (auto& r : routines)
        if (r.owner == owner && !r.dead) {
            r.dead = true;
            routinesDirty = true;
        }
}

size_t World::RunningCoroutineCount() const {
    size_t n = 0;
    for (const auto& r : routines) n += !r.dead;
    return n;
}

bool World::WaitSatisfied(const detail::WaitState& w, bool endOfFrame) const {
    using detail::WaitKind;
    // The end-of-frame pass serves only this kind of wait and skips the frame test below, so such
    // a wait begun during Update ends in the same frame.
    if (endOfFrame) return w.kind == WaitKind::EndOfFrame;
    if (w.kind == WaitKind::EndOfFrame || w.kind == WaitKind::Child) return false;
    // Example: a wait begun in frame 10 can end in frame 11 at the earliest, even with a duration
    // of zero.
    if (w.frame >= Time::FrameCount()) return false; // never in the frame the wait began
    switch (w.kind) {
    case WaitKind::None:
    case WaitKind::NextFrame: return true;
    // The small tolerance absorbs rounding in the summed time, which could otherwise cost one more
    // frame.
    case WaitKind::Scaled: return Time::TimeSinceStart() >= w.until - 1e-9;
    case WaitKind::Unscaled: return Time::UnscaledTime() >= w.until - 1e-9;
    case WaitKind::Until: return w.predicate && w.predicate();
    // Without a predicate, While ends at the first check, whereas Until never ends.
    case WaitKind::While: return !w.predicate || !w.predicate();
    default: return false;
    }
}

void World::ResumeRoutines(bool endOfFrame) {
    // The count is fixed beforehand, so routines started during this pass are not resumed in it.
    // Dead ones are removed after the loop, which keeps the indices valid.
    size_t count = routines.size();
    for (size_t i = 0; i < count; ++i) {
        if (routines[i].dead) continue;
        Coroutine::Handle root = routines[i].handle;
        // A routine waiting on a nested one is itself suspended, so the innermost child is the one
        // whose wait is tested and which is resumed.
        Coroutine::Handle leaf = root;
        while (leaf.promise().child) leaf = leaf.promise().child;
        bool ready = false;
        try {
            ready = WaitSatisfied(leaf.promise().wait, endOfFrame);
        } catch (const std::exception& e) {
            Log::Error("a routine's wait condition of " + routines[i].owner->TypeName() + " threw: " + e.what());
            routines[i].dead = true;
            routinesDirty = true;
            continue;
        }
        if (!ready) continue;
        leaf.resume();
        // `routines` may have grown: re-index.
        if (root.done() || root.promise().failed) {
            routines[i].dead = true;
            routinesDirty = true;
        }
    }
    CollectRoutines();
}

void World::CollectRoutines() {
    if (!routinesDirty) return;
    // Cleared before the frames are destroyed: destructors of their locals may stop other
    // routines, and the flag they set must survive for the next collection.
    routinesDirty = false;
    // Destroy frames only here, never while one of them runs.
    size_t w = 0;
    std::vector<Coroutine::Handle>& doomed = doomedRoutines;
    doomed.clear();
    for (size_t i = 0; i < routines.size(); ++i) {
        if (routines[i].dead) {
            doomed.push_back(routines[i].handle);
        } else {
            routines[w++] = routines[i];
        }
    }
    routines.resize(w);
    // Runs after the list is compacted, so code triggered by a frame's destruction sees no entry
    // for a freed routine.
    for (auto h : doomed) h.destroy();
}

// ---- shortcuts -----------------------------------------------------------------------------

GameObject* Instantiate(const Prefab& prefab, Transform* parent) { return World::Current()->Instantiate(prefab, parent); }
// Needs a living current world, as a prefab is not tied to one.
GameObject* Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent) {
    return World::Current()->Instantiate(prefab, position, rotation, parent);
}
// Goes through the object's own world, which need not be the current one, so the request lands in
// the queue of the world that owns it.
void Destroy(GameObject* go, float delaySeconds) {
    if (go) go->world().Destroy(go, delaySeconds);
}
void Destroy(Component* c, float delaySeconds) {
    if (c) c->world().Destroy(c, delaySeconds);
}
void DontDestroyOnLoad(GameObject* go) {
    if (go) go->world().DontDestroyOnLoad(go);
}

} // namespace engine
