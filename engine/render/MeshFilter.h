#pragma once
// Holds the mesh a MeshRenderer on the same object draws.
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshFilter final : public Component {
public:
    MeshFilter() = default;
    explicit MeshFilter(std::shared_ptr<Mesh> m) : mesh(std::move(m)) {}
    std::shared_ptr<Mesh> mesh;
};

} // namespace engine
