#pragma once
// Applies the music and effects preferences to a scene's sources each time it is enabled: its
// own source (the scene's music) and the player's (the effects). A missing preference counts as
// on here.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace zelto {

class SesTercihKontrol : public engine::Component {
public:
    ZELTO_COMPONENT(SesTercihKontrol)

    engine::Handle<engine::GameObject> Player;  // empty: the object tagged "Player"
    std::string playerPath;

    void OnEnable() override;
};

}  // namespace zelto
