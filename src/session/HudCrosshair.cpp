/*
 * Compares the mark's wanted state with its current one on every LateUpdate and switches only on a
 * difference; a missing scoreboard counts as not shown.
 */
#include "session/HudCrosshair.h"

#include "platform/core/GameObject.h"
#include "shared/GameState.h"
#include "session/ScoreBoardManager.h"

namespace zelto {

void HudCrosshair::LateUpdate() {
    engine::GameObject* m = mark.get();
    if (!m) return;
    const ScoreBoardManager* sb = ScoreBoardManager::i.get();
    const bool shown = Shown(GameState::gameStarted, sb && sb->IsShown());
    if (m->activeSelf() != shown) m->SetActive(shown);
}

}  // namespace zelto
