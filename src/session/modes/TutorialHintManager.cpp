/*
 * Prepares the hint panel and its pages, and gives the session a callback that reports whether
 * hints are finished. The callback reads a static flag rather than the instance, and the owner
 * pointer decides who may remove it.
 */
#include "session/modes/TutorialHintManager.h"

#include "movement/ControlTypesManager.h"
#include "movement/SceneRefs.h"
#include "platform/core/GameObject.h"
#include "session/GameManager.h"

namespace zelto {

void TutorialHintManager::Awake() {
    ResolveInto(*this, "pnlTutorialHint", pnlTutorialHint.yol, pnlTutorialHint.obj);
    ResolveInto(*this, "pnlIngameHints", pnlIngameHints.yol, pnlIngameHints.obj);
    for (size_t k = 0; k < goIngameHints.size(); ++k)
        ResolveInto(*this, "goIngameHints[" + std::to_string(k) + "]", goIngameHints[k].yol, goIngameHints[k].obj);
    hintShown = true;
    // The last manager to wake takes over the link. If an older one is destroyed afterwards, it is
    // no longer the owner and leaves the newer link in place.
    owner_ = this;
    GameManager::Links().hintsFinished = [] { return TutorialHintManager::hintShown; };
}

void TutorialHintManager::Start() {
    engine::GameObject* panel = pnlTutorialHint.get();
    if (panel) panel->transform().localPosition({});
    if (ControlTypesManager* c = ControlTypesManager::i.get()) c->ShowAll();
    for (auto& page : goIngameHints)
        if (engine::GameObject* go = page.get()) {
            go->transform().localPosition({});
            go->SetActive(false);
        }
    // The pages were all switched off above, so exactly the front one ends up active; an empty
    // list or a null front page shows none.
    if (!goIngameHints.empty())
        if (engine::GameObject* first = goIngameHints.front().get()) first->SetActive(true);
    if (panel && hintShown) panel->SetActive(false);
}

void TutorialHintManager::OnDestroy() {
    // Without a hint manager the session holds nobody back for hints.
    if (owner_ != this) return;
    owner_ = nullptr;
    GameManager::Links().hintsFinished = nullptr;
}

}  // namespace zelto
