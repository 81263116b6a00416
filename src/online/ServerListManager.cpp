/*
 * Measures the latency of several servers side by side and makes one of them the menu's server.
 * The manager copies a template button for each server and connects the socket on it; each button
 * then probes once a second and keeps a running mean of the answers. The manager reads those
 * counts and means every second and chooses when one server has answered often enough, unless a
 * click chooses first. Both ways end in Choose, which writes the server into GameState and loads
 * the next scene.
 */
#include "online/ServerListManager.h"

#include <algorithm>

#include "online/ProbeLabels.h"
#include "online/ServerAddress.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Settings.h"
#include "platform/ui/Button.h"
#include "shared/GameState.h"

namespace zelto {

using engine::Log;

void BtnServerList::Start() {
    if (!socket) socket = GetComponent<engine::SocketIO>();
    engine::SocketIO* s = socket.get();
    if (!s) return;
    // The handlers below hold a handle and not a bare pointer, so an answer that arrives after the
    // button is gone finds null and is dropped.
    engine::Handle<BtnServerList> self(this);
    // Socket thread: log and emit only.
    s->On("open", [s](const engine::OrderedJson&) {
        Log::Info("connected");
        Log::Info("totalplayer");
        s->Emit("totalplayer");
    });
    s->On("register", [](const engine::OrderedJson& d) { Log::Info("Succesfully registered, with id: " + d.dump()); });
    s->On("disconnected", [](const engine::OrderedJson& d) { Log::Info("player disconnected: " + d.dump()); });
    s->On("pongg", [self](const engine::OrderedJson&) {
        if (auto* b = self.get()) b->OnPong(LocalNowMs());
    });
    s->On("totalplayer", [self](const engine::OrderedJson& d) {
        if (auto* b = self.get()) b->OnTotalPlayer(d);
    });
    InvokeRepeating([this] { Probe(); }, 0.0f, 1.0f, "Probe");
    InvokeRepeating(
        [this] {
            if (auto* sock = socket.get(); sock && sock->IsConnected()) sock->Emit("totalplayer");
        },
        0.0f, 5.0f, "TotalPlayer");
}

void BtnServerList::Probe() {
    engine::SocketIO* s = socket.get();
    // Probes queued while unconnected would all go out at once and time nothing.
    if (!s || !s->IsConnected()) return;
    Sent(LocalNowMs());
    s->Emit("pingg");
}

void BtnServerList::Sent(double nowMs) {
    // Only the latest send time is kept, and one answer is accepted for it: OnPong clears
    // waiting_, so a second "pongg" for the same probe is ignored.
    dt1 = nowMs;
    waiting_ = true;
}

void BtnServerList::OnPong(double nowMs) {
    if (!waiting_) return;  // unasked: counting it would let a server vote for itself
    waiting_ = false;
    double ping = nowMs - dt1;
    if (auto* t = txt_ping.Get(*this)) t->text("ping: " + Fixed2(ping));
    pingsay += 1;
    // Running mean without stored samples: the newest answer weighs 1/n. The first has weight 1,
    // which wipes out the starting 999. Answers of 40, 60 and 80 ms give 40, then 50, then 50 *
    // 2/3 + 80 * 1/3 = 60. pingsay must be raised before this line, or the first answer would
    // divide by zero.
    float w = 1.0f / static_cast<float>(pingsay);
    avgping = avgping * (1 - w) + ping * w;
    if (auto* t = txt_pingavg.Get(*this)) t->text("avg: " + Fixed2(avgping));
}

void BtnServerList::OnTotalPlayer(const engine::OrderedJson& d) {
    // A payload that is not an object becomes end(), so it leaves by the same test as a missing
    // "res".
    auto it = d.is_object() ? d.find("res") : d.end();
    if (it == d.end() || !it->is_number()) return;
    // The number comes from the server, so its text is cut to 16 characters to keep the label
    // short.
    if (auto* t = txt_players.Get(*this)) t->text(it->dump().substr(0, 16) + " players");
}

// A click chooses this server whatever its latency. The sockets are closed at once, while the
// scene change waits one second. Without a manager nothing happens and the sockets stay open.
void BtnServerList::On_BtnServerList() {
    auto* m = engine::GameObject::FindObjectOfType<ServerListManager>();
    if (!m) return;
    ServerListManager::CloseAllSockets();
    m->Choose(label, address, 1.0f);
}

std::vector<std::pair<std::string, std::string>> ServerListManager::BuiltInServers() {
    auto at = [](const std::string& host) {
        // A host may name its own port; otherwise the probe port 3000.
        return GameServerSocketUrl(host.find(':') == std::string::npos ? host + ":3000" : host);
    };
    return {{"tr", at(engine::Settings::GetString("probeHosts.tr", "127.0.0.1"))},
            {"ovh-fr", at(engine::Settings::GetString("probeHosts.ovh-fr", "127.0.0.1"))},
            {"127", at("127.0.0.1")}};
}

void ServerListManager::Start() {
    sioList.clear();
    // Buttons left in the scene are removed before new ones are made. The template may carry a
    // BtnServerList itself and is spared, because the copies below are made from it.
    for (auto* b : engine::GameObject::FindObjectsOfType<BtnServerList>(true))
        if (&b->gameObject() != serverListButton.get()) engine::GameObject::Destroy(&b->gameObject());
    serverlist.clear();
    auto* tmpl = serverListButton.get();
    if (!tmpl) {
        Log::Error("ServerListManager serverListButton not found, please report to dravik");
        return;
    }
    for (const auto& [label, address] : servers) {
        engine::GameObject* go = engine::GameObject::Instantiate(*tmpl, tmpl->transform().parent());
        go->name = "socketio-" + label;
        go->SetActive(true);
        auto* b = go->GetComponent<BtnServerList>();
        auto* s = go->GetComponent<engine::SocketIO>();
        if (!b || !s) continue;
        b->label = label;
        b->address = address;
        b->socket = s;
        if (auto* t = b->txt_name.Get(*b)) t->text(label);
        // The listener goes through a handle, so a click after the button's destruction does
        // nothing.
        engine::Handle<BtnServerList> h(b);
        if (auto* btn = go->GetComponent<engine::Button>())
            btn->AddListener(
                [h] {
                    if (auto* c = h.get()) c->On_BtnServerList();
                },
                "On_BtnServerList");
        // The address is set before the socket is enabled and connected, so the connection starts
        // with this server's address.
        s->address(address);
        s->enabled(true);
        serverlist.emplace_back(b);
        sioList.emplace_back(s);
        s->Connect();
    }
    if (AutoSelectServer) InvokeRepeating([this] { SelectionCheck(); }, 0.0f, 1.0f, "SelectionCheck");
}

void ServerListManager::SelectionCheck() {
    // The server with the most answers sets the pace: with pingcount 5 and counts of 3, 1 and 0
    // the text shows 2. One silent server therefore does not hold up the choice.
    int m = 0;
    for (auto& h : serverlist)
        if (auto* b = h.get()) m = std::max(m, b->pingsay);
    if (auto* t = txt_bestserver.get()) t->text("selecting best server in " + std::to_string(pingcount - m) + " ...");
    for (auto& h : serverlist)
        if (auto* b = h.get())
            Log::Info(b->label + " " + std::to_string(b->pingsay) + " " + Fixed2(b->avgping) + " " + b->address);
    // At least: the count can pass the mark between two checks.
    if (m < pingcount) return;
    BtnServerList* best = nullptr;
    for (auto& h : serverlist) {
        auto* b = h.get();
        // Servers without an answer are passed over, since their avgping is still the initial 999
        // and would beat a real mean above that. On equal means the earlier server in the list
        // stays, because the comparison is strict.
        if (b && b->pingsay > 0 && (!best || b->avgping < best->avgping)) best = b;
    }
    // Reached without a candidate when pingcount is 0 or less and nobody has answered yet; the
    // next check tries again.
    if (!best) return;
    // Ends the repeating check so that the choice is made once. It comes before Choose, which may
    // schedule an invoke of its own.
    CancelInvoke();
    if (auto* t = txt_bestserver.get())
        t->text("best server: " + best->label + " with " + Fixed2(best->avgping) + " avg ping");
    Choose(best->label, best->address, 0.0f);
}

void ServerListManager::Choose(const std::string& label, const std::string& address, float delay) {
    SelectedServerAdress = address;
    SelectedServerName = label;
    // This game has no separate multiplayer menu: the choice becomes the menu's server.
    GameState::ServerURL = address;
    GameState::ServerName = label;
    auto go = [] { engine::SceneManager::LoadScene(kNextScene); };
    if (delay <= 0) go();
    else Invoke(go, delay, "Leave");
}

void ServerListManager::CloseAllSockets() {
    // The list is static and may hold handles to sockets that are already destroyed; those give
    // null and are skipped.
    for (auto& h : sioList)
        if (auto* s = h.get()) {
            s->Close();
            s->autoConnect(false);
        }
}

void ServerListManager::ResetForTests() {
    SelectedServerName = "local";
    SelectedServerAdress = GameServerSocketUrl("127.0.0.1:3000");
    AutoSelectServer = true;
    sioList.clear();
}

}  // namespace zelto
