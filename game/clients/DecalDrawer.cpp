/*
 * Paints once game time passes nextTime, then moves nextTime INTERVAL seconds on, even when the
 * target or texture is missing and nothing was painted.
 */
#include "game/clients/DecalDrawer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/DecalPainter.h"

void DecalDrawer::Update() {
    const float now = engine::Time::TimeF();
    if (!(now > nextTime)) return;
    engine::DecalOptions options;
    options.size = {0.1f, 0.1f};
    if (target && decalTexture)
        engine::DecalPainter::Paint(target.Get(), decalTexture, *transform(), options);
    nextTime = now + INTERVAL;
}
