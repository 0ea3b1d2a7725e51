/*
 * Keeps a renderer's material slots, makes its private material copies on demand and computes its
 * world bounds. A second array of weak pointers, kept as long as the materials, marks the slots
 * that hold such a copy, so the setters update both. GetBounds takes its box from the virtual
 * LocalBounds, which the two mesh renderers here answer from their mesh.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace engine {

Renderer::~Renderer() = default;

// The flag pairs one HoldFrame with one ReleaseFrame, even if either method runs twice.
void Renderer::Awake() {
    if (holdsFrame) return;
    holdsFrame = true;
    RenderBackend::HoldFrame(world());
}

void Renderer::OnDestroy() {
    if (!holdsFrame) return;
    holdsFrame = false;
    RenderBackend::ReleaseFrame(world());
}

void Renderer::SetSharedMaterials(std::vector<MaterialPtr> list) {
    materials = std::move(list);
    instances.assign(materials.size(), {});
}

void Renderer::SetSharedMaterial(MaterialPtr m) {
    if (materials.empty()) {
        materials.push_back(std::move(m));
        instances.assign(1, {});
    } else {
        materials[0] = std::move(m);
        instances[0].reset();
    }
}

// The null check matters: an empty weak pointer locks to null and would equal an empty slot.
bool Renderer::IsInstance(size_t index) const {
    if (index >= materials.size() || index >= instances.size() || !materials[index]) return false;
    return instances[index].lock() == materials[index];
}

MaterialPtr Renderer::Material() {
    if (materials.empty() || !materials[0]) return nullptr;
    if (!IsInstance(0)) {
        MaterialPtr copy = materials[0]->Copy();
        copy->name += " (Instance)";
        materials[0] = copy;
        instances[0] = copy;
    }
    return materials[0];
}

const std::vector<MaterialPtr>& Renderer::Materials() {
    for (size_t i = 0; i < materials.size(); ++i) {
        if (!materials[i] || IsInstance(i)) continue;
        MaterialPtr copy = materials[i]->Copy();
        copy->name += " (Instance)";
        materials[i] = copy;
        instances[i] = copy;
    }
    return materials;
}

Bounds Renderer::LocalBounds() const {
    return Bounds();
}

// Box around all eight transformed corners, so it still encloses a rotated mesh. The bits of k
// pick the ends: k = 5 is hi.x, lo.y, hi.z.
Bounds Renderer::GetBounds() const {
    Bounds local = LocalBounds();
    Matrix4x4 m = transform()->LocalToWorldMatrix();
    Vector3 lo = local.Min(), hi = local.Max();
    Bounds out(m.MultiplyPoint3x4(lo), Vector3{});
    for (int k = 0; k < 8; ++k) {
        Vector3 corner{(k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z};
        out.Encapsulate(m.MultiplyPoint3x4(corner));
    }
    return out;
}

std::shared_ptr<Mesh> MeshRenderer::GetMesh() const {
    MeshFilter* f = GetComponent<MeshFilter>();
    return f ? f->mesh : nullptr;
}

Bounds MeshRenderer::LocalBounds() const {
    std::shared_ptr<Mesh> mesh = GetMesh();
    return mesh ? mesh->GetBounds() : Bounds();
}

Bounds SkinnedMeshRenderer::LocalBounds() const {
    return sharedMesh ? sharedMesh->GetBounds() : Bounds();
}

} // namespace engine
