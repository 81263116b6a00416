#pragma once
// The menu music: one object for the whole process, playing only in "mainmenu" while the music
// preference is not "False"; it keeps its state across scene loads until refreshed.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/media/AudioSource.h"

namespace zelto {

class MainMenuMusic : public engine::Component {
public:
    ZELTO_COMPONENT(MainMenuMusic)
    engine::Handle<engine::AudioSource> audioSource;

    void Awake() override;
    void OnDestroy() override;
    // Plays or pauses by the preference and the active scene.
    void Refresh();
    // The menu's routine: spawns the music object unless one is registered.
    static void Ensure();
    // Refreshes the registered music, if any (the menu, the options, the case and wheel screens).
    static void RefreshAll();
};

}  // namespace zelto
