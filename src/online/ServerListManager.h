#pragma once
// The server-probe screen: one probe button per known server, each with its own socket that
// pings every second; after enough answers the server with the lowest average latency is chosen.
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/net/SocketIO.h"
#include "platform/ui/Text.h"
#include "platform/ui/WidgetRef.h"

namespace zelto {

class BtnServerList : public engine::Component {
public:
    ZELTO_CLONEABLE(BtnServerList)

    engine::Handle<engine::SocketIO> socket;
    engine::WidgetRef<engine::Text> txt_name, txt_players, txt_ping, txt_pingavg;
    std::string label, address;
    double dt1 = 0;
    int pingsay = 0;       // answered probes
    double avgping = 999;  // mean latency of the answered probes, ms

    void Start() override;
    void Probe();
    // A probe went out at `nowMs`; the next "pongg" answers it.
    void Sent(double nowMs);
    void OnPong(double nowMs);
    void OnTotalPlayer(const engine::OrderedJson& d);
    void On_BtnServerList();

private:
    bool waiting_ = false;  // a probe is out
};

class ServerListManager : public engine::Component {
public:
    ZELTO_COMPONENT(ServerListManager)

    static inline std::string SelectedServerName = "local";
    static inline std::string SelectedServerAdress = "ws://127.0.0.1:3000/socket.io/?EIO=4&transport=websocket";
    static inline bool AutoSelectServer = true;
    static inline std::vector<engine::Handle<engine::SocketIO>> sioList;
    // Where the screen goes once a server is chosen.
    static constexpr const char* kNextScene = "mainmenu";

    engine::Handle<engine::Text> txt_bestserver;
    int pingcount = 5;
    std::vector<std::pair<std::string, std::string>> servers;  // label -> socket address, in order
    std::vector<engine::Handle<BtnServerList>> serverlist;
    engine::Handle<engine::GameObject> serverListButton;

    // "tr", "ovh-fr" (hosts from the settings "probeHosts.<label>") and "127", on port 3000.
    static std::vector<std::pair<std::string, std::string>> BuiltInServers();

    void Start() override;
    // Every second while choosing; public for tests.
    void SelectionCheck();
    static void CloseAllSockets();
    // Stores the choice (also as the menu's server) and leaves for the menu after `delay` seconds.
    void Choose(const std::string& label, const std::string& address, float delay);
    static void ResetForTests();
};

// Builds the "servers" scene: the probe screen over the built-in list.
void BuildServersScene();

}  // namespace zelto
