/*
 * Holds decal requests in one process-wide queue and hands them to the active render backend in
 * the order they were made. Paint appends a request, Process carries out or drops the due ones and
 * closes the gaps, and State works out a request's fate from the queue, the dropped ids and the id
 * counter.
 */
#include "engine/render/DecalPainter.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/StaticRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/RenderBackend.h"

namespace engine {

namespace {
struct Queue {
    std::vector<DecalRequest> pending;
    // Kept until a reset, since State could not otherwise tell a dropped request from a finished
    // one.
    std::vector<DecalId> dropped;
    DecalId nextId = 1;
    uint64_t completed = 0;
};
Queue& Q() {
    static auto* q = new Queue;
    return *q;
}
// Ids stay unique across resets, so an id from before a reset never names a later request.
StaticReset gDecalReset([] {
    Queue& q = Q();
    q.pending.clear();
    q.dropped.clear();
    q.completed = 0;
});
} // namespace

DecalId DecalPainter::Paint(GameObject* target, std::shared_ptr<Texture2D> texture, Vector3 position,
                            Quaternion rotation, const DecalOptions& options) {
    if (!target || !texture) {
        Log::Warning(std::string("DecalPainter.Paint: no ") + (target ? "texture" : "target") + " to paint" +
                     (target ? " onto '" + target->name + "'" : std::string()));
        return 0;
    }
    Queue& q = Q();
    DecalRequest r;
    r.id = q.nextId++;
    r.target = target;
    r.texture = std::move(texture);
    r.position = position;
    r.rotation = rotation;
    r.options = options;
    r.queuedFrame = Time::FrameCount();
    q.pending.push_back(std::move(r));
    // `r` has been moved from, so the id is read from the queued copy.
    return q.pending.back().id;
}

DecalId DecalPainter::Paint(GameObject* target, std::shared_ptr<Texture2D> texture, const Transform& spot,
                            const DecalOptions& options) {
    return Paint(target, std::move(texture), spot.Position(), spot.Rotation(), options);
}

DecalState DecalPainter::State(DecalId id) {
    const Queue& q = Q();
    if (id == 0 || id >= q.nextId) return DecalState::Unknown;
    for (const auto& r : q.pending)
        if (r.id == id) return DecalState::Pending;
    if (std::find(q.dropped.begin(), q.dropped.end(), id) != q.dropped.end()) return DecalState::Dropped;
    // Finished ids are not recorded: an issued id found in neither list counts as done.
    return DecalState::Done;
}

size_t DecalPainter::PendingCount() {
    return Q().pending.size();
}
uint64_t DecalPainter::CompletedCount() {
    return Q().completed;
}
uint64_t DecalPainter::DroppedCount() {
    return Q().dropped.size();
}
const std::vector<DecalRequest>& DecalPainter::Pending() {
    return Q().pending;
}

void DecalPainter::Process(World& world) {
    Queue& q = Q();
    if (q.pending.empty()) return;
    const long long frame = Time::FrameCount();
    int executed = 0;
    bool blocked = false; // a request that is not finished keeps the ones after it waiting
    size_t w = 0;
    // Kept requests slide down to slot `w` in order. If A is unfinished, B's target is gone and C
    // waits, A stays in slot 0, B is dropped, C moves to slot 1 and the queue shrinks to 2.
    for (size_t i = 0; i < q.pending.size(); ++i) {
        DecalRequest& r = q.pending[i];
        GameObject* target = r.target.Get();
        bool keep = true;
        if (!target || target->IsDestroying()) {
            // Checked before the world, frame and limit tests, so a dead target is dropped even
            // while the queue is blocked.
            q.dropped.push_back(r.id);
            keep = false;
        } else if (!blocked && &target->world() == &world && r.queuedFrame < frame &&
                   executed < MAX_PER_FRAME) {
            // An attempt uses up the frame's allowance even when the backend does not finish it.
            ++executed;
            // `r` refers into the queue, so ExecuteDecal must not call Paint: growth could move
            // the requests.
            if (RenderBackend::Active().ExecuteDecal(r)) {
                ++q.completed;
                keep = false;
            } else {
                blocked = true;
            }
        }
        if (keep) {
            if (w != i) q.pending[w] = std::move(r);
            ++w;
        }
    }
    q.pending.resize(w);
}

} // namespace engine
