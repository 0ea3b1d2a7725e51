/*
 * Holds the steps that first-person control schemes share: Look accumulates the angles, the two
 * move methods push the character controller along the camera's ground axes, and PlaceCamera
 * passes position and angles on. Directions are read from the camera's transform, so a turn made
 * by Look affects movement only once the camera has been placed again. Until Init binds camera and
 * body, moving and placing do nothing.
 */
#include "game/interaction/PlayerControlBase.h"

#include "game/interaction/CameraLens.h"

using engine::Quaternion;
using engine::Vector3;

namespace {
// Directions this short count as no direction: the camera looks straight up or down.
constexpr float MIN_FORWARD_SQR = 0.001f;
// Input this small counts as none in the web schemes.
constexpr float MIN_INPUT_SQR = 0.01f;

// Normalizing after dropping y keeps walking speed independent of pitch: (0, -0.8, 0.6) becomes
// (0, 0, 1).
Vector3 Flatten(Vector3 v) {
    return Vector3{v.x, 0, v.z}.Normalized();
}
} // namespace

void PlayerControlBase::Init(CameraController* camera, engine::CharacterController* body) {
    cameraController = camera;
    controller = body;
    transform = body ? body->transform() : nullptr;
    horizontalRotation = initialRotationY;
    verticalRotation = engine::Mathf::Clamp(initialRotationX, -upDownRange, upDownRange);
    if (engine::Transform* t = transform.Get()) t->SetRotation(Quaternion::Euler(0, initialRotationY, 0));
}

void PlayerControlBase::Look(float deltaX, float deltaY) {
    // With a range of 60, a pitch of 50 and a deltaY of -20 give 70, clamped to 60. Yaw has no
    // limit.
    verticalRotation = engine::Mathf::Clamp(verticalRotation - deltaY, -upDownRange, upDownRange);
    horizontalRotation += deltaX;
}

float PlayerControlBase::LookScale() const {
    CameraController* camera = cameraController.Get();
    const CameraLens* lens = camera ? camera->GetComponent<CameraLens>() : nullptr;
    // Turning slows in step with the closer look: a sensitivity of 2 at a narrowing of 0.4 gives
    // 0.8. A camera object without a lens uses the full sensitivity.
    return lookSensitivity * (lens ? lens->Narrowing() : 1.0f);
}

void PlayerControlBase::GroundAxes(Vector3& forward, Vector3& right) const {
    forward = right = Vector3{};
    CameraController* camera = cameraController.Get();
    if (!camera) return;
    forward = Flatten(camera->transform()->Forward());
    right = Flatten(camera->transform()->Right());
}

// The input is not normalized, so v = 0.5 alone moves at half of moveSpeed. The body turns with
// the camera even when the input is zero.
void PlayerControlBase::MoveKeepingInputSize(float h, float v) {
    Vector3 forward, right;
    GroundAxes(forward, right);
    if (forward.SqrMagnitude() <= MIN_FORWARD_SQR) return;
    if (engine::CharacterController* body = controller.Get())
        body->Move((forward * v + right * h) * (moveSpeed * engine::Time::DeltaTime()));
    FaceAlong(forward);
}

void PlayerControlBase::MoveAtFullSpeed(float h, float v) {
    Vector3 forward, right;
    GroundAxes(forward, right);
    // Normalizing makes (1, 1) and (0.5, 0) equally fast. Zero input returns below, before the
    // body is turned.
    Vector3 direction = (forward * v + right * h).Normalized();
    if (direction.SqrMagnitude() <= MIN_INPUT_SQR) return;
    if (engine::CharacterController* body = controller.Get())
        body->Move(direction * (moveSpeed * engine::Time::DeltaTime()));
    // Looking straight up or down leaves no forward to face, but a sideways move still goes
    // through.
    if (forward.SqrMagnitude() > MIN_FORWARD_SQR) FaceAlong(forward);
}

// Belongs after the move in a frame; called earlier, it would use the body's previous position.
void PlayerControlBase::PlaceCamera() {
    CameraController* camera = cameraController.Get();
    engine::Transform* body = transform.Get();
    if (!camera || !body) return;
    camera->UpdateCameraPosition(body->Position(), verticalRotation, horizontalRotation);
}

// Expects a flattened, non-zero direction, which both callers check; being flat, it keeps the body
// upright.
void PlayerControlBase::FaceAlong(Vector3 forward) {
    if (engine::Transform* body = transform.Get()) body->SetRotation(Quaternion::LookRotation(forward));
}
