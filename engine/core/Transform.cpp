#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

Vector3 Transform::Position() const { return parent ? parent->TransformPoint(localPosition) : localPosition; }

void Transform::SetPosition(Vector3 p) { localPosition = parent ? parent->InverseTransformPoint(p) : p; }

Quaternion Transform::Rotation() const {
    return parent ? (parent->Rotation() * localRotation).Normalized() : localRotation;
}

void Transform::SetRotation(Quaternion q) {
    localRotation = parent ? (parent->Rotation().Inverse() * q).Normalized() : q.Normalized();
}

Vector3 Transform::LossyScale() const {
    return parent ? Vector3::Scale(parent->LossyScale(), localScale) : localScale;
}

Matrix4x4 Transform::LocalToWorldMatrix() const {
    Matrix4x4 local = Matrix4x4::TRS(localPosition, localRotation, localScale);
    return parent ? parent->LocalToWorldMatrix() * local : local;
}

void Transform::LookAt(Vector3 target, Vector3 up) {
    Vector3 d = target - Position();
    if (d.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(d, up));
}

void Transform::Detach() {
    if (!parent) return;
    auto& siblings = parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent = nullptr;
    World::HierarchyChanged();
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent || newParent == this) return;
    if (newParent && newParent->IsChildOf(this)) return; // would make a cycle
    Vector3 worldPos = Position();
    Quaternion worldRot = Rotation();
    Vector3 worldScale = LossyScale();
    Detach();
    parent = newParent;
    if (parent) parent->children.push_back(this);
    World::HierarchyChanged();
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vector3 ps = parent ? parent->LossyScale() : Vector3::One();
        auto div = [](float a, float b) { return b == 0.0f ? a : a / b; };
        localScale = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    }
    bool parentActive = !parent || parent->gameObject()->ActiveInHierarchy();
    gameObject()->RefreshActive(parentActive);
}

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
    World::HierarchyChanged();
}

void Transform::SetAsFirstSibling() {
    if (!parent) return;
    auto& s = parent->children;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    s.insert(s.begin(), this);
    World::HierarchyChanged();
}

} // namespace engine
