#pragma once
// Base of everything that draws geometry: a list of materials, an enabled switch (the component's
// own) and world bounds.
//
// Material instances: SharedMaterials() are the materials as assigned, possibly shared with other
// renderers. Material() and Materials() give this renderer its own copies: on first access each
// shared material of the slot is replaced by a copy named "<name> (Instance)", which later calls
// return; changing it affects this renderer only. SetMaterials/SetSharedMaterials assign lists as
// given (copies made by the caller stay the caller's choice) and forget earlier instances.
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Renderer : public Component {
public:
    ~Renderer() override;

    const std::vector<MaterialPtr>& SharedMaterials() const { return materials; }
    void SetSharedMaterials(std::vector<MaterialPtr> list);
    // The same as SetSharedMaterials: the list is taken as given.
    void SetMaterials(std::vector<MaterialPtr> list) { SetSharedMaterials(std::move(list)); }
    // First slot, or null.
    MaterialPtr SharedMaterial() const { return materials.empty() ? nullptr : materials.front(); }
    // Replaces the first slot (adds one when the list is empty).
    void SetSharedMaterial(MaterialPtr m);

    // This renderer's own copy of the first slot (see the header comment); null without materials.
    MaterialPtr Material();
    // Own copies of every slot.
    const std::vector<MaterialPtr>& Materials();
    // Whether slot `index` holds a copy that Material()/Materials() made.
    bool IsInstance(size_t index) const;

    // Bounds in world space: the mesh's local bounds through the object's transform; zero-size at
    // the object's position without a mesh.
    Bounds GetBounds() const;
    // Local-space bounds of what is drawn.
    virtual Bounds LocalBounds() const;

    // Layer of decals painted onto this renderer, in its texture space; made by the decal backend on
    // first paint, null until then.
    std::shared_ptr<Texture2D> decalLayer;

    // Cameras skip renderers whose game object's layer is not in their culling mask. Within one
    // render queue, lower orders draw first.
    int sortingOrder = 0;

    // Whether this renderer darkens what lies behind it seen from a light with shadows (opaque
    // materials only).
    bool castShadows = true;

protected:
    Renderer() = default;
    // A renderer keeps its world's render phase running while it is awake.
    void Awake() override;
    void OnDestroy() override;

private:
    std::vector<MaterialPtr> materials;
    std::vector<std::weak_ptr<engine::Material>> instances; // parallel to materials
    bool holdsFrame = false;
};

} // namespace engine
