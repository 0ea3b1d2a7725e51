#pragma once
// The mesh decal painter: paints a texture onto the renderers of a target object (the target and its
// descendants, active or not), projected from a spot along the spot's forward axis. Calls are
// queued and carried out by the render backend over the following frames, from the render phase of
// the next frame on, at most MAX_PER_FRAME a frame; the caller does not wait.
//
//   DecalOptions o;
//   o.size = {0.1f, 0.1f};
//   o.checkObstacles = false;
//   o.farClip = 0.6f;
//   DecalPainter::Paint(chest, woundTexture, *spot, o);
//
// A request whose target has been destroyed before its turn is dropped.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Texture2D.h"

namespace engine {

struct DecalOptions {
    // Width and height of the projected picture, in world units.
    Vector2 size{0.1f, 0.1f};
    // Skip surfaces hidden from the spot behind colliders on `obstacleLayers`.
    bool checkObstacles = true;
    LayerMask obstacleLayers = LayerMask::EVERYTHING;
    // The projection reaches from nearClip to farClip world units in front of the spot.
    float nearClip = 0.0f;
    float farClip = 0.5f;
};

using DecalId = uint64_t;

struct DecalRequest {
    DecalId id = 0;
    Ref<GameObject> target;
    std::shared_ptr<Texture2D> texture;
    Vector3 position;
    Quaternion rotation;
    DecalOptions options;
    long long queuedFrame = 0;
};

enum class DecalState { Unknown, Pending, Done, Dropped };

class DecalPainter {
public:
    static constexpr int MAX_PER_FRAME = 16;

    // Queues a paint; returns its id (never 0). A null target or texture is refused with a logged
    // warning and returns 0.
    static DecalId Paint(GameObject* target, std::shared_ptr<Texture2D> texture, Vector3 position,
                         Quaternion rotation, const DecalOptions& options = {});
    // From the spot's world position and rotation at the time of the call.
    static DecalId Paint(GameObject* target, std::shared_ptr<Texture2D> texture, const Transform& spot,
                         const DecalOptions& options = {});

    static DecalState State(DecalId id);
    static size_t PendingCount();
    // Requests carried out since the last reset.
    static uint64_t CompletedCount();
    static uint64_t DroppedCount();
    static const std::vector<DecalRequest>& Pending();

    // Carries out due requests of `world`'s targets through the active backend. Called by the
    // render phase; tests and tools may call it directly.
    static void Process(World& world);
};

} // namespace engine
