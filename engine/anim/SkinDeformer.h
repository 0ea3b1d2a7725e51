#pragma once
// Bends one part of a character with the joints it is weighted to. After each frame's updates, when
// a joint has moved since the last time, the renderer's mesh is rewritten from the part's rest mesh
// (two bones per vertex, blended linearly). The first change gives the renderer a mesh of its own;
// until then it draws the shared rest mesh, so parts that never move cost nothing. On the null
// render backend nothing is drawn and the frame's bending is skipped.
#include <memory>
#include <vector>

#include "engine/anim/MeshBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class Mesh;
class SkinnedMeshRenderer;
class Transform;

class SkinDeformer final : public Component {
public:
    // The renderer to bend; the one on this object when unset at Bind.
    Ref<SkinnedMeshRenderer> target;
    // Bone i of the weights is bones[i].
    std::vector<Ref<Transform>> bones;

    // Takes `rest` (in this object's space, in the joints' current pose) as the undeformed part.
    void Bind(std::shared_ptr<const Mesh> rest, std::shared_ptr<const std::vector<BoneWeight>> weights);
    // Rewrites the mesh now if a joint moved since the last time; true when it did.
    bool Deform();
    // The renderer draws this deformer's own copy (the part has moved at least once).
    bool OwnsMesh() const { return own != nullptr; }
    const std::shared_ptr<const Mesh>& RestMesh() const { return rest; }

protected:
    void LateUpdate() override;

private:
    // Bone b relative to this object; false when a bone is gone.
    bool BoneMatrices(std::vector<Matrix4x4>& out) const;

    std::shared_ptr<const Mesh> rest;
    std::shared_ptr<const std::vector<BoneWeight>> weights;
    std::vector<Matrix4x4> bindInverse;
    std::vector<Matrix4x4> current;
    std::vector<Matrix4x4> last;
    std::shared_ptr<Mesh> own;
};

} // namespace engine
