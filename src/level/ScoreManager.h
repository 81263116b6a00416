#pragma once
// The run's score and its HUD text. The score is set to 0 at every run start and grows only
// through score boxes; every write is mirrored into GameState::ServerScore for the room.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class Text;
}

namespace zelto {

class ScoreManager : public engine::Component {
public:
    ZELTO_COMPONENT(ScoreManager)

    engine::Handle<engine::Text> UITextScore;
    int m_score = 0;

    int Score() const { return m_score; }
    // Stores, shows and mirrors the value; a missing text is logged and the value still stored.
    void Score(int value);
};

}  // namespace zelto
