/*
 * Drives three small socket tools. PingTxt sends "pingg" once a second while connected and shows
 * the time until "pongg"; PlatformTxt writes the platform's name once; BtnServer closes the
 * socket, gives it a new address and connects a second later.
 */
#include "online/ProbeLabels.h"

#include <chrono>
#include <cstdio>

#include "platform/core/GameObject.h"
#include "platform/services/Services.h"

namespace zelto {

double LocalNowMs() {
    using namespace std::chrono;
    // A steady clock never jumps back, but its zero point is arbitrary: only differences between
    // two readings mean anything.
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

std::string Fixed2(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

void PingTxt::Start() {
    socket = GetComponent<engine::SocketIO>();
    engine::SocketIO* s = socket.get();
    if (!s) return;
    engine::Handle<PingTxt> self(this);
    s->On("pongg", [self](const engine::OrderedJson&) {
        if (auto* p = self.get()) p->OnPong();
    });
    InvokeRepeating(
        [this] {
            engine::SocketIO* sock = socket.get();
            if (!sock || !sock->IsConnected()) return;
            dt1 = LocalNowMs();
            waiting_ = true;
            sock->Emit("pingg");
        },
        0.0f, 1.0f, "Ping");
}

void PingTxt::OnPong() {
    // The first answer clears the flag, so a duplicate is ignored.
    if (!waiting_) return;
    waiting_ = false;
    if (auto* t = txt_ping.get()) t->text("ping: " + Fixed2(LocalNowMs() - dt1));
}

void PlatformTxt::Start() {
    if (auto* t = txtPlatform.get()) t->text(engine::Services::DeviceInfo().PlatformName());
}

void BtnServer::Start() {
    if (!socket) socket = engine::GameObject::FindObjectOfType<engine::SocketIO>();
    if (!txt_server)
        if (auto* go = engine::GameObject::Find("txt_server")) txt_server = go->GetComponent<engine::Text>();
}

void BtnServer::On_BtnServer(const std::string& server) {
    engine::SocketIO* s = socket.get();
    if (!s) return;
    s->Close();
    s->address(server);
    // Drops a connect still pending from an earlier press, so only the last chosen address is
    // used.
    CancelInvoke();
    Invoke(
        [this, server] {
            // Shows the address up to "socket": "host/socket.io" becomes "host/". Without that
            // word find gives npos and the whole text stays.
            if (auto* t = txt_server.get()) t->text(server.substr(0, server.find("socket")));
            if (auto* sock = socket.get()) sock->Connect();
        },
        1.0f, "Connect");
}

}  // namespace zelto
