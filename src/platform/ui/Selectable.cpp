/*
 * Answers whether a widget can be used at this moment, and searches the handler names a derived
 * widget reports through HandlerNames().
 */
#include "platform/ui/Selectable.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace engine {

bool Selectable::IsInteractable() const {
    if (!interactable_ || !isActiveAndEnabled()) return false;
    if (!CanvasGroup::EffectOn(gameObject()).interactable) return false;
    // A widget with no canvas above it passes; only a canvas that is not visible blocks it.
    if (auto* c = gameObject().GetComponentInParent<Canvas>(); c && !c->IsVisible()) return false;
    return true;
}

bool Selectable::HasHandler(const std::string& name) const {
    auto names = HandlerNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

RectTransform& Selectable::rectTransform() { return RectOf(gameObject()); }

}  // namespace engine
