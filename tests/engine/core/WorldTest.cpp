// The object model and frame loop: lifecycle order, deferred destroy, weak references, templates,
// scene reloads and exceptions escaping hooks.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

using namespace engine;

namespace {

// Not owned: points at the running fixture's `calls` and is null outside a test, so hooks have to
// check it before writing.
std::vector<std::string>* gCalls = nullptr;

// Records every hook into gCalls as "<tag>.<Hook>".
class Recorder : public Component {
public:
    explicit Recorder(std::string t = "r") : tag(std::move(t)) {}
    std::string tag;
    bool throwInUpdate = false;
    int updates = 0;

protected:
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update() override {
        // Counted before the throw, so an update that fails still shows in `updates`.
        ++updates;
        Log("Update");
        if (throwInUpdate) throw std::runtime_error("boom");
    }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }

private:
    void Log(const char* hook) {
        if (gCalls) gCalls->push_back(tag + "." + hook);
    }
};

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override { gCalls = &calls; }
    // The fixture's world is destroyed after TearDown, and components that go with it may still
    // run their hooks. With the pointer null they record nothing.
    void TearDown() override { gCalls = nullptr; }
    std::vector<std::string> calls;
    World world;
};

// Awake and OnEnable run inside AddComponent, while Start waits for the first step and comes just
// before the first Update. Deactivating gives OnDisable at once, so the later destruction adds
// only OnDestroy and no second OnDisable.
TEST_F(WorldTest, HooksRunInLifecycleOrderAndStartWaitsForTheNextFrame) {
    GameObject* go = world.CreateGameObject("a");
    go->AddComponent<Recorder>();
    EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    world.Step(0.016f);
    world.Step(0.016f);
    go->SetActive(false);
    world.Destroy(go);
    world.Step(0.016f);
    EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate",
                                               "r.Update", "r.LateUpdate", "r.OnDisable", "r.OnDestroy"}));
}

class Spawner : public Component {
public:
    bool spawned = false;

protected:
    void Update() override {
        if (spawned) return;
        // Set before the object is made, so one spawner creates one object however many frames
        // follow.
        spawned = true;
        world().CreateGameObject("late")->AddComponent<Recorder>("late");
    }
};

// The new recorder wakes during the spawner's Update in frame 1 but gets neither Start, Update nor
// LateUpdate there. Frame 2 gives it all three. The spawner records nothing itself, so the list
// holds the late object's hooks alone.
TEST_F(WorldTest, ComponentCreatedDuringAFrameStartsOnTheNextOne) {
    world.CreateGameObject("s")->AddComponent<Spawner>();
    world.Step(0.016f);
    EXPECT_EQ(calls, (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
    world.Step(0.016f);
    EXPECT_EQ(calls, (std::vector<std::string>{"late.Awake", "late.OnEnable", "late.Start", "late.Update",
                                               "late.LateUpdate"}));
}

TEST_F(WorldTest, TemplateWiresFieldsBeforeAwake) {
    struct Wired : Component {
        Ref<Transform> target;
        bool sawTarget = false;
        // Notes whether the reference was already set when Awake ran, which cannot be told
        // afterwards from the field itself.
        void Awake() override { sawTarget = static_cast<bool>(target); }
    };
    Prefab prefab{"thing", [](GameObject& root) {
                      GameObject* child = root.world().CreateGameObject("child", root.transform());
                      // `target` is assigned after AddComponent returns. If Awake ran inside
                      // AddComponent, as it does on an ordinary active object, `sawTarget` would
                      // stay false, so instantiating has to hold Awake back until this function is
                      // done.
                      root.AddComponent<Wired>()->target = child->transform();
                  }};
    GameObject* made = world.Instantiate(prefab, Vector3{1, 2, 3}, Quaternion::Identity());
    EXPECT_TRUE(made->GetComponent<Wired>()->sawTarget);
    EXPECT_EQ(made->transform()->Position(), (Vector3{1, 2, 3}));
    EXPECT_EQ(made->transform()->Find("child")->gameObject()->name, "child");
}

TEST_F(WorldTest, RefReadsEmptyOnceItsTargetIsDestroyedAtTheEndOfTheFrame) {
    GameObject* go = world.CreateGameObject("victim");
    auto* rec = go->AddComponent<Recorder>();
    Ref<GameObject> goRef = go;
    Ref<Recorder> compRef = rec;
    // A reference to a derived component converts to one of its base class, and has to read empty
    // at the same moment.
    Ref<Component> baseRef = compRef;
    world.Destroy(go);
    EXPECT_TRUE(goRef) << "destroy is deferred to the end of the frame";
    world.Step(0.016f);
    EXPECT_FALSE(goRef);
    EXPECT_FALSE(compRef);
    EXPECT_FALSE(baseRef);
    // A new object reusing the slot is not reachable through the old handle.
    GameObject* other = world.CreateGameObject("other");
    EXPECT_FALSE(goRef);
    EXPECT_TRUE(Ref<GameObject>(other));
}

// Twenty steps of 0.02 s make 0.4 s, short of the 0.5 s delay. The fifty steps at scale 0 last 1 s
// of real time but add no scaled time. Six more steps bring it to 0.52 s, past the delay.
TEST_F(WorldTest, DelayedDestroyFollowsScaledTime) {
    GameObject* go = world.CreateGameObject("timed");
    Ref<GameObject> ref = go;
    world.Destroy(go, 0.5f);
    for (int i = 0; i < 20; ++i) world.Step(0.02f); // 0.4 s
    EXPECT_TRUE(ref);
    Time::SetTimeScale(0);
    for (int i = 0; i < 50; ++i) world.Step(0.02f);
    EXPECT_TRUE(ref) << "a paused game does not destroy on a timer";
    Time::SetTimeScale(1);
    for (int i = 0; i < 6; ++i) world.Step(0.02f);
    EXPECT_FALSE(ref);
}

TEST_F(WorldTest, DestroyingAParentDestroysItsChildrenAndTheirComponents) {
    GameObject* parent = world.CreateGameObject("parent");
    GameObject* child = world.CreateGameObject("child", parent->transform());
    // The tag is set after Awake and OnEnable have been recorded as "r", so the check below looks
    // at the last call only.
    child->AddComponent<Recorder>()->tag = "child";
    Ref<GameObject> childRef = child;
    world.Destroy(parent);
    world.Step(0.016f);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(calls.back(), "child.OnDestroy");
}

TEST_F(WorldTest, ExceptionInAHookIsLoggedWithComponentAndHookAndTheNextCallbackRuns) {
    LogCapture log;
    // Made before `good`, so its throw comes first in each frame and would keep `good` from
    // updating if it escaped. Its own count of 2 shows that a component whose hook threw is still
    // updated in the next frame.
    auto* bad = world.CreateGameObject("bad")->AddComponent<Recorder>();
    bad->throwInUpdate = true;
    auto* good = world.CreateGameObject("good")->AddComponent<Recorder>();
    world.Step(0.016f);
    world.Step(0.016f);
    EXPECT_EQ(good->updates, 2);
    EXPECT_EQ(bad->updates, 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Recorder.Update on 'bad' threw: boom"));
}

TEST_F(WorldTest, InactiveObjectsAreNotUpdatedAndWakeWhenActivated) {
    GameObject* go = world.CreateGameObject("sleeper");
    // Switched off before the component is added, so AddComponent itself must not run Awake. The
    // call to SetActive(true) below is what lets the hooks begin.
    go->SetActive(false);
    auto* rec = go->AddComponent<Recorder>();
    world.Step(0.016f);
    EXPECT_TRUE(calls.empty()) << "no Awake while inactive";
    go->SetActive(true);
    world.Step(0.016f);
    EXPECT_EQ(rec->updates, 1);
    EXPECT_EQ(calls.front(), "r.Awake");
}

// Keeps one instance across scene loads: the first to wake claims the static pointer and marks its
// object as kept, and one that wakes later destroys its own object.
class Singleton : public Component {
public:
    static inline Singleton* instance = nullptr;

protected:
    void Awake() override {
        if (instance && instance != this) {
            // Destruction is deferred, so this object lives on for the rest of the frame. The
            // return keeps it from taking over `instance` and from being marked as kept.
            Destroy(gameObject());
            return;
        }
        instance = this;
        DontDestroyOnLoad(gameObject());
    }
    void OnDestroy() override {
        // A duplicate is destroyed while the first is still in use, so only the holder may clear
        // the pointer. Clearing it also keeps it from pointing at a destroyed component once the
        // world goes.
        if (instance == this) instance = nullptr;
    }
};

TEST_F(WorldTest, KeptObjectsSurviveASceneLoadAndALaterDuplicateIsDestroyed) {
    auto build = [](World& w) {
        w.CreateGameObject("manager")->AddComponent<Singleton>();
        w.CreateGameObject("scenery");
    };
    world.LoadScene(build);
    Singleton* first = Singleton::instance;
    Ref<GameObject> scenery = world.Find("scenery");
    ASSERT_TRUE(scenery);
    // The second load removes the old scenery, keeps the first manager and builds another. The new
    // manager's Awake asks for its own destruction, which the step below carries out, leaving one
    // Singleton.
    world.LoadScene(build);
    world.Step(0.016f);
    EXPECT_FALSE(scenery) << "scene objects go with the old scene";
    EXPECT_EQ(Singleton::instance, first);
    EXPECT_EQ(world.FindObjectsOfType<Singleton>().size(), 1u);
}

// An interface with no tie to Component, so looking it up on an object needs a cast across to
// another base and not just down the component classes.
struct Greeter {
    virtual ~Greeter() = default;
    virtual std::string Greet() const = 0;
};
class Base : public Component {};
class Derived : public Base, public Greeter {
public:
    std::string Greet() const override { return "hi"; }
};
class Other : public Component {};

TEST_F(WorldTest, TypeTestsAnswerAsDynamicCastDoesEveryTimeTheyAreAsked) {
    GameObject* go = world.CreateGameObject("typed");
    Derived* derived = go->AddComponent<Derived>();
    // Added after `derived`, which is a Base too, so asking for the first Base has to give
    // `derived`.
    Base* base = go->AddComponent<Base>();
    for (int ask = 0; ask < 2; ++ask) { // the second round reads what the first learnt
        EXPECT_EQ(go->GetComponent<Derived>(), derived);
        EXPECT_EQ(go->GetComponent<Base>(), static_cast<Base*>(derived)) << "the first of a base class";
        EXPECT_EQ(go->GetComponent<Other>(), nullptr);
        ASSERT_NE(go->GetComponent<Greeter>(), nullptr);
        // In a class with two bases the Greeter part usually has another address than the
        // Component part. Comparing with the static_cast result shows that the pointer was
        // adjusted, and calling Greet() through it shows that it works.
        EXPECT_EQ(go->GetComponent<Greeter>(), static_cast<Greeter*>(derived)) << "an interface beside Component";
        EXPECT_EQ(go->GetComponent<Greeter>()->Greet(), "hi");
        EXPECT_EQ(go->GetComponent<Transform>(), go->transform());
        // This object is a plain Base, so the cast down to Derived has to fail although the class
        // is related.
        EXPECT_EQ(ComponentAs<Derived>(base), nullptr);
        EXPECT_EQ(ComponentAs<Component>(base), base);
        std::vector<Base*> bases;
        go->GetComponents<Base>(bases);
        EXPECT_EQ(bases, (std::vector<Base*>{derived, base}));
    }
}

// Only a LateUpdate of its own, noted like Recorder's.
class LateOnly : public Component {
protected:
    // With no Update of its own, it should turn up in the late hooks alone, yet still in its place
    // by creation.
    void LateUpdate() override {
        if (gCalls) gCalls->push_back(gameObject()->name + ".LateUpdate");
    }
};

// Five objects are made; c is destroyed at the end of the frame, d at once, and f is added last.
// The survivors a, b, e and f have to keep that order in the hooks, in the object list and in
// searches by type. b is missing from the updates because its class has only a LateUpdate.
TEST_F(WorldTest, HooksKeepCreationOrderAcrossDestroysAndClassesWithOneHook) {
    std::vector<GameObject*> made;
    for (const char* name : {"a", "b", "c", "d", "e"}) made.push_back(world.CreateGameObject(name));
    made[0]->AddComponent<Recorder>("a");
    made[1]->AddComponent<LateOnly>();
    made[2]->AddComponent<Recorder>("c");
    made[3]->AddComponent<Recorder>("d");
    made[4]->AddComponent<Recorder>("e");
    world.Step(0.016f);
    world.Destroy(made[2]);
    world.DestroyImmediate(made[3]);
    world.CreateGameObject("f")->AddComponent<Recorder>("f");
    world.Step(0.016f); // c goes at the end of this frame, f starts
    // Drops what the first two frames recorded, so the list below is that of one settled frame.
    calls.clear();
    world.Step(0.016f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Update", "e.Update", "f.Update", "a.LateUpdate", "b.LateUpdate",
                                               "e.LateUpdate", "f.LateUpdate"}));
    std::vector<std::string> names;
    for (const auto& go : world.Objects()) names.push_back(go->name);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "e", "f"}));
    std::vector<std::string> tags;
    for (Recorder* r : world.FindObjectsOfType<Recorder>()) tags.push_back(r->tag);
    EXPECT_EQ(tags, (std::vector<std::string>{"a", "e", "f"}));
    EXPECT_EQ(world.Find("e"), made[4]);
}

// Runs `onUpdate` in its Update, as game code that shows or hides others does.
class Waker : public Component {
public:
    std::function<void()> onUpdate;

protected:
    void Update() override {
        if (gCalls) gCalls->push_back("w.Update");
        if (onUpdate) onUpdate();
    }
};

TEST_F(WorldTest, AComponentWokenDuringTheUpdatesRunsInItsPlaceThisFrameOnlyIfItsPlaceIsStillAhead) {
    // Objects are made in the order of `layout`: w wakes s (put to sleep a frame before) and, when
    // there is an h, first destroys h, which leaves a hole just before the place s goes back to.
    struct Case {
        // Each letter makes one object in this order: w has the Waker, s the recorder that sleeps,
        // z a recorder that stays awake, h one to be destroyed. In "wsz" the place of s is still
        // ahead when w wakes it, so it updates in that frame. In "swz" its turn has passed, so it
        // first updates in the next frame, ahead of w.
        const char* layout;
        bool byObject; // s sleeps on an inactive object, or as a disabled component
        std::vector<std::string> frame, next;
    };
    const std::vector<std::string> ahead = {"w.Update", "s.Update", "z.Update"};
    const std::vector<std::string> behind = {"w.Update", "z.Update"};
    const std::vector<std::string> order = {"s.Update", "w.Update", "z.Update"};
    const std::vector<Case> cases = {
        {"wsz", true, ahead, ahead},     {"wsz", false, ahead, ahead},
        {"swz", true, behind, order},    {"swz", false, behind, order},
        {"whsz", true, ahead, ahead},    {"whsz", false, ahead, ahead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + (c.byObject ? " inactive object" : " disabled component"));
        // Each case gets a world of its own, so the order of creation is the layout and nothing
        // else.
        World w;
        GameObject* sleeper = nullptr;
        GameObject* doomed = nullptr;
        Recorder* s = nullptr;
        Waker* waker = nullptr;
        for (const char* k = c.layout; *k; ++k) {
            GameObject* go = w.CreateGameObject(std::string(1, *k));
            if (*k == 'w') waker = go->AddComponent<Waker>();
            if (*k == 's') s = go->AddComponent<Recorder>("s"), sleeper = go;
            if (*k == 'z') go->AddComponent<Recorder>("z");
            if (*k == 'h') go->AddComponent<Recorder>("h"), doomed = go;
        }
        // The waker has no `onUpdate` yet, so this frame starts every component and wakes nothing.
        w.Step(0.016f);
        c.byObject ? sleeper->SetActive(false) : s->SetEnabled(false);
        w.Step(0.016f); // s is seen asleep
        // The waker updates in both frames that are checked, but may act only in the first. A
        // second run would use `doomed` after it was destroyed.
        bool armed = true;
        waker->onUpdate = [&] {
            if (!armed) return;
            armed = false;
            // h stands after w, so it is gone before its own turn, and "h.Update" is missing even
            // from the frame that destroys it.
            if (doomed) w.DestroyImmediate(doomed);
            c.byObject ? sleeper->SetActive(true) : s->SetEnabled(true);
        };
        auto updatesOfAFrame = [&] {
            calls.clear();
            w.Step(0.016f);
            std::vector<std::string> updates;
            // The dot in ".Update" matters: "s.LateUpdate" also ends in "Update" but not in
            // ".Update", so late hooks are left out.
            for (const std::string& call : calls)
                if (call.ends_with(".Update")) updates.push_back(call);
            return updates;
        };
        EXPECT_EQ(updatesOfAFrame(), c.frame);
        EXPECT_EQ(updatesOfAFrame(), c.next);
    }
}

TEST_F(WorldTest, StructureChangesCountCreationsAndDestructionsOnly) {
    // Later counts are taken relative to this one, so the test does not depend on what a new world
    // starts with.
    unsigned long long before = world.StructureChanges();
    GameObject* go = world.CreateGameObject("a");
    auto* rec = go->AddComponent<Recorder>();
    // One for the object and one for the recorder. The transform that comes with the object is not
    // counted apart.
    EXPECT_EQ(world.StructureChanges(), before + 2);
    world.Step(0.016f);
    go->SetActive(false);
    go->transform()->SetLocalPosition({1, 2, 3});
    EXPECT_EQ(world.StructureChanges(), before + 2) << "activity and movement are not structure";
    EXPECT_EQ(world.StartsSoFar(), 1u) << "the recorder started in the first frame";
    world.DestroyImmediate(rec);
    world.Destroy(go);
    world.Step(0.016f);
    // The component was destroyed by itself and the object after it, one change each: 2 + 2 = 4.
    EXPECT_EQ(world.StructureChanges(), before + 4);
}

TEST_F(WorldTest, FindFirstObjectOfTypeSkipsInactiveUnlessAsked) {
    GameObject* a = world.CreateGameObject("a");
    a->AddComponent<Recorder>()->tag = "a";
    a->SetActive(false);
    world.CreateGameObject("b")->AddComponent<Recorder>()->tag = "b";
    // a was created first but is inactive, so the plain search passes over it to b. Asking for
    // inactive objects too makes a the first again.
    EXPECT_EQ(world.FindFirstObjectOfType<Recorder>()->tag, "b");
    EXPECT_EQ(world.FindFirstObjectOfType<Recorder>(true)->tag, "a");
}

TEST(TransformTest, ReparentingKeepsTheWorldPose) {
    World world;
    GameObject* parent = world.CreateGameObject("p");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    parent->transform()->SetLocalScale({2, 2, 2});
    GameObject* child = world.CreateGameObject("c");
    child->transform()->SetPosition({1, 2, 3});
    child->transform()->SetRotation(Quaternion::Euler(0, 45, 0));

    // The child stays at (1, 2, 3), which is (-9, 2, 3) from the parent. Undoing the 90 degree
    // turn and the scale of 2 gives a local position of (-1.5, 1, -4.5), and the local scale
    // becomes 0.5 so that the world scale stays 1.
    child->transform()->SetParent(parent->transform());
    Vector3 p = child->transform()->Position();
    EXPECT_NEAR(p.x, 1, 1e-4);
    EXPECT_NEAR(p.y, 2, 1e-4);
    EXPECT_NEAR(p.z, 3, 1e-4);
    EXPECT_NEAR(child->transform()->EulerAngles().y, 45, 1e-3);
    EXPECT_NEAR(child->transform()->LossyScale().x, 1, 1e-5);

    // Moving the parent carries the child.
    parent->transform()->Translate({0, 5, 0});
    // 2 + 5 = 7. The parent is turned about the vertical axis only, so a move along y is the same
    // in its own space as in the world.
    EXPECT_NEAR(child->transform()->Position().y, 7, 1e-4);

    // Without keeping the world pose the local values stay.
    GameObject* other = world.CreateGameObject("o");
    other->transform()->SetLocalPosition({1, 0, 0});
    // With false the local pose is left as it was and the world pose changes instead: the parent,
    // now at (10, 5, 0), turns and doubles the offset (1, 0, 0), which puts the object at (10, 5,
    // -2).
    other->transform()->SetParent(parent->transform(), false);
    EXPECT_EQ(other->transform()->LocalPosition(), (Vector3{1, 0, 0}));
}

// The world matrix worked out from the local poses up the chain, with nothing kept.
Matrix4x4 FreshWorldMatrix(const Transform* t) {
    // The parent's matrix goes on the left, so a point is taken through the local pose first and
    // then up the chain. The recursion ends at a transform without a parent, whose local matrix is
    // its world matrix.
    Matrix4x4 m = Matrix4x4::TRS(t->LocalPosition(), t->LocalRotation(), t->LocalScale());
    return t->Parent() ? FreshWorldMatrix(t->Parent()) * m : m;
}

// Each step alters one transform of the chain root, mid, leaf, or moves mid under `other`, and all
// four are then compared with values worked out afresh. The steps build on each other, so their
// order is part of the test: "other moves" reaches mid and leaf only because mid was put under it
// just before.
TEST(TransformTest, TheKeptWorldPoseFollowsEveryChangeAboveAndBelow) {
    World world;
    Transform* root = world.CreateGameObject("root")->transform();
    Transform* mid = world.CreateGameObject("mid", root)->transform();
    Transform* leaf = world.CreateGameObject("leaf", mid)->transform();
    Transform* other = world.CreateGameObject("other")->transform();
    // `other` gets a position and a turn of its own, so moving mid under it has to change the
    // matrices kept for mid and leaf.
    other->SetLocalPosition({-4, 1, 2});
    other->SetLocalRotation(Quaternion::Euler(10, 0, 30));
    mid->SetLocalPosition({0, 1, 0});
    leaf->SetLocalPosition({0.5f, 0, 0});
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Step> steps = {
        {"root moves", [&] { root->SetLocalPosition({3, 0, 1}); }},
        {"root turns", [&] { root->SetLocalRotation(Quaternion::Euler(0, 90, 0)); }},
        {"mid grows", [&] { mid->SetLocalScale({2, 1, 2}); }},
        {"mid turns", [&] { mid->Rotate({0, 0, 45}); }},
        {"leaf placed in world space", [&] { leaf->SetPosition({1, 2, 3}); }},
        {"leaf turned in world space", [&] { leaf->SetRotation(Quaternion::Euler(5, 6, 7)); }},
        {"mid moves under other", [&] { mid->SetParent(other, true); }},
        {"other moves", [&] { other->Translate({0, -2, 0}); }},
        {"mid back to the top", [&] { mid->SetParent(nullptr, false); }},
    };
    for (const Step& step : steps) {
        // Read everything first, so each change lands on kept values.
        for (Transform* t : {root, mid, leaf, other}) t->LocalToWorldMatrix(), t->WorldToLocalMatrix(), t->Rotation(), t->LossyScale();
        step.change();
        for (Transform* t : {root, mid, leaf, other}) {
            SCOPED_TRACE(std::string(step.what) + ", " + t->gameObject()->name);
            Matrix4x4 fresh = FreshWorldMatrix(t);
            Matrix4x4 kept = t->LocalToWorldMatrix();
            // Compared for exact equality, so the kept matrix has to come from the same products
            // in the same order, not merely be close. The index walks the 4 by 4 matrix row by
            // row: i = 7 is m[1][3].
            for (int i = 0; i < 16; ++i) EXPECT_EQ(kept.m[i / 4][i % 4], fresh.m[i / 4][i % 4]) << i;
            Vector3 p = t->Position();
            // A child's position is its local position taken through the parent's world matrix. At
            // the top there is nothing to apply, so the local position has to come back unchanged.
            Vector3 expected = t->Parent() ? FreshWorldMatrix(t->Parent()).MultiplyPoint3x4(t->LocalPosition())
                                           : t->LocalPosition();
            EXPECT_EQ(p, expected);
            // Out to world space and back again. Undoing a transform rounds, so this allows a
            // small difference where the checks above allow none.
            Vector3 back = t->InverseTransformPoint(t->TransformPoint({1, 2, 3}));
            EXPECT_NEAR(back.x, 1, 1e-3);
            EXPECT_NEAR(back.z, 3, 1e-3);
            // The product is normalised at each level of the chain, and the expected value has to
            // do the same for the exact comparison to hold.
            Quaternion r = t->Parent() ? (t->Parent()->Rotation() * t->LocalRotation()).Normalized() : t->LocalRotation();
            EXPECT_EQ(t->Rotation().x, r.x);
            EXPECT_EQ(t->Rotation().w, r.w);
        }
    }
}

TEST(TransformTest, DirectionsFollowRotation) {
    World world;
    Transform* t = world.CreateGameObject("t")->transform();
    // Forward is +z before any turn, and 90 degrees about y carries it to +x.
    t->SetEulerAngles({0, 90, 0});
    EXPECT_NEAR(t->Forward().x, 1, 1e-5);
    // The transform is at the origin, so a target at z = -5 makes the unit forward vector point to
    // z = -1, whatever the turn before was.
    t->LookAt({0, 0, -5});
    EXPECT_NEAR(t->Forward().z, -1, 1e-5);
    // Angles come back as they went in: 200 has to read as 200 and not as the equal turn of -160.
    // With x at 30, well short of straight up or down, the other two angles are not mixed into
    // each other.
    t->SetEulerAngles({30, 200, 10});
    Vector3 e = t->EulerAngles();
    EXPECT_NEAR(e.x, 30, 1e-3);
    EXPECT_NEAR(e.y, 200, 1e-3);
    EXPECT_NEAR(e.z, 10, 1e-3);
}

} // namespace
