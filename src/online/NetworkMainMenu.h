#pragma once
// The main menu's own connection to a game server: joins the room "menu", mirrors the save
// document, takes the server clock, shows the server's information messages and receives the
// advertising identifiers.
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Json.h"
#include "platform/net/SocketIO.h"
#include "platform/ui/Text.h"

namespace zelto {

class OnlineSayManager;

class NetworkMainMenu : public engine::Component {
public:
    ZELTO_COMPONENT(NetworkMainMenu)

    static inline engine::Handle<NetworkMainMenu> i;
    engine::Handle<engine::SocketIO> socket;
    engine::Handle<OnlineSayManager> osm;
    std::string thisPlayerId;
    engine::Handle<engine::Text> txtNetworkInfo;
    std::string version;
    // The options panel shows the player id; it refreshes through this after a restore. Empty
    // while there is no options panel.
    static inline std::function<void()> optionsRefresh;
    static constexpr const char* kRoom = "menu";
    static constexpr int kJoinCoin = 3;  // "c" of the menu's "joinroom"

    void Awake() override;
    void Start() override;

    void ConnectWithDelay(float seconds);
    // (Re)connects to GameState::ServerURL. The handlers are registered on the first connect
    // only, so one connection has one set of them however often the player switches servers.
    void Connect();
    void ConnectToRoom(const std::string& room);
    void SendSaveData();

    // Server events (main thread).
    void OnRegister(const engine::OrderedJson& d);
    void OnSaveData(const engine::OrderedJson& d);
    void OnServerTime(const engine::OrderedJson& d);
    void OnInfo(const engine::OrderedJson& d);
    void OnDc(const engine::OrderedJson& d);
    void OnAdsUpdate(const engine::OrderedJson& d);

    // The "joinroom" payload.
    static engine::OrderedJson JoinPayload(const std::string& room, const std::string& version);

private:
    engine::Routine StartConnection();
    void Status(const std::string& text);
    bool handlersOn_ = false;
};

}  // namespace zelto
