#pragma once
// Opacity and input switches for an element and everything below it. Groups nest: alphas multiply,
// interactable and blocksRaycasts must hold in every group up to one that ignores its parents.
#include "engine/core/GameObject.h"

namespace engine {

class CanvasGroup final : public Component {
public:
    float alpha = 1.0f;
    // Buttons and other controls below react to the pointer.
    bool interactable = true;
    // Graphics below can be hit by the pointer (false lets taps through to what lies behind).
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // The combined values for `go` from the groups on it and above it (1 / true without groups).
    static float EffectiveAlpha(const GameObject& go);
    static bool EffectiveInteractable(const GameObject& go);
    static bool EffectiveBlocksRaycasts(const GameObject& go);
};

} // namespace engine
