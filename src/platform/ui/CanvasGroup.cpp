/*
 * Combines the canvas groups from an object up to its root: alphas multiply (0.5 under 0.5 gives
 * 0.25) and a single false flag wins.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/core/GameObject.h"

namespace engine {

CanvasGroup::Effect CanvasGroup::EffectOn(const GameObject& go) {
    Effect e;
    for (const Transform* t = &go.transform(); t; t = t->parent()) {
        bool stop = false;
        for (auto* g : t->gameObject().GetComponents<CanvasGroup>()) {
            if (!g->isActiveAndEnabled()) continue;
            e.alpha *= g->alpha_;
            e.interactable = e.interactable && g->interactable_;
            e.blocksRaycasts = e.blocksRaycasts && g->blocksRaycasts_;
            stop = stop || g->ignoreParentGroups_;
        }
        // Tested after the inner loop, so other groups on the same object still count.
        if (stop) break;
    }
    return e;
}

}  // namespace engine
