/*
 * A client-checked event starts an answer, and LateUpdate plays it out: it advances elapsed, poses
 * the character model and moves the bubble to the head's place on the screen. A set answering
 * reference marks an answer as running. Timeout, a new verdict, the client's disappearance and
 * destruction of this component all end it through Hide, which puts the model back in its saved
 * pose before letting go of it.
 */
#include "game/interaction/VerdictReaction.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/clients/Client.h"
#include "game/core/Events.h"
#include "game/core/GlobalEventManager.h"
#include "game/ui/LocalizationManager.h"

using namespace engine;

void VerdictReaction::Start() {
    GlobalEventManager::Get().GetEvent<OnClientCheckedEvent>().Subscribe<&VerdictReaction::OnClientChecked>(
        this);
    subscribed = true;
    if (RectTransform* b = bubble.Get()) b->gameObject()->SetActive(false);
}

void VerdictReaction::OnDestroy() {
    if (subscribed)
        GlobalEventManager::Get()
            .GetEvent<OnClientCheckedEvent>()
            .Unsubscribe<&VerdictReaction::OnClientChecked>(this);
    subscribed = false;
    Hide();
}

void VerdictReaction::OnClientChecked(Tollvane::Client* client) {
    Hide(); // an earlier client's answer ends here
    if (!client) return;
    const ClientState state = client->State();
    if (state != ClientState::Passed && state != ClientState::Killed) return;
    answering = client;
    passed = state == ClientState::Passed;
    elapsed = 0;
    if (GameObject* character = client->activeCharacter.Get()) {
        model = character->transform();
        // Read after Hide has undone any earlier gesture; a pose saved in mid-swing would become
        // the new resting pose.
        modelPosition = model->LocalPosition();
        modelRotation = model->LocalRotation();
    }
    if (Text* t = text.Get()) t->text = LocalizationManager::GetLocalization(passed ? passKey : killKey);
    if (RectTransform* b = bubble.Get()) b->gameObject()->SetActive(true);
    LateUpdate(); // placed before this frame is drawn
}

void VerdictReaction::LateUpdate() {
    Tollvane::Client* client = answering.Get();
    if (!client) {
        // Get() is null both when idle and when the client is gone. Raw() still being set tells
        // the second case, so Hide is not repeated on idle frames.
        if (answering.Raw()) Hide(); // gone: a killed client ends at its route's end
        return;
    }
    elapsed += Time::DeltaTime();
    if (elapsed >= seconds) {
        Hide();
        return;
    }
    // One smooth swing out and back.
    const float t = gestureSeconds > 0 ? std::fmin(1.0f, elapsed / gestureSeconds) : 1.0f;
    // The sine runs 0, 1, 0 as t runs 0, 0.5, 1: a gesture of 0.4 s peaks at 0.2 s and is back at
    // rest from 0.4 s on, while the bubble stays until `seconds` is over.
    Pose(std::sin(t * Mathf::PI));

    RectTransform* b = bubble.Get();
    const Camera* view = camera.Get();
    if (!b || !view) return;
    const Vector3 head = client->transform()->Position() + Vector3{0, headHeight, 0};
    const Vector3 screen = view->WorldToScreenPoint(head);
    // A point behind the camera can still give screen coordinates, so the depth decides whether
    // the bubble shows.
    const bool inFront = screen.z > 0;
    if (b->gameObject()->ActiveSelf() != inFront) b->gameObject()->SetActive(inFront);
    const Canvas* canvas = b->GetComponentInParent<Canvas>();
    // Turns screen pixels into canvas units: x = 960 at a factor of 2 becomes 480. A missing
    // canvas or a factor of 0 counts as 1, which avoids dividing by zero.
    const float scale = canvas && canvas->ScaleFactor() > 0 ? canvas->ScaleFactor() : 1.0f;
    b->anchoredPosition = {screen.x / scale, screen.y / scale};
}

void VerdictReaction::Pose(float amount) {
    Transform* m = model.Get();
    if (!m) return;
    // Both gestures are offsets from the saved pose, not from the current one, so frames do not
    // add up and an amount of 0 restores it.
    if (passed) {
        m->SetLocalPosition(modelPosition + Vector3{0, hopHeight * amount, 0});
    } else {
        m->SetLocalRotation(modelRotation * Quaternion::Euler(flinchDegrees * amount, 0, 0));
    }
}

void VerdictReaction::Hide() {
    // Has to run before model is cleared and, for a new verdict, before passed changes: Pose uses
    // the old verdict to pick whether position or rotation is restored.
    Pose(0);
    model = nullptr;
    answering = nullptr;
    if (RectTransform* b = bubble.Get()) b->gameObject()->SetActive(false);
}
