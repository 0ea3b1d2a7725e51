#include "engine/anim/SkinDeformer.h"

#include <cassert>
#include <cstring>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace engine {

namespace {

bool SameMatrix(const Matrix4x4& a, const Matrix4x4& b) {
    return std::memcmp(a.m, b.m, sizeof a.m) == 0;
}

bool IsIdentity(const Matrix4x4& a) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (std::fabs(a.m[c][r] - (c == r ? 1.0f : 0.0f)) > 1e-5f) return false;
    return true;
}

} // namespace

bool SkinDeformer::BoneMatrices(std::vector<Matrix4x4>& out) const {
    const Matrix4x4 toLocal = transform()->WorldToLocalMatrix();
    for (size_t b = 0; b < bones.size(); ++b) {
        Transform* bone = bones[b].Get();
        if (!bone) return false;
        out[b] = toLocal * bone->LocalToWorldMatrix();
    }
    return true;
}

void SkinDeformer::Bind(std::shared_ptr<const Mesh> restMesh,
                        std::shared_ptr<const std::vector<BoneWeight>> boneWeights) {
    assert(restMesh && boneWeights && boneWeights->size() == restMesh->vertices.size() &&
           "one weight per vertex");
    if (!target) target = GetComponent<SkinnedMeshRenderer>();
    rest = std::move(restMesh);
    weights = std::move(boneWeights);
#ifndef NDEBUG
    for (const BoneWeight& w : *weights)
        assert(w.bone0 < bones.size() && w.bone1 < bones.size() && "weight names a missing bone");
#endif
    bindInverse.assign(bones.size(), Matrix4x4::Identity());
    current.assign(bones.size(), Matrix4x4::Identity());
    last.assign(bones.size(), Matrix4x4::Identity());
    if (!BoneMatrices(bindInverse)) {
        Log::Warning("SkinDeformer: a bone of " + gameObject()->name + " is missing");
        rest = nullptr;
        return;
    }
    // The parts of one character bind one after another to the same joints from the same place: a
    // joint whose matrix is the one the previous bind met takes the inverse worked out then.
    thread_local std::vector<std::pair<Matrix4x4, Matrix4x4>> last; // (matrix, its inverse) by bone
    for (size_t b = 0; b < bindInverse.size(); ++b) {
        Matrix4x4& m = bindInverse[b];
        if (b == last.size())
            last.emplace_back(m, m.Inverse());
        else if (!SameMatrix(m, last[b].first))
            last[b] = {m, m.Inverse()};
        m = last[b].second;
    }
    own = nullptr;
    if (SkinnedMeshRenderer* r = target.Get()) r->sharedMesh = std::const_pointer_cast<Mesh>(rest);
}

bool SkinDeformer::Deform() {
    SkinnedMeshRenderer* r = target.Get();
    if (!rest || !r || !BoneMatrices(current)) return false;
    bool moved = false, atRest = true;
    for (size_t b = 0; b < current.size(); ++b) {
        current[b] = current[b] * bindInverse[b];
        if (!SameMatrix(current[b], last[b])) moved = true;
        if (atRest && !IsIdentity(current[b])) atRest = false;
    }
    if (!moved) return false;
    std::swap(current, last);
    if (!own) {
        if (atRest) return false; // still the rest pose: the shared mesh is right
        own = Mesh::Create(rest->name);
        own->SetGeometry(rest->vertices, rest->indices, rest->uv, rest->normals);
    }
    // Two bones per vertex: blend their matrices (rotation and translation rows), then transform once.
    const size_t n = rest->vertices.size();
    const bool hasNormals = rest->normals.size() == n && own->normals.size() == n;
    const std::vector<BoneWeight>& w = *weights;
    for (size_t i = 0; i < n; ++i) {
        const float(&a)[4][4] = last[w[i].bone0].m;
        float m[4][3];
        if (w[i].weight1 <= 0) {
            for (int c = 0; c < 4; ++c)
                for (int k = 0; k < 3; ++k)
                    m[c][k] = a[c][k];
        } else {
            const float(&b)[4][4] = last[w[i].bone1].m;
            const float wa = w[i].weight0, wb = w[i].weight1;
            for (int c = 0; c < 4; ++c)
                for (int k = 0; k < 3; ++k)
                    m[c][k] = a[c][k] * wa + b[c][k] * wb;
        }
        const Vector3& p = rest->vertices[i];
        own->vertices[i] = {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0],
                            m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1],
                            m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2]};
        if (hasNormals) {
            const Vector3& q = rest->normals[i];
            own->normals[i] = Vector3{m[0][0] * q.x + m[1][0] * q.y + m[2][0] * q.z,
                                      m[0][1] * q.x + m[1][1] * q.y + m[2][1] * q.z,
                                      m[0][2] * q.x + m[1][2] * q.y + m[2][2] * q.z}
                                  .Normalized();
        }
    }
    own->RecalculateBounds(); // also marks the mesh changed for the backend
    if (r->sharedMesh != own) r->sharedMesh = own;
    return true;
}

void SkinDeformer::LateUpdate() {
    // Nothing draws the bent mesh on the null backend (headless runs and simulations); the joints
    // still move, and Deform() can be called directly.
    if (!RenderBackend::Active().DrawsMeshes()) return;
    Deform();
}

} // namespace engine
