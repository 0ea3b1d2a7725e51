/*
 * Works out world poses lazily from local ones and maintains the parent and child links. A getter
 * recomputes its part only while that part's stale bit is set, asking the parent for its own part
 * first, and then clears the bit. Changes to the pose or parent call Moved, which marks the whole
 * subtree stale. Changes to the links or to sibling order are also reported to the world through
 * HierarchyChanged.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

Vector3 Transform::Position() const { return parent ? parent->TransformPoint(localPosition) : localPosition; }

void Transform::SetPosition(Vector3 p) {
    localPosition = parent ? parent->InverseTransformPoint(p) : p;
    Moved();
}

Quaternion Transform::Rotation() const {
    if (stale & ROTATION) {
        // Asking the parent also refreshes its rotation, so a clean part here means the same part
        // is clean all the way up. Moved relies on this to stop early.
        worldRotation = parent ? (parent->Rotation() * localRotation).Normalized() : localRotation;
        stale &= static_cast<unsigned char>(~ROTATION);
    }
    return worldRotation;
}

void Transform::SetRotation(Quaternion q) {
    localRotation = parent ? (parent->Rotation().Inverse() * q).Normalized() : q.Normalized();
    Moved();
}

Vector3 Transform::LossyScale() const {
    if (stale & SCALE) {
        worldScale = parent ? Vector3::Scale(parent->LossyScale(), localScale) : localScale;
        stale &= static_cast<unsigned char>(~SCALE);
    }
    return worldScale;
}

Matrix4x4 Transform::LocalToWorldMatrix() const {
    if (stale & MATRIX) {
        Matrix4x4 local = Matrix4x4::TRS(localPosition, localRotation, localScale);
        worldMatrix = parent ? parent->LocalToWorldMatrix() * local : local;
        stale &= static_cast<unsigned char>(~MATRIX);
    }
    return worldMatrix;
}

Matrix4x4 Transform::WorldToLocalMatrix() const {
    if (stale & INVERSE) {
        worldInverse = LocalToWorldMatrix().Inverse();
        stale &= static_cast<unsigned char>(~INVERSE);
    }
    return worldInverse;
}

void Transform::Moved() {
    if (stale == ALL_STALE) return; // nothing read since the last move: nothing to tell
    stale = ALL_STALE;
    // Two moves with no read between them count once, because the second returns above.
    ++moves;
    for (Transform* child : children) child->Moved();
}

void Transform::LookAt(Vector3 target, Vector3 up) {
    Vector3 d = target - Position();
    // A target within about 1e-6 units gives no usable direction, so the rotation is left alone.
    if (d.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(d, up));
}

void Transform::Detach() {
    if (!parent) return;
    World::HierarchyChanged(*gameObject()); // the tree it leaves
    auto& siblings = parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent = nullptr;
    Moved();
    World::HierarchyChanged(*gameObject()); // the tree it now roots
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent || newParent == this) return;
    if (newParent && newParent->IsChildOf(this)) return; // would make a cycle
    // The world pose must be read before Detach, which drops the parent it is worked out through.
    Vector3 worldPos = Position();
    Quaternion worldRot = Rotation();
    Vector3 keptScale = LossyScale();
    Detach();
    parent = newParent;
    if (parent) parent->children.push_back(this);
    Moved();
    World::HierarchyChanged(*gameObject());
    if (worldPositionStays) {
        // The new parent is already linked, so these setters convert the world pose into its
        // space.
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vector3 ps = parent ? parent->LossyScale() : Vector3::One();
        // A kept scale of 2 under a parent scale of 4 gives a local 0.5. A zero parent scale
        // cannot be divided out, so the kept value is used as it is.
        auto div = [](float a, float b) { return b == 0.0f ? a : a / b; };
        localScale = {div(keptScale.x, ps.x), div(keptScale.y, ps.y), div(keptScale.z, ps.z)};
        Moved();
    }
    bool parentActive = !parent || parent->gameObject()->ActiveInHierarchy();
    gameObject()->RefreshActive(parentActive);
}

// For "a/b" the first pass matches child "a" and leaves "b" for the next. The first child with a
// matching name wins, with no backtracking, and an empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : current->children)
            if (c->gameObject()->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        current = next;
        // Without this break, npos + 1 would wrap to 0 and the path would never shrink.
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(current);
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent) t = t->parent;
    return t;
}

// The walk starts at this transform, so it counts as a child of itself.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent)
        if (t == other) return true;
    return false;
}

int Transform::SiblingIndex() const {
    if (!parent) return 0;
    auto it = std::find(parent->children.begin(), parent->children.end(), this);
    return static_cast<int>(it - parent->children.begin());
}

void Transform::SetAsLastSibling() {
    if (!parent) return;
    auto& s = parent->children;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    s.push_back(this);
    // Order does not affect the pose, so Moved is not needed.
    World::HierarchyChanged(*gameObject());
}

void Transform::SetAsFirstSibling() {
    if (!parent) return;
    auto& s = parent->children;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    s.insert(s.begin(), this);
    World::HierarchyChanged(*gameObject());
}

} // namespace engine
