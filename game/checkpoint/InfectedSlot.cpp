/*
 * Fills a results tile from a client's card and pops it in. Prepare writes the tile and shrinks
 * it, and Appear then scales it up, so Prepare comes first.
 */
#include "game/checkpoint/InfectedSlot.h"

#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/checkpoint/PopTween.h"
#include "game/clients/ClientCard.h"

void InfectedSlot::Prepare(const ClientCard& clientCard) {
    if (photo) photo->sprite = clientCard.photo;
    if (symptomes) symptomes->text = DangerousSymptoms(clientCard);
    if (content) content->SetLocalScale(engine::Vector3::Zero());
}

void InfectedSlot::Appear() {
    PopTween::Play(content.Get(), POP_SIZE, POP_SECONDS);
}

void InfectedSlot::ReleasePhoto() {
    if (photo) photo->sprite = nullptr;
}

std::string InfectedSlot::DangerousSymptoms(const ClientCard& clientCard) {
    std::string text;
    if (!clientCard.symptomes) return text;
    for (const SymptomConfig* symptom : *clientCard.symptomes) {
        if (!symptom || symptom->isSafe) continue;
        // The test is on text already written, not on position, so a safe symptom skipped at the
        // front leaves no leading comma.
        if (!text.empty()) text += ", ";
        text += symptom->Name();
    }
    return text;
}
