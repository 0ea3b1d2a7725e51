#pragma once
// A renderer for a character's body parts: it holds its own mesh (no MeshFilter). Bones and
// skinning are the animation backend's concern; scene logic only needs materials and bounds.
#include <memory>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class SkinnedMeshRenderer final : public Renderer {
public:
    SkinnedMeshRenderer() = default;
    explicit SkinnedMeshRenderer(std::shared_ptr<Mesh> mesh, MaterialPtr m = nullptr)
        : sharedMesh(std::move(mesh)) {
        if (m) SetSharedMaterial(std::move(m));
    }
    std::shared_ptr<Mesh> sharedMesh;
    Bounds LocalBounds() const override;
};

} // namespace engine
