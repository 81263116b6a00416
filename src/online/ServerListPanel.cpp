/*
 * Keeps the main menu's server buttons in step with the directory and carries out a click on one.
 * ReloadServerButtons replaces the generated buttons with copies of the template, one per entry of
 * GameState::GameServers. A click writes the button's address to GameState::ServerURL and the
 * menu's socket, then asks the menu to connect, or cancels that if the address is empty. The
 * active button is found by comparing addresses with GameState::ServerURL, so no separate
 * selection is stored.
 */
#include "online/ServerListPanel.h"

#include "online/MenuInfoBox.h"
#include "online/NetworkMainMenu.h"
#include "online/OnlineInfo.h"
#include "platform/core/Log.h"
#include "platform/net/SocketIO.h"
#include "platform/ui/Button.h"
#include "shared/GameState.h"

namespace zelto {

using engine::Log;

void ServerListPanelButton::Tint(const engine::Color& c) {
    if (auto* img = GetComponent<engine::Image>()) img->color(c);
}

void ServerListPanelButton::OnServerListPanelButtonClicked() {
    auto* panel = ServerListPanelManager::i.get();
    NetworkMainMenu* menu = NetworkMainMenu::i.get();
    engine::SocketIO* socket = menu ? menu->socket.get() : nullptr;
    if (!serverUrl.empty()) {
        // A click only turns the colours passive; the active colour comes from
        // AktifServerButonAktiflestir, which a click does not call.
        if (panel) panel->ButtonlariPasiflestir();
        GameState::ServerURL = serverUrl;
        // The socket gets the new address and is disabled here; connecting is left to the menu,
        // 0.2 seconds later.
        if (socket) {
            socket->address(serverUrl);
            socket->enabled(false);
        }
        if (menu) menu->ConnectWithDelay(0.2f);
        auto* label = txtServerName.Get(*this);
        Log::Info("connecting: " + (label ? label->text() : name()) + " " + serverUrl);
    } else {
        // Offline: no address, so neither the menu nor a game connects until a server is picked.
        GameState::ServerURL.clear();
        if (socket) {
            socket->address("");
            socket->enabled(false);
            socket->autoConnect(false);
        }
        // A connect still waiting from an earlier click must not run after the player has gone
        // offline.
        if (menu) menu->CancelInvoke("Connect");
        GameState::dictMapOnline.clear();
        GameState::totalOnline = 0;
        if (auto* osm = OnlineSayManager::i.get()) osm->EmptyPanels();
        Log::Info("disconnect");
        if (panel) panel->ButtonlariPasiflestir();
    }
    if (auto* box = MenuInfoBox::i.get()) box->Hide();
}

std::vector<ServerListPanelButton*> ServerListPanelManager::Buttons() const {
    std::vector<ServerListPanelButton*> out;
    auto* panel = pnlServerListPanel.get();
    if (!panel) return out;
    for (int n = 0; n < panel->transform().childCount(); ++n) {
        auto& go = panel->transform().GetChild(n)->gameObject();
        // A destroyed button can still be listed among the panel's children, so it is filtered out
        // here.
        if (go.destroyed()) continue;
        if (auto* b = go.GetComponent<ServerListPanelButton>()) out.push_back(b);
    }
    return out;
}

void ServerListPanelManager::ReloadServerButtons() {
    auto* panel = pnlServerListPanel.get();
    // Buttons returns a separate list, so removing objects does not disturb the walk over the
    // children. Hand-placed buttons have autoGen false and stay.
    for (auto* b : Buttons()) {
        if (!b->autoGen) continue;
        b->gameObject().SetActive(false);
        engine::GameObject::Destroy(&b->gameObject());
    }
    // Tested after the removal, so an empty directory leaves just the hand-placed buttons.
    if (GameState::GameServers.empty()) return;
    auto* tmpl = serverListButton.get();
    if (!tmpl || !panel) {
        Log::Error("ServerListPanelManager template or panel not found, please report to dravik");
        return;
    }
    for (const auto& s : GameState::GameServers) {
        Log::Info("++++" + s.name + " " + s.url);
        engine::GameObject* go = engine::GameObject::Instantiate(*tmpl, &panel->transform());
        go->name = "btnServer-" + s.name;
        go->SetActive(true);
        auto* b = go->GetComponent<ServerListPanelButton>();
        if (!b) continue;
        // Marks the copy for removal at the next reload; without it every reload would add a
        // second set.
        b->autoGen = true;
        b->serverUrl = s.url;
        if (auto* t = b->txtServerName.Get(*b)) t->text(s.name);
        engine::Handle<ServerListPanelButton> h(b);
        if (auto* btn = go->GetComponent<engine::Button>())
            btn->AddListener(
                [h] {
                    if (auto* c = h.get()) c->OnServerListPanelButtonClicked();
                },
                "OnServerListPanelButtonClicked");
    }
}

void ServerListPanelManager::ButtonlariPasiflestir() {
    for (auto* b : Buttons()) b->Tint(colorPassive);
    // These images are listed separately because they need not belong to a ServerListPanelButton
    // on the panel.
    for (auto& img : listImgButtons)
        if (auto* im = img.get()) im->color(colorPassive);
}

void ServerListPanelManager::AktifServerButonAktiflestir() {
    // After going offline ServerURL is empty, so a button on the panel with an empty serverUrl is
    // the one that matches.
    for (auto* b : Buttons())
        if (b->serverUrl == GameState::ServerURL) b->Tint(colorActive);
}

}  // namespace zelto
