/*
 * Combines the settings of the enabled canvas groups on an object and its ancestors. The three
 * queries share one upward walk and differ only in how they fold the values, each starting from
 * the neutral 1 or true.
 */
#include "engine/ui/CanvasGroup.h"

#include <vector>

namespace engine {

namespace {
// Walks the groups from `go` up, stopping after an object whose group ignores its parents.
template <class F> void ForGroups(const GameObject& go, F&& f) {
    for (const Transform* t = go.transform(); t; t = t->Parent()) {
        bool stop = false;
        for (const auto& c : t->gameObject()->Components())
            if (auto* g = ComponentAs<CanvasGroup>(c.get()); g && g->Enabled()) {
                f(*g);
                // Only noted here, so the other groups on the same object still count before the
                // climb ends.
                stop = stop || g->ignoreParentGroups;
            }
        if (stop) return;
    }
}
} // namespace

float CanvasGroup::EffectiveAlpha(const GameObject& go) {
    float a = 1.0f;
    // Two nested groups at 0.5 give 0.25.
    ForGroups(go, [&](const CanvasGroup& g) { a *= g.alpha; });
    return a;
}

bool CanvasGroup::EffectiveInteractable(const GameObject& go) {
    bool v = true;
    ForGroups(go, [&](const CanvasGroup& g) { v = v && g.interactable; });
    return v;
}

bool CanvasGroup::EffectiveBlocksRaycasts(const GameObject& go) {
    bool v = true;
    ForGroups(go, [&](const CanvasGroup& g) { v = v && g.blocksRaycasts; });
    return v;
}

} // namespace engine
