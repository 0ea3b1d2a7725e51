/*
 * Gives a spawned client a number and a random look, walks it along routes and turns its verdict
 * into a card. Walks are coroutines that report arrival through a callback; SetReady stores the
 * verdict callback, which Kill or Pass fires through Judge. Finish reads the verdict and, for a
 * passed client, the seat number, so both must be set before it is called.
 */
#include "game/clients/Client.h"

#include <limits>
#include <string>
#include <utility>

#include "engine/anim/AnimationPlayer.h"
#include "engine/anim/Animator.h"
#include "game/characters/CharacterAnimations.h"
#include "game/characters/ModelMaker.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/StaticRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/checkpoint/EvacuationSlots.h"
#include "game/clients/CharacterPhoto.h"
#include "game/clients/ClientModel.h"
#include "game/clients/Health.h"
#include "game/core/Events.h"
#include "game/core/GlobalEventManager.h"

namespace Tollvane {

// -1 means not read from the store yet. With nothing stored the first client gets -1 + 1 = 0; with
// 41 stored the next gets 42.
int32_t Client::number = -1;

namespace {

engine::StaticReset resetNumber([] { Client::number = -1; });

// A squared length below this is the zero vector for the engine's vector equality.
constexpr float ZERO_DIRECTION_SQR = 9.99999944e-11f;
// Draws of Range(0, 100) up to this value make the client elderly (25 of 100).
constexpr int ELDERLY_MAX_DRAW = 24;

} // namespace

void Client::Start() {
    // Numbering continues across restarts through the preference store.
    if (number == -1) number = engine::PlayerPrefs::GetInt(CLIENT_NUMBER_KEY, -1);
    // Only an outside edit stores the largest number; numbering starts again rather than overflow.
    number = number == std::numeric_limits<int>::max() ? 0 : number + 1;
    engine::PlayerPrefs::SetInt(CLIENT_NUMBER_KEY, number);

    const bool male = engine::Random::Range(0, 2) != 0;
    const auto& makers = male ? malePrefabMakers : femalePrefabMakers;
    // Range leaves out its upper end, so the index fits the list; for an empty list it is used
    // only in the error message.
    const int index = engine::Random::Range(0, static_cast<int>(makers.size()));
    CharacterKit::ModelMaker* maker = makers.empty() ? nullptr : makers[static_cast<size_t>(index)].Get();
    if (!maker) {
        engine::Log::Error("Client \"" + gameObject()->name + "\": no " + (male ? "male" : "female") +
                           " model maker at index " + std::to_string(index) + " (" +
                           std::to_string(makers.size()) + " wired); the client has no look");
        // The client can still walk and be judged without a look: the animation helpers do nothing
        // while clientAnimation is null.
        if (health) health->Init(nullptr);
        return;
    }
    clientAnimation = maker->GetComponent<engine::AnimationPlayer>();
    maker->gameObject()->SetActive(true);
    maker->Prepare();
    maker->Randomize();

    namespace kit = CharacterKit::CharacterAnimations;
    // Draws 25 to 99 keep the male or female animations; 0 to 24 switch to the elderly ones, which
    // both share.
    if (engine::Random::Range(0, 100) > ELDERLY_MAX_DRAW) {
        idleAnimation = male ? kit::MALE_IDLE : kit::FEMALE_IDLE;
        walkAnimation = male ? kit::MALE_WALK : kit::FEMALE_WALK;
    } else {
        maker->SetElderly();
        idleAnimation = kit::OLD_IDLE;
        walkAnimation = kit::OLD_WALK;
    }

    activeCharacter = clientAnimation ? clientAnimation->gameObject() : maker->gameObject();
    if (health) health->Init(activeCharacter->GetComponent<ClientModel>());
}

void Client::PlayAnimation(const std::string& name) {
    if (clientAnimation) clientAnimation->Play(name);
}

void Client::StartWalkAnimation() {
    if (!clientAnimation) return;
    if (engine::Animator* a = clientAnimation->GetAnimator()) a->SetEnabled(true);
    clientAnimation->Play(walkAnimation);
}

// Takes one frame's step, or returns false once the point is within ARRIVAL_DISTANCE. At a
// moveSpeed of 2, a frame of 0.02 seconds moves the client at most 0.04 units.
bool Client::StepTowards(engine::Vector3 point) {
    engine::Transform* t = transform();
    const engine::Vector3 position = t->Position();
    // The negated test makes a not-a-number distance count as arrival too, so the walk ends
    // instead of running forever.
    if (!(engine::Vector3::Distance(position, point) > ARRIVAL_DISTANCE)) return false;
    const float dt = engine::Time::DeltaTime();
    const engine::Vector3 direction = (point - position).Normalized();
    if (!(direction.SqrMagnitude() < ZERO_DIRECTION_SQR)) {
        const engine::Quaternion look = engine::Quaternion::LookRotation(direction, engine::Vector3::Up());
        t->SetRotation(engine::Quaternion::RotateTowards(t->Rotation(), look, rotateSpeed * dt));
    }
    t->SetPosition(engine::Vector3::MoveTowards(position, point, moveSpeed * dt));
    return true;
}

// The points are taken by value, so they outlive the caller's list. Each position is read anew
// every frame, so a moving point is followed and a destroyed one is skipped. An empty route
// reports arrival without a step.
engine::Coroutine Client::Moving(std::vector<engine::Ref<engine::Transform>> points, RouteCallback onFinish) {
    StartWalkAnimation();
    for (const auto& point : points) {
        while (point && StepTowards(point->Position()))
            co_await engine::NextFrame();
    }
    if (onFinish) onFinish(this);
}

engine::Coroutine Client::Moving(std::vector<engine::Vector3> points, RouteCallback onFinish) {
    StartWalkAnimation();
    for (const engine::Vector3& point : points) {
        while (StepTowards(point))
            co_await engine::NextFrame();
    }
    if (onFinish) onFinish(this);
}

// A walk already running is not stopped, so start a new one only after the last has reported; two
// at once would both move the client.
void Client::MoveTo(std::vector<engine::Ref<engine::Transform>> points, RouteCallback onFinish) {
    StartCoroutine(Moving(std::move(points), std::move(onFinish)));
}

void Client::MoveTo(std::vector<engine::Vector3> points, RouteCallback onFinish) {
    StartCoroutine(Moving(std::move(points), std::move(onFinish)));
}

void Client::SetWaiting() {
    PlayAnimation(idleAnimation);
}

void Client::SetReady(StateCallback callback) {
    state = ClientState::Ready;
    PlayAnimation(idleAnimation);
    // Stored before the event goes out, so a listener that judges the client at once finds the
    // callback.
    onStateChange = std::move(callback);
    GlobalEventManager::Get().GetEvent<OnClientReadyEvent>().Publish(this);
}

void Client::Judge(ClientState verdict) {
    // Set before the callback, which reads it to choose between the exit and the kill route.
    state = verdict;
    // Taken out before the call, so a callback that stores a new one is not wiped by the clearing.
    StateCallback callback = std::move(onStateChange);
    onStateChange = nullptr;
    // The queue reacts first: when OnClientCheckedEvent goes out, a passed client already has its
    // seat number.
    if (callback) callback(this);
    GlobalEventManager::Get().GetEvent<OnClientCheckedEvent>().Publish(this);
}

void Client::Kill() {
    Judge(ClientState::Killed);
}

void Client::Pass() {
    Judge(ClientState::Passed);
}

void Client::Finish(ClientCard clientCard, FinishCallback onFinished) {
    clientCard.isKilled = state == ClientState::Killed;
    clientCard.isInfected = health ? health->isInfected : false;
    // A killed client gets no photo or symptoms on its card, and is destroyed in this same call.
    if (clientCard.isKilled) {
        if (onFinished) onFinished(clientCard);
        world().Destroy(gameObject());
        return;
    }
    // With 4 active slots, seat 4 marks the card that ends the day.
    clientCard.islast = seatNumber == EvacuationSlots::ActiveSlotsCount();
    clientCard.symptomes = health ? health->symptomes : nullptr;
    StartCoroutine(TakePhotoAndDestroy(std::move(clientCard), std::move(onFinished)));
}

engine::Coroutine Client::TakePhotoAndDestroy(ClientCard clientCard, FinishCallback onFinished) {
    PlayAnimation(idleAnimation);
    // A second of idling takes the client out of its walking pose before the photo.
    co_await engine::WaitForSeconds(1.0f);
    if (characterPhoto) clientCard.photo = characterPhoto->TakePhoto();
    if (onFinished) onFinished(clientCard);
    co_await engine::NextFrame();
    world().Destroy(gameObject());
}

} // namespace Tollvane
