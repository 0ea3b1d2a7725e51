#pragma once
// Draws the mesh of the MeshFilter on the same object.
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"

namespace engine {

class MeshRenderer final : public Renderer {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(MaterialPtr m) { SetSharedMaterial(std::move(m)); }
    // The mesh of the MeshFilter on this object, or null.
    std::shared_ptr<Mesh> GetMesh() const;
    Bounds LocalBounds() const override;
};

} // namespace engine
