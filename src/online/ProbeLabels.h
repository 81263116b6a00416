#pragma once
// Small labels on a scene's socket: the latency of the socket ("ping: 12.34"), the runtime
// platform, and a debug switch that moves the socket to another address.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/net/SocketIO.h"
#include "platform/ui/Text.h"

namespace zelto {

// Local wall clock in milliseconds, for latencies.
double LocalNowMs();
// "0.00"
std::string Fixed2(double v);

class PingTxt : public engine::Component {
public:
    ZELTO_COMPONENT(PingTxt)

    static inline engine::Handle<engine::SocketIO> socket;
    engine::Handle<engine::Text> txt_ping;
    double dt1 = 0;  // local time the last probe was sent (ms)

    void Start() override;
    void OnPong();

private:
    bool waiting_ = false;  // a probe is out: a "pongg" without one is not a latency
};

class PlatformTxt : public engine::Component {
public:
    ZELTO_COMPONENT(PlatformTxt)
    engine::Handle<engine::Text> txtPlatform;
    void Start() override;
};

class BtnServer : public engine::Component {
public:
    ZELTO_COMPONENT(BtnServer)
    engine::Handle<engine::SocketIO> socket;
    engine::Handle<engine::Text> txt_server;
    void Start() override;
    void On_BtnServer(const std::string& server);
};

}  // namespace zelto
