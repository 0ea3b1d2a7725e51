/*
 * Writes the point's position and the radius to shader globals, or leaves them untouched when no
 * point is set.
 */
#include "game/interaction/Scanner.h"

#include "engine/render/Shader.h"
#include "game/interaction/Xray.h"

using namespace engine;

void Scanner::Update() {
    if (!scannerPoint) return;
    Vector3 p = scannerPoint->Position();
    Shader::SetGlobalVector(Xray::SCAN_CENTER, Vector4{p.x, p.y, p.z, 0});
    Shader::SetGlobalFloat(Xray::SCAN_RADIUS, scanRadius);
}
