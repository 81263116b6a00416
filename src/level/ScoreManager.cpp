/*
 * One setter keeps three copies in step: the field, the HUD text and GameState::ServerScore;
 * writing m_score directly would leave the others behind.
 */
#include "level/ScoreManager.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/ui/Text.h"
#include "shared/GameState.h"

namespace zelto {

void ScoreManager::Score(int value) {
    m_score = value;
    if (UITextScore) UITextScore->text(std::to_string(value));
    else engine::Log::Error("ScoreManager icin UITextScore belirtilmemis");
    GameState::ServerScore = value;
}

}  // namespace zelto
