#pragma once
// The main menu's server panel: one button per directory entry (copies of a template) plus the
// hand-placed "offline" button; a click points the menu connection at that server or goes offline.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/WidgetRef.h"

namespace zelto {

class ServerListPanelButton : public engine::Component {
public:
    ZELTO_CLONEABLE(ServerListPanelButton)

    bool autoGen = false;  // made from the directory: removed when the panel is rebuilt
    engine::WidgetRef<engine::Text> txtServerName;
    std::string serverUrl;  // empty: the "offline" button

    void OnServerListPanelButtonClicked();
    void Tint(const engine::Color& c);
};

class ServerListPanelManager : public engine::Component {
public:
    ZELTO_COMPONENT(ServerListPanelManager)

    static inline engine::Handle<ServerListPanelManager> i;
    engine::Handle<engine::GameObject> serverListButton;    // template of one server button
    engine::Handle<engine::GameObject> pnlServerListPanel;  // where the buttons go
    engine::Color colorActive{0.12f, 0.62f, 0.3f, 1};
    engine::Color colorPassive{0.22f, 0.24f, 0.32f, 1};
    std::vector<engine::Handle<engine::Image>> listImgButtons;

    void Awake() override { i = this; }
    void Start() override { ReloadServerButtons(); }

    void ReloadServerButtons();
    void ButtonlariPasiflestir();
    void AktifServerButonAktiflestir();
    // The panel's buttons, in their order on the panel.
    std::vector<ServerListPanelButton*> Buttons() const;
};

}  // namespace zelto
