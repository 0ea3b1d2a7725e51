/*
 * Writes the count into a tile and pops the tile in, first shrinking it to zero because the pop
 * starts from whatever scale it finds.
 */
#include "game/checkpoint/SurvivorsSlot.h"

#include <string>

#include "engine/ui/Text.h"
#include "game/checkpoint/PopTween.h"

void SurvivorsSlot::SetSurvivorsCount(int32_t count) {
    if (survivorsCount) survivorsCount->text = std::to_string(count);
}

void SurvivorsSlot::Appear() {
    if (!content) return;
    content->SetLocalScale(engine::Vector3::Zero());
    PopTween::Play(content.Get(), POP_SIZE, POP_SECONDS);
}
