/*
 * Switches one seat between two exclusive looks, the empty picture or the framed photo; a widget
 * that is not wired is skipped and the rest still switch.
 */
#include "game/checkpoint/EvacuationSlot.h"

#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "game/checkpoint/PopTween.h"

void EvacuationSlot::SetClientPhoto(const std::shared_ptr<engine::Sprite>& photo) {
    if (emptyImage) emptyImage->SetActive(false);
    if (mask) mask->SetActive(true);
    if (clientPhoto) clientPhoto->sprite = photo;
    PopTween::Play(transform(), POP_SIZE, POP_SECONDS);
}

void EvacuationSlot::ResetSlot() {
    if (emptyImage) emptyImage->SetActive(true);
    if (mask) mask->SetActive(false);
    if (clientPhoto) clientPhoto->sprite = nullptr;
}
