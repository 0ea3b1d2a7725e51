/*
 * Copies the body's x and z and the view angles onto the camera's own transform, reading its
 * height back so vertical body movement never reaches it.
 */
#include "game/interaction/CameraController.h"

void CameraController::UpdateCameraPosition(engine::Vector3 positon, float verticalRotation,
                                            float horizontalRotation) {
    engine::Transform* t = transform();
    t->SetPosition({positon.x, t->Position().y, positon.z});
    t->SetRotation(engine::Quaternion::Euler(verticalRotation, horizontalRotation, 0));
}
