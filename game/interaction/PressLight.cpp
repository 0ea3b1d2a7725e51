/*
 * Swaps the lamp's shared material for the lit one and counts game time down until the resting one
 * returns; left above 0 means lit.
 */
#include "game/interaction/PressLight.h"

#include "engine/render/Renderer.h"

void PressLight::Flash() {
    engine::Renderer* r = lamp.Get();
    if (!r || !litMaterial || !(seconds > 0)) return;
    // Saved only when unlit: during a flash the renderer holds litMaterial, and saving that would
    // keep the lamp lit.
    if (!IsLit()) restMaterial = r->SharedMaterial();
    r->SetSharedMaterial(litMaterial);
    left = seconds;
}

void PressLight::Update() {
    if (!IsLit()) return;
    left -= engine::Time::DeltaTime();
    if (left > 0) return;
    left = 0;
    if (engine::Renderer* r = lamp.Get(); r && restMaterial) r->SetSharedMaterial(restMaterial);
    restMaterial = nullptr;
}
