#pragma once
// Position, rotation and scale of a game object, relative to its parent. The world pose is kept
// once worked out and worked out again only after this transform or one above it has changed.
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

class Transform final : public Component {
public:
    Vector3 LocalPosition() const { return localPosition; }
    void SetLocalPosition(Vector3 p) {
        localPosition = p;
        Moved();
    }
    Quaternion LocalRotation() const { return localRotation; }
    void SetLocalRotation(Quaternion q) {
        localRotation = q.Normalized();
        Moved();
    }
    Vector3 LocalScale() const { return localScale; }
    void SetLocalScale(Vector3 s) {
        localScale = s;
        Moved();
    }
    Vector3 LocalEulerAngles() const { return localRotation.EulerAngles(); }
    // Grows whenever the world pose may have changed since it was last read (this transform or one
    // above it moved): what keeps something worked out from the pose compares it.
    unsigned long long Moves() const { return moves; }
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
    Matrix4x4 WorldToLocalMatrix() const;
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
    // The local pose or the parent changed: the world pose of this transform and of every one
    // below it must be worked out again.
    void Moved();

    Vector3 localPosition;
    Quaternion localRotation;
    Vector3 localScale = Vector3::One();
    Transform* parent = nullptr;
    std::vector<Transform*> children;

    // The world pose, each part valid while its bit is clear. A stale part here means the same
    // part is stale everywhere below, so marking stops at a transform already wholly stale.
    enum : unsigned char { MATRIX = 1, INVERSE = 2, ROTATION = 4, SCALE = 8, ALL_STALE = 15 };
    mutable unsigned char stale = ALL_STALE;
    unsigned long long moves = 0;
    mutable Matrix4x4 worldMatrix;
    mutable Matrix4x4 worldInverse;
    mutable Quaternion worldRotation;
    mutable Vector3 worldScale;
};

} // namespace engine
