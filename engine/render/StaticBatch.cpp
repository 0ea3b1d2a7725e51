/*
 * Merges the eligible mesh renderers under a root into larger world-space meshes. A first pass
 * sorts them into groups by material and shadow setting; a second builds one mesh for each group
 * of two or more, switches the sources off and creates an object that draws the result. Groups of
 * one stay as they were and are not counted.
 */
#include "engine/render/StaticBatch.h"

#include <map>
#include <utility>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"

namespace engine {

namespace {

// Walks up past the batching root to the top of the scene, so an Outline anywhere above counts
// too.
bool Outlined(const GameObject& go) {
    for (Transform* t = go.transform(); t; t = t->Parent())
        if (t->gameObject()->GetComponent<Outline>()) return true;
    return false;
}

} // namespace

StaticBatchResult CombineStaticMeshes(GameObject& root) {
    StaticBatchResult result;
    std::vector<MeshRenderer*> renderers;
    root.GetComponentsInChildren<MeshRenderer>(renderers);
    // Groups in the order their first member comes, so the same scene batches the same way.
    std::vector<std::pair<std::pair<Material*, bool>, std::vector<MeshRenderer*>>> groups;
    // Maps a key to its place in groups; walking this map instead would order batches by pointer
    // address.
    std::map<std::pair<Material*, bool>, size_t> index;
    for (MeshRenderer* r : renderers) {
        if (!r->Enabled() || r->SharedMaterials().size() != 1 || !r->SharedMaterial()) continue;
        const std::shared_ptr<Mesh> mesh = r->GetMesh();
        if (!mesh || mesh->indices.empty() || Outlined(*r->gameObject())) continue;
        // Compares materials by identity. SharedMaterial is used because Material() would give
        // each renderer its own copy and no two would match.
        const auto key = std::make_pair(r->SharedMaterial().get(), r->castShadows);
        auto [it, added] = index.try_emplace(key, groups.size());
        if (added) groups.push_back({key, {}});
        groups[it->second].second.push_back(r);
    }
    for (auto& [key, members] : groups) {
        if (members.size() < 2) continue;
        std::vector<Vector3> vertices, normals;
        std::vector<Vector2> uv;
        std::vector<uint32_t> indices;
        for (MeshRenderer* r : members) {
            const Mesh& m = *r->GetMesh();
            const Matrix4x4 world = r->transform()->LocalToWorldMatrix();
            const Matrix4x4 normalWorld = world.Inverse();
            // Offset for this mesh's indices: after a first mesh of 24 vertices, index 3 of the
            // second becomes 27.
            const auto base = static_cast<uint32_t>(vertices.size());
            for (size_t i = 0; i < m.vertices.size(); ++i) {
                vertices.push_back(world.MultiplyPoint3x4(m.vertices[i]));
                // Normals by the inverse transpose, so scaled boxes keep square corners lit right.
                Vector3 n = i < m.normals.size() ? m.normals[i] : Vector3::Up();
                Vector3 t{normalWorld.m[0][0] * n.x + normalWorld.m[0][1] * n.y + normalWorld.m[0][2] * n.z,
                          normalWorld.m[1][0] * n.x + normalWorld.m[1][1] * n.y + normalWorld.m[1][2] * n.z,
                          normalWorld.m[2][0] * n.x + normalWorld.m[2][1] * n.y + normalWorld.m[2][2] * n.z};
                normals.push_back(t.Normalized());
                // Missing coordinates are filled so uv stays as long as vertices.
                uv.push_back(i < m.uv.size() ? m.uv[i] : Vector2{});
            }
            for (uint32_t k : m.indices)
                indices.push_back(base + k);
            // Also keeps a second call from merging this renderer again.
            r->SetEnabled(false);
        }
        Material* material = key.first;
        auto mesh = Mesh::Create(root.name + " batch " + material->name);
        mesh->SetGeometry(std::move(vertices), std::move(indices), std::move(uv), std::move(normals));
        // Its transform must stay at identity, because the vertices are already in world space.
        GameObject* batch = root.world().CreateGameObject(mesh->name);
        batch->layer = root.layer;
        batch->AddComponent<MeshFilter>(mesh);
        auto* renderer = batch->AddComponent<MeshRenderer>(members.front()->SharedMaterial());
        renderer->castShadows = key.second;
        result.renderersMerged += members.size();
        ++result.batches;
    }
    return result;
}

} // namespace engine
