#pragma once
// Fades and locks a whole subtree: alpha multiplies into every widget below, interactable false
// makes the selectables below unusable, blocksRaycasts false lets pointers pass through. Groups
// stack up the hierarchy until one that ignores its parents.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class CanvasGroup : public Component {
public:
    ZELTO_CLONEABLE(CanvasGroup)

    float alpha() const { return alpha_; }
    void alpha(float a) { alpha_ = Mathf::Clamp01(a); }
    bool interactable() const { return interactable_; }
    void interactable(bool on) { interactable_ = on; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void blocksRaycasts(bool on) { blocksRaycasts_ = on; }
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void ignoreParentGroups(bool on) { ignoreParentGroups_ = on; }

    struct Effect {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    // The combined effect of the enabled groups on `go` and above it.
    static Effect EffectOn(const GameObject& go);

private:
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace engine
