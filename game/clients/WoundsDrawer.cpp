/*
 * Hands out the wound spots of one body region at random, without repeats. Draw works on lists of
 * free spots and far clips, removes the chosen entry from them and projects the texture from that
 * spot.
 */
#include "game/clients/WoundsDrawer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/DecalPainter.h"

void WoundsDrawer::Draw(std::shared_ptr<engine::Texture2D> texture, engine::GameObject* target) {
    // A flag rather than a test for an empty list, since a used-up list would otherwise be
    // refilled and spots repeated.
    if (!freeListsMade) {
        freePoints = points;
        freePointsFarClips = pointsFarClips;
        freeListsMade = true;
        if (freePointsFarClips.size() != freePoints.size())
            engine::Log::Warning("WoundsDrawer on \"" + gameObject()->name +
                                 "\": " + std::to_string(points.size()) + " points but " +
                                 std::to_string(pointsFarClips.size()) +
                                 " far clips; spots without one reach only the margin");
    }
    if (freePoints.empty()) return;

    const int i = engine::Random::Range(0, static_cast<int>(freePoints.size()));
    const auto index = static_cast<size_t>(i);
    engine::Ref<engine::GameObject> spot = freePoints[index];
    freePoints.erase(freePoints.begin() + i);

    engine::DecalOptions options;
    options.size = {DECAL_SIZE, DECAL_SIZE};
    options.checkObstacles = false;
    float clip = 0;
    // Erasing the same index in both lists keeps each spot paired with its clip. With 3 spots and
    // 2 clips, index 2 has none, so farClip becomes 0 + 0.5 = 0.5.
    if (index < freePointsFarClips.size()) {
        clip = freePointsFarClips[index];
        freePointsFarClips.erase(freePointsFarClips.begin() + i);
    }
    options.farClip = clip + FAR_CLIP_MARGIN;
    options.nearClip = 0;

    // A spot marker that no longer exists is still used up; it just paints nothing.
    if (engine::GameObject* s = spot.Get())
        engine::DecalPainter::Paint(target, std::move(texture), *s->transform(), options);
}
