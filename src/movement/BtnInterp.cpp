/*
 * Each click inverts the bool behind the static `interp` pointer and rewrites the label from it.
 * Repointing `interp` redirects the button; while it is null, clicks and label updates are
 * skipped.
 */
#include "movement/BtnInterp.h"

#include "movement/UiText.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace zelto {

void BtnInterp::Start() {
    if (auto* b = GetComponent<engine::Button>()) b->AddListener([this] { OnClick(); }, "BtnInterp");
    Show();
}

void BtnInterp::OnClick() {
    if (!interp) return;
    *interp = !*interp;
    Show();
}

void BtnInterp::Show() {
    if (!interp) return;
    if (auto* t = GetComponentInChildren<engine::Text>(true)) t->text(std::string("interp ") + (*interp ? "True" : "False"));
}

}  // namespace zelto
