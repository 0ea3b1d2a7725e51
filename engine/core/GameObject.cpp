/*
 * Builds game objects around their transform, attaches components, and spreads active state down
 * the tree. An object is active in the hierarchy when its own flag and its parent's hierarchy
 * state are both true. SetActive changes the flag, and RefreshActive recomputes the result and
 * tells the world about each object that changed.
 */
#include "engine/core/GameObject.h"

#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(World& w, std::string n) : name(std::move(n)), ownerWorld(&w) {
    auto t = std::unique_ptr<Transform>(new Transform());
    t->owner = this;
    t->classIndex = detail::ClassIndex<Transform>();
    t->awoken = true;
    // A transform has no Update or LateUpdate: it never joins the world's hook lists.
    t->ownUpdate = false;
    t->ownLateUpdate = false;
    transformComponent = t.get();
    // Stored directly rather than through Attach, so the transform is the first component and
    // OnComponentAttached is not called for it.
    components.push_back(std::move(t));
}

GameObject::~GameObject() = default;

void GameObject::Attach(std::unique_ptr<Component> c) {
    c->owner = this;
    Component* raw = c.get();
    components.push_back(std::move(c));
    World::HierarchyChanged(*this);
    ownerWorld->OnComponentAttached(raw);
}

const GameObject* GameObject::FindInTree(bool includeInactive, Match match, void* context) const {
    // An inactive object hides its whole subtree, active children included.
    if (!includeInactive && !activeInHierarchy) return nullptr;
    if (match(*this, context)) return this;
    for (Transform* child : transformComponent->Children())
        if (const GameObject* found = child->gameObject()->FindInTree(includeInactive, match, context))
            return found;
    return nullptr;
}

const GameObject* GameObject::Parent() const {
    const Transform* p = transformComponent->Parent();
    return p ? p->gameObject() : nullptr;
}

void GameObject::SetActive(bool value) {
    if (activeSelf == value) return;
    activeSelf = value;
    Transform* p = transformComponent->Parent();
    bool parentActive = !p || p->gameObject()->ActiveInHierarchy();
    RefreshActive(parentActive);
}

void GameObject::RefreshActive(bool parentActive) {
    bool now = activeSelf && parentActive;
    // An unchanged result ends the descent, since nothing below can differ: setting the flag under
    // an inactive parent stops here.
    if (now == activeInHierarchy) return;
    activeInHierarchy = now;
    World::HierarchyChanged(*this);
    // Parents activate before their children but deactivate after them.
    if (now) {
        ownerWorld->Activate(this);
        for (Transform* child : transformComponent->Children()) child->gameObject()->RefreshActive(true);
    } else {
        for (Transform* child : transformComponent->Children()) child->gameObject()->RefreshActive(false);
        ownerWorld->Deactivate(this);
    }
}

} // namespace engine
