/*
 * Turns a press into a verdict on the client, judges it against the client's infection, then plays
 * the feedback and reports the result.
 */
#include "game/interaction/Button3D.h"

#include "engine/render/Outline.h"
#include "game/analytics/AnalyticManager.h"
#include "game/clients/Client.h"
#include "game/clients/Health.h"
#include "game/interaction/PressLight.h"
#include "game/ui/ButtonAnimator.h"
#include "game/ui/SoundManager.h"

void Button3D::Select() {
    if (outlinable) outlinable->SetEnabled(true);
}

void Button3D::Deselect() {
    if (outlinable) outlinable->SetEnabled(false);
}

void Button3D::Use(Tollvane::Client* client) {
    if (!client || client->State() != ClientState::Ready) return;
    if (outlinable) outlinable->SetEnabled(false);
    const ::Health* health = client->Health();
    // Read before the verdict is carried out, so the report reflects the client as it was when
    // pressed. A client without health data counts as not infected.
    const bool infected = health && health->IsInfected();
    bool correct = true;
    if (interactionType == ClientInteractionType::Pass) {
        client->Pass();
        correct = !infected;
    } else if (interactionType == ClientInteractionType::Kill) {
        client->Kill();
        correct = infected;
    }
    if (sound) sound->Play();
    if (pressLight) pressLight->Flash();
    if (buttonAnimator) buttonAnimator->Play();
    // Passing an infected client reports false and killing one reports true; any other interaction
    // type keeps the initial true.
    AnalyticManager::SendClientEvent(ClientInteractionTypeName(interactionType), correct,
                                     Tollvane::Client::Number());
}
