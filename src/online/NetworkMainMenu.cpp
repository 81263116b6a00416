/*
 * Runs the menu's socket from start to finish. Start launches a coroutine that waits for the
 * server directory and then schedules Connect, which registers the handlers once, closes any
 * earlier connection and opens a new one. The "open" handler works on the socket thread, so it
 * emits the join itself and queues the save upload; the server events end in member methods
 * reached through a handle. What arrives is checked first and then handed on to GameState, Prefs,
 * NetworkPackets or the information box.
 */
#include "online/NetworkMainMenu.h"

#include <algorithm>
#include <cmath>

#include "online/MenuInfoBox.h"
#include "online/Network.h"
#include "online/NetworkPackets.h"
#include "online/OnlineInfo.h"
#include "online/ServerDirectory.h"
#include "online/ServerListPanel.h"
#include "persistence/Prefs.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Time.h"
#include "platform/services/Services.h"
#include "shared/GameState.h"

namespace zelto {

using engine::Log;
using engine::OrderedJson;

namespace {

// Takes the socket, room and version as arguments and reads no member, so the "open" handler can
// call it on the socket thread while ConnectToRoom calls it with the component's own values.
void EmitJoin(engine::SocketIO& s, const std::string& room, const std::string& version) {
    Log::Info("ConnectToRoom mainmenu joinroom");
    Log::Info("ConnectToRoom: " + room);
    s.Emit("joinroom", NetworkMainMenu::JoinPayload(room, version));
}

}  // namespace

OrderedJson NetworkMainMenu::JoinPayload(const std::string& room, const std::string& version) {
    return OrderedJson{{"room", room}, {"v", version}, {"c", kJoinCoin}};
}

void NetworkMainMenu::Awake() {
    i = this;
    // A socket assigned beforehand is kept; the lookup only fills an empty handle.
    if (!socket) socket = GetComponent<engine::SocketIO>();
}

void NetworkMainMenu::Start() { StartRoutine(StartConnection()); }

engine::Routine NetworkMainMenu::StartConnection() {
    Status("--");
    version = engine::Services::DeviceInfo().AppVersion();
    // Keeps the socket idle during the wait below; Connect switches both settings back on. The
    // address set here may be out of date by then, which is why Connect sets it again.
    if (auto* s = socket.get()) {
        s->enabled(false);
        s->autoConnect(false);
        s->address(GameState::ServerURL);
    }
    osm = GetComponent<OnlineSayManager>();
    co_await engine::Until([] { return ServerDirectory::Fetched(); });
    // A finished fetch does not promise a server. With no URL the routine ends here and no connect
    // is scheduled.
    if (GameState::ServerURL.empty()) {
        Log::Warning("GameState.ServerURL.Length < 0 baglanilmayacak");
        co_return;
    }
    Status(GameState::ServerName + " conn");
    ConnectWithDelay(1.0f);
}

void NetworkMainMenu::ConnectWithDelay(float seconds) {
    Log::Info("server ConnectWithDelay");
    // A new request replaces the pending one, so several quick calls lead to one Connect, timed
    // from the last of them.
    CancelInvoke("Connect");
    Invoke([this] { Connect(); }, seconds, "Connect");
}

void NetworkMainMenu::Connect() {
    engine::SocketIO* s = socket.get();
    if (!s) {
        Log::Error("NetworkMainMenu socket not found, please report to dravik");
        return;
    }
    // The URL is read when the delay has run out, not when the connect was asked for, so a server
    // chosen in between is the one used.
    Log::Info("server connect " + GameState::ServerURL);
    if (GameState::ServerURL.empty()) {
        Log::Warning("GameState.ServerURL.Length < 0 baglanilmayacak");
        return;
    }
    s->address(GameState::ServerURL);
    s->enabled(true);
    s->autoConnect(true);
    // Once per menu: a connect after a server switch must not add a second set of handlers (and
    // the ping label's handler on the same socket stays).
    if (!handlersOn_) {
        handlersOn_ = true;
        engine::Handle<NetworkMainMenu> self(this);
        // Copied because "open" must not read the member from the socket thread. Handlers are
        // registered once, so this value goes with each later "open" too.
        const std::string v = version;
        // Socket thread: only log, emit and queue.
        s->On("open", [s, v, self](const OrderedJson&) {
            Log::Info("connected... mainmenu socket");
            EmitJoin(*s, kRoom, v);
            // Invoke belongs to the main thread, hence the queue. The handle is looked up again
            // there, because the menu may be gone by the time the queued call runs.
            engine::MainThreadQueue::Post([self] {
                if (auto* m = self.get()) m->Invoke([m] { m->SendSaveData(); }, 0.1f, "SendSaveData");
            });
        });
        // Binds an event to a member method through the handle; once the component is gone, the
        // event is dropped instead of reaching a dead object.
        auto on = [s, self](const char* event, void (NetworkMainMenu::*fn)(const OrderedJson&)) {
            s->On(event, [self, fn](const OrderedJson& d) {
                if (auto* m = self.get()) (m->*fn)(d);
            });
        };
        on("register", &NetworkMainMenu::OnRegister);
        s->On("disconnected", [](const OrderedJson&) {});
        on("savedata", &NetworkMainMenu::OnSaveData);
        on("servertime", &NetworkMainMenu::OnServerTime);
        on("info", &NetworkMainMenu::OnInfo);
        on("dc", &NetworkMainMenu::OnDc);
        on("adsupdate", &NetworkMainMenu::OnAdsUpdate);
    }
    // The old connection has to end before the new address can take effect. Both calls come after
    // the registration above, so the first "open" already finds its handler.
    s->Close();
    s->Connect();
}

void NetworkMainMenu::ConnectToRoom(const std::string& room) {
    if (auto* s = socket.get()) EmitJoin(*s, room, version);
}

void NetworkMainMenu::SendSaveData() {
    if (auto* s = socket.get()) NetworkPackets::SendSaveData(*s, version);
}

// Accepts a text id of up to 128 bytes; anything else leaves thisPlayerId unchanged and skips the
// join and the server list. A good id sends "joinroom" a second time on this connection, after the
// one sent by "open".
void NetworkMainMenu::OnRegister(const OrderedJson& d) {
    Log::Info("Succesfully registered, with id: " + d.dump());
    auto it = d.is_object() ? d.find("id") : d.end();
    if (it == d.end() || !it->is_string() || it->get_ref<const std::string&>().size() > 128) {
        Log::Warning("register without a usable id; ignored");
        return;
    }
    thisPlayerId = it->get<std::string>();
    Log::Info("thisPlayerId: " + thisPlayerId);
    ConnectToRoom(kRoom);
    if (auto* panel = ServerListPanelManager::i.get()) panel->AktifServerButonAktiflestir();
}

void NetworkMainMenu::OnSaveData(const OrderedJson& d) {
    if (!d.is_object()) {
        Log::Warning(std::string("OnSaveData ignored: a JSON ") + d.type_name() + ", not an object");
        return;
    }
    Log::Info("OnSaveData Restore:");
    Status(GameState::ServerName + " sd");
    Prefs::SaveDataRestore(d, [] {
        // Tested when the restore calls back, not when it starts, since the options panel can come
        // or go in between.
        if (optionsRefresh) optionsRefresh();
    });
}

void NetworkMainMenu::OnServerTime(const OrderedJson& d) {
    auto it = d.is_object() ? d.find("time") : d.end();
    if (it == d.end() || !it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0) {
        Log::Warning("servertime unreadable; ignored");
        return;
    }
    // The two values belong together: server time, and the local clock when it arrived. With 1000
    // received at local 20, local 25 corresponds to server time 1005.
    GameState::ServerTime = it->get<double>();
    GameState::ServerTimeChecked = engine::Time::time();
}

void NetworkMainMenu::OnInfo(const OrderedJson& d) {
    Log::Info("OnInfo");
    auto msg = d.is_object() ? d.find("msg") : d.end();
    if (msg == d.end() || !msg->is_string()) {
        Log::Warning("info without a text; ignored");
        return;
    }
    std::string text = msg->get<std::string>();
    // 12 is the length of "please login". The search resumes behind the inserted text, so the loop
    // ends even if the replacement contained the phrase itself.
    for (size_t at = text.find("please login"); at != std::string::npos; at = text.find("please login", at)) {
        std::string with = Network::pleaseLoginText();
        text.replace(at, 12, with);
        at += with.size();
    }
    bool hide = false;
    float seconds = 0;
    if (auto h = d.find("hide"); h != d.end() && h->is_boolean()) hide = h->get<bool>();
    // Seconds are limited to 0..3600: 9000 becomes 3600, -2 becomes 0. Hiding needs a numeric
    // "time"; without one the flag is cleared, otherwise the box would be told to hide after 0
    // seconds.
    if (auto t = d.find("time"); t != d.end() && t->is_number()) {
        double v = t->get<double>();
        seconds = std::isfinite(v) ? static_cast<float>(std::clamp(v, 0.0, 3600.0)) : 0.0f;
    } else if (hide) {
        Log::Warning("info to hide without a time; shown until replaced");
        hide = false;
    }
    if (auto* box = MenuInfoBox::i.get()) box->Show(text, seconds, hide);
}

void NetworkMainMenu::OnDc(const OrderedJson&) {
    Log::Warning("OnDc");
    if (auto* s = socket.get()) s->Close();
}

void NetworkMainMenu::OnAdsUpdate(const OrderedJson& d) {
    Status(GameState::ServerName + " au");
    // The identifiers must be stored before advertising starts. A refused payload keeps the
    // earlier ones and starts nothing.
    if (!NetworkPackets::ApplyAdsUpdate(d)) return;
    if (NetworkPackets::startAdvertising) NetworkPackets::startAdvertising();
    Log::Warning("OnAdsUpdate initAdsWithGDPR call");
}

void NetworkMainMenu::Status(const std::string& text) {
    if (auto* t = txtNetworkInfo.get()) t->text(text);
}

}  // namespace zelto
