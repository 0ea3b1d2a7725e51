#pragma once
// Static batching: the props under a root that never move and share a material are merged into one
// mesh per material, drawn (and shadow-cast) with one call instead of one each.
//
//   CombineStaticMeshes(*environment);   // after building it, before the first frame
//
// Merged: every enabled MeshRenderer under the root (active ones) with a MeshFilter's mesh, exactly
// one material and no Outline on it or above it. Each group of at least two that share the material
// and the shadow setting becomes a new object "<root> batch <material>" at the top of the scene
// (world space, identity transform, the root's layer) holding the merged mesh; the originals stay
// in place with their renderers switched off, so names, colliders and the hierarchy are unchanged.
// Moving a merged prop afterwards no longer moves what is drawn.
#include <cstddef>

namespace engine {

class GameObject;

struct StaticBatchResult {
    size_t renderersMerged = 0;
    size_t batches = 0;
};

StaticBatchResult CombineStaticMeshes(GameObject& root);

} // namespace engine
