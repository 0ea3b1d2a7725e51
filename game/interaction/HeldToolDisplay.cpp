/*
 * Compares the tool's held state with the content's active flag each frame and switches only on a
 * difference; an unset tool counts as not held.
 */
#include "game/interaction/HeldToolDisplay.h"

#include "game/interaction/InteractObject.h"

void HeldToolDisplay::LateUpdate() {
    if (!content) return;
    const bool held = tool && tool->InHands();
    if (content->ActiveSelf() != held) content->SetActive(held);
}
