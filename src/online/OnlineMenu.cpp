/*
 * Builds the online part of the menu and the whole "servers" screen as object trees in code.
 * BuildMenuOnline puts its network components on a single object and links them to each other and
 * to their labels through plain fields, so whatever a component needs has to be assigned here.
 * BuildServersScene makes a hidden row and hands it to a ServerListManager together with the
 * built-in server list. The two meet by scene name: the probe button loads "servers", which
 * RegisterOnlineScenes must have registered by then.
 */
#include "online/OnlineMenu.h"

#include "online/InfoServer.h"
#include "online/MenuInfoBox.h"
#include "online/Network.h"
#include "online/NetworkMainMenu.h"
#include "online/NetworkPackets.h"
#include "online/OnlineInfo.h"
#include "online/ProbeLabels.h"
#include "online/ServerDirectory.h"
#include "online/ServerListManager.h"
#include "online/ServerListPanel.h"
#include "platform/core/GameObject.h"
#include "platform/core/Renderer.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/net/SocketIO.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/UI.h"

namespace zelto {

using engine::UI;
using engine::Vector2;

namespace {

// Makes a centred image button with its caption as a child and leaves the click handler to the
// caller. When label is given it receives the caption's Text, for captions that are set again
// later.
engine::GameObject* Button(engine::Transform* parent, const std::string& name, const std::string& caption, Vector2 size,
                           engine::Color color, engine::Text** label = nullptr) {
    auto* go = UI::CreateAnchored(name, parent, {0.5f, 0.5f}, {0, 0}, size);
    go->AddComponent<engine::Image>()->color(color);
    go->AddComponent<engine::Button>();
    auto* t = UI::CreateLabel("Text", &go->transform(), {0.5f, 0.5f}, {0, 0}, size, caption, 22);
    if (label) *label = t;
    return go;
}

// The canvas root is stretched and scaled with the screen size, so the fixed offsets and sizes
// used below are canvas units and not raw pixels. A higher order draws above a lower one.
engine::GameObject* Canvas(const std::string& name, int order) {
    auto* go = UI::CreateCanvas(name, order);
    engine::RectOf(*go).Stretch();
    go->GetComponent<engine::Canvas>()->scaleMode(engine::Canvas::ScaleMode::ScaleWithScreenSize);
    return go;
}

}  // namespace

void BuildMenuOnline() {
    auto* canvasGo = Canvas("MenuOnline", 5);
    engine::Transform* root = &canvasGo->transform();

    // Connection: socket, the connection, the count poll and tiles, the ping label.
    auto* net = engine::GameObject::Create("NetworkMainMenu");
    auto* socket = net->AddComponent<engine::SocketIO>();
    // Switched off twice, for connecting by itself and for running at all, so building the menu
    // opens no connection.
    socket->autoConnect(false);
    socket->enabled(false);
    auto* osm = net->AddComponent<OnlineSayManager>();
    auto* poll = net->AddComponent<OnlineInfoApiManager>();
    poll->osm = osm;
    auto* menu = net->AddComponent<NetworkMainMenu>();
    menu->socket = socket;
    net->AddComponent<InfoServer>();
    // PingTxt looks for its SocketIO with GetComponent on its own object, so it has to share this
    // object with the socket added above.
    auto* ping = net->AddComponent<PingTxt>();

    // Both labels hang from the bottom right corner. The status line is 30 high at y 20, so the
    // ping label at y 50 sits directly on top of it.
    menu->txtNetworkInfo = UI::CreateLabel("txtNetworkInfo", root, {1, 0}, {-20, 20}, {360, 30}, "--", 20,
                                           engine::TextAnchor::LowerRight, {0.75f, 0.8f, 0.95f, 1});
    ping->txt_ping = UI::CreateLabel("txtPing", root, {1, 0}, {-20, 50}, {360, 30}, "", 20,
                                     engine::TextAnchor::LowerRight, {0.75f, 0.8f, 0.95f, 1});
    // Top right, beside the title: the left column belongs to the mode buttons.
    osm->txtTotalOnline = UI::CreateLabel("txtTotalOnline", root, {1, 1}, {-20, -44}, {340, 36}, "---", 26,
                                          engine::TextAnchor::MiddleRight, {0.55f, 1, 0.6f, 1});

    // Server panel: a vertical list under the modes, "offline" first, directory buttons after it.
    auto* pm = net->AddComponent<ServerListPanelManager>();
    auto* panel = UI::CreateAnchored("pnlServerListPanel", root, {0, 0}, {30, 30}, {340, 250});
    // With the pivot in the lower left corner, (30, 30) is where that corner goes and the panel
    // grows up and to the right. A centred pivot would push much of the 340 x 250 panel off the
    // screen.
    engine::RectOf(*panel).pivot({0, 0});
    auto* vl = panel->AddComponent<engine::LayoutGroup>();
    vl->kind(engine::LayoutGroup::Kind::Vertical);
    // Rows 40 high with a gap of 6: five of them take 5 * 40 + 4 * 6 = 224 of the panel's 250.
    vl->spacing(6);
    vl->reverseArrangement(false);
    pm->pnlServerListPanel = panel;
    engine::Text* label = nullptr;
    auto* offline = Button(&panel->transform(), "btnServerOffline", "offline", {300, 40}, pm->colorPassive, &label);
    auto* ob = offline->AddComponent<ServerListPanelButton>();
    // Must come before the next Button call, which reuses label and overwrites it with the
    // template's caption.
    ob->txtServerName.Set(label, *ob);
    // The listener holds a handle and not the raw pointer, so a click after the component is gone
    // finds null and does nothing.
    engine::Handle<ServerListPanelButton> oh(ob);
    offline->GetComponent<engine::Button>()->AddListener(
        [oh] {
            if (auto* b = oh.get()) b->OnServerListPanelButtonClicked();
        },
        "OnServerListPanelButtonClicked");
    // The template sits outside the panel, hidden.
    auto* tmpl = Button(root, "serverListButton", "", {300, 40}, pm->colorPassive, &label);
    auto* tb = tmpl->AddComponent<ServerListPanelButton>();
    tb->txtServerName.Set(label, *tb);
    // Hidden only after its label is linked, so what the manager receives is complete apart from
    // the server's name.
    tmpl->SetActive(false);
    pm->serverListButton = tmpl;
    auto* probe = Button(root, "btnProbeServers", "probe servers", {160, 40}, {0.3f, 0.3f, 0.38f, 1});
    // Button() anchors to the centre. Moving both anchors to the lower left makes 460 count from
    // the canvas's left edge, past the server panel, which ends at 30 + 340 = 370.
    engine::RectOf(*probe).SetAnchors({0, 0}, {0, 0});
    engine::RectOf(*probe).anchoredPosition({460, 50});
    probe->GetComponent<engine::Button>()->AddListener([] { engine::SceneManager::LoadScene("servers"); },
                                                       "ProbeServers");

    // Information box, top centre, hidden until the server says something.
    auto* boxGo = UI::CreateAnchored("MenuInfoBox", root, {0.5f, 1}, {0, -170}, {1000, 70});
    auto* box = boxGo->AddComponent<MenuInfoBox>();
    auto* pnl = UI::CreateAnchored("pnlInfo", &boxGo->transform(), {0.5f, 0.5f}, {0, 0}, {1000, 70});
    pnl->AddComponent<engine::Image>()->color({0.05f, 0.05f, 0.1f, 0.85f});
    box->txtInfo = UI::CreateLabel("txtInfo", &pnl->transform(), {0.5f, 0.5f}, {0, 0}, {980, 64}, "", 24);
    box->panel = pnl;
    // Only the child panel is switched off. The MenuInfoBox component sits on the outer object,
    // which stays active and can show the panel again.
    pnl->SetActive(false);
}

void BuildServersScene() {
    auto* camGo = engine::GameObject::Create("Main Camera");
    camGo->AddComponent<engine::Camera>();
    auto* canvasGo = Canvas("Servers", 0);
    engine::Transform* root = &canvasGo->transform();
    UI::CreateLabel("Title", root, {0.5f, 1}, {0, -80}, {1200, 80}, "<b>servers</b>", 44);
    auto* list = UI::CreateAnchored("List", root, {0.5f, 0.5f}, {0, 40}, {900, 420});
    auto* vl = list->AddComponent<engine::LayoutGroup>();
    vl->kind(engine::LayoutGroup::Kind::Vertical);
    vl->spacing(12);

    auto* tmpl = UI::CreateAnchored("serverListButton", &list->transform(), {0.5f, 0.5f}, {0, 0}, {900, 90});
    tmpl->AddComponent<engine::Image>()->color({0.2f, 0.25f, 0.4f, 1});
    tmpl->AddComponent<engine::Button>();
    auto* sock = tmpl->AddComponent<engine::SocketIO>();
    // Keeps the template's own socket from connecting as soon as the scene is built.
    sock->autoConnect(false);
    sock->reconnectDelay(1.0);
    sock->connectTimeout(3.0);
    auto* b = tmpl->AddComponent<BtnServerList>();
    // Adds one text column to the row, anchored at its left edge and centred in height. The
    // columns start at 20, 230, 440 and 650; the first three are 200 wide with gaps of 10, and the
    // last ends at 650 + 230 = 880, which leaves a margin of 20 in the 900 wide row.
    auto col = [&](const char* name, float x, float w, engine::TextAnchor a) {
        return UI::CreateLabel(name, &tmpl->transform(), {0, 0.5f}, {x, 0}, {w, 80}, "", 26, a);
    };
    b->txt_name.Set(col("txt_name", 20, 200, engine::TextAnchor::MiddleLeft), *b);
    b->txt_players.Set(col("txt_players", 230, 200, engine::TextAnchor::MiddleLeft), *b);
    b->txt_ping.Set(col("txt_ping", 440, 200, engine::TextAnchor::MiddleLeft), *b);
    b->txt_pingavg.Set(col("txt_pingavg", 650, 230, engine::TextAnchor::MiddleLeft), *b);
    // The template is a child of the list itself, so it has to be hidden or it would show as an
    // empty row.
    tmpl->SetActive(false);

    auto* mgrGo = engine::GameObject::Create("ServerListManager");
    auto* m = mgrGo->AddComponent<ServerListManager>();
    m->servers = ServerListManager::BuiltInServers();
    m->serverListButton = tmpl;
    m->txt_bestserver = UI::CreateLabel("txt_bestserver", root, {0.5f, 0}, {0, 120}, {1200, 60}, "", 30);
    auto* back = UI::CreateAnchored("btnBack", root, {0, 1}, {150, -80}, {200, 56});
    back->AddComponent<engine::Image>()->color({0.3f, 0.3f, 0.38f, 1});
    back->AddComponent<engine::Button>()->AddListener(
        [] {
            // The sockets are closed before the scene change is requested, so leaving does not
            // depend on the rows' teardown to end their connections.
            ServerListManager::CloseAllSockets();
            engine::SceneManager::LoadScene(ServerListManager::kNextScene);
        },
        "ServersBack");
    UI::CreateLabel("Text", &back->transform(), {0.5f, 0.5f}, {0, 0}, {200, 56}, "back", 24);
}

void ResetOnlineForTests() {
    ServerDirectory::ResetForTests();
    ServerListManager::ResetForTests();
    NetworkPackets::ResetForTests();
    // Both hooks are static and would otherwise carry a callback from one test into the next.
    NetworkMainMenu::optionsRefresh = nullptr;
    InfoServer::restartRoomClient = nullptr;
    PingTxt::socket.reset();
    Network::ResetForTests();
}

void RegisterOnlineScenes() {
    // Only the builder is stored here; the objects are created when the scene is loaded. The Scene
    // argument is unused because the builder creates its objects without naming a scene.
    engine::SceneManager::Register("servers", [](engine::Scene&) { BuildServersScene(); });
}

}  // namespace zelto
