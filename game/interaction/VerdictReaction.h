#pragma once
// The client answers a verdict at once, the way a person would, and never says whether it was right:
// a passed client gives a little hop of relief and says the "reactionPass" text, a killed one
// flinches back and says "reactionKill", in a bubble over the head for `seconds` of game time.
#include <string>

#include "engine/core/Engine.h"
#include "game/core/GlobalEvent.h"

namespace engine {
class Camera;
class GameObject;
class RectTransform;
class Text;
} // namespace engine
namespace Tollvane {
class Client;
}

class VerdictReaction : public engine::Component {
public:
    // Designer-set.
    engine::Ref<engine::Camera> camera;        // the view the bubble is placed in
    engine::Ref<engine::RectTransform> bubble; // on the canvas, anchored at its bottom left
    engine::Ref<engine::Text> text;            // in the bubble
    std::string passKey = "reactionPass";
    std::string killKey = "reactionKill";
    float seconds = 1.6f;
    float headHeight = 2.0f;     // above the client's feet, where the bubble points
    float hopHeight = 0.12f;     // the passed client's hop
    float flinchDegrees = -14;   // the killed client leans back about its own x axis
    float gestureSeconds = 0.4f; // how long the hop or the flinch takes

    // The client whose answer shows, while it shows.
    const Tollvane::Client* Answering() const { return answering.Get(); }

    void OnClientChecked(Tollvane::Client* client);

protected:
    void Start() override;
    void OnDestroy() override;
    // After the frame's walking: the bubble follows the client.
    void LateUpdate() override;

private:
    void Pose(float amount);
    void Hide();

    engine::Ref<Tollvane::Client> answering;
    engine::Ref<engine::Transform> model; // the client's character, whose pose the gesture moves
    engine::Vector3 modelPosition;
    engine::Quaternion modelRotation;
    bool passed = false;
    bool subscribed = false;
    float elapsed = 0;
};
