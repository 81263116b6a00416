#pragma once
// The telemetry socket: device, periodic and run-end reports ("playerstats") to the telemetry
// server, switched and addressed by the remote configuration.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Json.h"

namespace engine {
class SocketIO;
}

namespace zelto {

class SocketStatsManager : public engine::Component {
public:
    ZELTO_COMPONENT(SocketStatsManager)

    static inline engine::Handle<SocketStatsManager> i;

    // Registers as `i` and as the session's run-end link: without it the configuration restart
    // and the run-end reports never reach a manager.
    void Awake() override;
    // Starts with the switch as it stands (off by default); the configuration restarts it.
    void Start() override;
    void OnDestroy() override;

    // (Re)starts the connection 2 seconds later with the current switch and address.
    void ReloadConnection();
    // Run-end report ("playerdustu"); `complete` is "yes" or "no".
    void AnalyticsPlayerDustu(int score, int seconds, const std::string& lastPlane, const std::string& complete);
    void SendStats();
    void SendDeviceInfo();
    // "joinroom" with the current room; nothing in the game calls it.
    void SendRoomInfo();
    // The server's "register" {"id"}: a usable id is kept and answered with "deviceinfo";
    // anything else is logged and changes nothing.
    void OnRegister(const engine::OrderedJson& payload);

    // The report bodies, "tip" first (also what the tests compare against).
    static engine::OrderedJson StatsReport(const std::string& playerId);
    static engine::OrderedJson DeviceReport();

    const std::string& thisPlayerId() const { return thisPlayerId_; }
    engine::SocketIO* socket() const;
    // Whether the telemetry connection is wanted (switched on with a usable address).
    bool running() const { return running_; }

    // Bytes of reports the socket may hold while the server is away; beyond it the socket drops
    // the connection and reconnects rather than growing.
    static constexpr size_t kSendBudget = 256 * 1024;
    static constexpr int kMaxIdLength = 128;

    static void ResetForTests();

private:
    void Begin();
    void Stop();

    engine::Handle<engine::SocketIO> socket_;
    std::string thisPlayerId_;
    bool running_ = false;
};

}  // namespace zelto
