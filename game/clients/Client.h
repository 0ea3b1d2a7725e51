#pragma once
// One person in the queue: picks its look and health on its first frame, walks the routes the queue
// gives it, is judged at the checkpoint and, at the end of its last route, fills its card.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "game/clients/ClientCard.h"

namespace engine {
class AnimationPlayer;
class GameObject;
class Transform;
} // namespace engine
namespace CharacterKit {
class ModelMaker;
}
class Health;
class CharacterPhoto;

namespace Tollvane {

class Client : public engine::Component {
public:
    static constexpr const char* CLIENT_NUMBER_KEY = "clientNumber";
    // Closer than this to a route point counts as having reached it.
    static constexpr float ARRIVAL_DISTANCE = 0.01f;

    using RouteCallback = std::function<void(Client*)>;
    using StateCallback = std::function<void(Client*)>;
    using FinishCallback = std::function<void(const ClientCard&)>;

    float moveSpeed = 2.0f;     // scene units per second
    float rotateSpeed = 720.0f; // degrees per second
    // The character models inside the template, all switched off until one is chosen.
    std::vector<engine::Ref<CharacterKit::ModelMaker>> femalePrefabMakers;
    std::vector<engine::Ref<CharacterKit::ModelMaker>> malePrefabMakers;
    engine::Ref<::Health> health;
    engine::Ref<::CharacterPhoto> characterPhoto;
    engine::Ref<engine::GameObject> activeCharacter;
    engine::Ref<engine::AnimationPlayer> clientAnimation;
    std::string idleAnimation;
    std::string walkAnimation;
    // The number of the most recently started client in this process; -1 before the first.
    static int32_t number;
    ClientState state = ClientState::Spawned;
    // The queue's verdict callback: stored by SetReady, called once and cleared by Kill or Pass.
    StateCallback onStateChange;

    static int32_t Number() { return number; }
    ClientState State() const { return state; }
    ::Health* Health() const { return health.Get(); }
    ::CharacterPhoto* CharacterPhoto() const { return characterPhoto.Get(); }
    // The evacuation seat given on a pass, from 1 within the day; 0 until then.
    int32_t SeatNumber() const { return seatNumber; }
    void SetSeatNumber(int32_t value) { seatNumber = value; }

    // Starts walking `points` in order (one step a frame, in scaled time) and calls `onFinish` with
    // this client at the end; a route already reached finishes inside this call. A point that is
    // destroyed on the way counts as reached.
    void MoveTo(std::vector<engine::Ref<engine::Transform>> points, RouteCallback onFinish);
    void MoveTo(std::vector<engine::Vector3> points, RouteCallback onFinish);
    // Plays the idle animation; the state does not change.
    void SetWaiting();
    // Ready at the checkpoint: idle, remembers the verdict callback, publishes OnClientReadyEvent.
    void SetReady(StateCallback callback);
    // Verdicts: the state changes, the stored callback runs and is cleared, OnClientCheckedEvent goes
    // out. They do not check the state; the verdict buttons only judge a Ready client.
    void Kill();
    void Pass();
    // Fills `clientCard` and ends the client: a killed one delivers it at once and is destroyed at the
    // end of the frame; a passed one is photographed one second later, delivers it and is destroyed a
    // frame after that.
    void Finish(ClientCard clientCard, FinishCallback onFinished);
    engine::Coroutine TakePhotoAndDestroy(ClientCard clientCard, FinishCallback onFinished);

protected:
    void Start() override;

private:
    engine::Coroutine Moving(std::vector<engine::Ref<engine::Transform>> points, RouteCallback onFinish);
    engine::Coroutine Moving(std::vector<engine::Vector3> points, RouteCallback onFinish);
    // One frame's turn and step towards `point`; false once it is reached.
    bool StepTowards(engine::Vector3 point);
    void StartWalkAnimation();
    void Judge(ClientState verdict);
    void PlayAnimation(const std::string& name);

    int32_t seatNumber = 0;
};

} // namespace Tollvane
