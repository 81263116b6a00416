#pragma once
// Developer tools (developer runs only): keys that erase the save and poke the economy, a button
// that loads a scene after a number of clicks, and a button that erases the save.
#include <functional>
#include <string>

#include "platform/core/Component.h"

namespace zelto {

// Erases every stored value and forgets the cached ones.
void EraseAllPrefs();

class DebugKeys : public engine::Component {
public:
    ZELTO_COMPONENT(DebugKeys)
    // Keys 1 and 2: refresh the inventory and the partner-app offer (empty: absent in this build).
    static inline std::function<void()> refreshInventory, refreshOffer;
    void Update() override;
};

class DebugSceneLoader : public engine::Component {
public:
    ZELTO_COMPONENT(DebugSceneLoader)
    std::string hedef_sahne;
    int hedef_say = 5;
    int count = 0;
    void Awake() override;
    void On_DebugSceneLoaderClick();
};

class DebugSceneScript : public engine::Component {
public:
    ZELTO_COMPONENT(DebugSceneScript)
    void Awake() override;
    void OnDeleteAllPrefs();
};

}  // namespace zelto
