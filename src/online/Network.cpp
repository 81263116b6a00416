/*
 * Keeps one scene's connection to its room server and turns the server's events into game state
 * and calls to other systems. StartConnection resets the state and schedules Connect, which
 * registers the handlers and opens the socket; each "open" sends the join and starts the periodic
 * timers. Handlers check a payload through RoomPayloads before acting, then pass results on
 * through the hooks in Links(), which may be unset. A silent or lost connection leads back to
 * StartConnection, while a full room stops reconnecting and looks for another server. Timers share
 * names with their CancelInvoke calls, so the two must stay in step.
 */
#include "replay/RunRecording.h"
#include "online/Network.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "level/objects/LevelObjectLinks.h"
#include "level/objects/TrapManager.h"
#include "online/InfoServer.h"
#include "online/NetworkTransformUpdate.h"
#include "online/NetworkPackets.h"
#include "online/ServerAddress.h"
#include "persistence/CachedPrefs.h"
#include "persistence/Prefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/net/SocketIO.h"
#include "platform/services/Services.h"
#include "economy/InventoryHelpers.h"
#include "shared/ConfigApi.h"
#include "shared/GameState.h"
#include "shared/IGameManager.h"
#include "shared/SessionLinks.h"

namespace zelto {

using engine::Log;
using engine::OrderedJson;
using RoomPayloads::Brief;

namespace {

// Held in a function-local static, so it is built on first use whatever order other static objects
// start in.
std::map<int, Network::Listener>& PlayersInfoListeners() {
    static std::map<int, Network::Listener> l;
    return l;
}
int nextListener = 1;

}  // namespace

RoomLinks& Network::Links() {
    static RoomLinks links;
    return links;
}

// The returned id is the only way to remove the listener again. Ids count up from 1 and are not
// reused after a removal.
int Network::AddPlayersInfoListener(Listener l) {
    const int id = nextListener++;
    PlayersInfoListeners()[id] = std::move(l);
    return id;
}

void Network::RemovePlayersInfoListener(int id) { PlayersInfoListeners().erase(id); }

// Wall-clock seconds since the system clock's epoch; lastServerTime_ is stamped from the same
// clock, so the two can be subtracted.
double Network::Now() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void Network::Awake() {
    i = this;
    // A socket assigned beforehand is kept; only an empty handle is filled from the same object.
    if (!socket) socket = GetComponent<engine::SocketIO>();
    // The seams the session and the level objects call; each looks the live client up again.
    SessionLinks& session = SessionHooks();
    session.syncAnims = [] { Network::SyncAnims(); };
    session.sendLevelComplete = [](const std::string& n, int sc, float t) {
        if (auto* net = Network::i.get()) net->SendLevelComplete(n, sc, t);
    };
    LevelObjectLinks& level = LevelLinks();
    level.roomConnected = [] {
        auto* net = Network::i.get();
        return net && net->Connected();
    };
    level.sendTrapActivated = [](const std::string& n, int k) {
        if (auto* net = Network::i.get()) net->SendTrapActivated(n, k);
    };
    // A room lookup that found another server: restart on the next frame with the new address.
    InfoServer::restartRoomClient = [] {
        // Only raises a flag. Update does the restart, so the lookup's callback does not tear the
        // connection down while it is still running.
        if (auto* net = Network::i.get()) net->dbg_connect_btn2 = true;
    };
}

void Network::Start() { StartConnection(); }

// Clears the full-room hold first, otherwise the next disconnect would be taken for a deliberate
// close and not be retried. StartLoad only schedules Connect 0.2 s ahead, so the inventory total
// set after it is ready when the join payload is built.
void Network::StartConnection() {
    roomFullHold_ = roomFullGaveUp_ = false;
    StartLoad();
    inventoryValue = InventoryHelpers::InventoryTotalValue();
}

// Brings the client to a disconnected, handler-free state and then schedules Connect. Without a
// socket, without a server address or with the online setting off it returns early, and the scene
// is played offline.
void Network::StartLoad() {
    Log::Info("++ Network failtime: " + std::to_string(failtime));
    connectionChecked = false;
    inRoom = false;
    serverMapIsim = GameState::ServerMapIsim();
    meta = CachedPrefs::GetStringDyna("meta", "");
    // Without a name this drops every pending timer of the component, including the connection
    // watch and a waiting restart. Connect must therefore be scheduled after it.
    CancelInvoke();
    engine::SocketIO* s = socket.get();
    if (!s) {
        Log::Error("Network: no socket on the room client's object");
        return;
    }
    s->ResetHandlers();
    s->enabled(false);
    s->autoConnect(false);
    // Read on every start, so a server chosen by a lookup takes effect with the next
    // StartConnection.
    s->address(GameState::ServerURL);
    version = engine::Services::DeviceInfo().AppVersion();
    if (GameState::ServerURL.empty()) {
        Log::Warning("GameState.ServerURL.Length < 0 baglanilmayacak");
        return;
    }
    // Headless runs are offline unless a scenario asks: a trace must not depend on a service
    // that happens to run on this machine.
    if (!ConfigApi::Online()) {
        Log::Info("Network: the setting \"online\" is off, the scene is played offline");
        return;
    }
    Invoke([this] { Connect(); }, 0.2f, "connect");
}

// Does nothing once the server has sent "dc", so a leftover timer or debug flag cannot reopen the
// connection while the menu is about to load.
void Network::Connect() {
    engine::SocketIO* s = socket.get();
    if (!s || dcClosing_) return;
    s->enabled(true);
    s->autoConnect(true);
    engine::Handle<Network> self(this);
    // Built here on the main thread: "open" runs on the socket's thread and may not read the
    // preferences or the session. The room and the coin total are those of this (re)start.
    const OrderedJson join = JoinPayload();
    const std::string room = serverMapIsim;
    s->On("open", [this, s, join, room, self](const OrderedJson&) {
        Log::Info("connected");
        Log::Info("ConnectToRoom joinroom");
        Log::Info("ConnectToRoom: " + room);
        s->Emit("joinroom", join);
        // Counts the opening as a sign of life, so the watch measures silence from here and not
        // from an older connection's last message.
        lastServerTime_.store(Now());
        // The timers belong to the main thread, so their setup is posted there. The handle is
        // checked on arrival because the component may have been destroyed in between.
        engine::MainThreadQueue::Post([self] {
            if (auto* n = self.get()) n->AfterOpen();
        });
    });
    // Wraps a member handler: it looks the client up again for each event and logs any standard
    // exception, so one badly formed message is dropped without ending the connection.
    auto on = [s, self](const char* event, void (Network::*fn)(const OrderedJson&)) {
        s->On(event, [self, fn, event](const OrderedJson& d) {
            auto* n = self.get();
            if (!n) return;
            try {
                (n->*fn)(d);
            } catch (const std::exception& e) {
                Log::Error(std::string("Network ") + event + ": " + e.what());
            }
        });
    };
    on("register", &Network::OnRegister);
    on("disconnected", &Network::OnDisconnected);
    // "disconnect" reports the loss of our own connection and can lead to a restart, while
    // "disconnected" above is only logged.
    s->On("disconnect", [self](const OrderedJson&) {
        if (auto* n = self.get()) n->OnDisconnect();
    });
    on("leaveroom", &Network::OnLeaveRoom);
    on("connectToRoom", &Network::OnConnectToRoom);
    on("playersPos", &Network::OnPlayersPos);
    on("playersinfo", &Network::OnPlayersInfo);
    on("levelcomplete", &Network::OnLevelComplete);
    on("meta", &Network::OnMeta);
    on("servertime", &Network::OnServerTime);
    on("adsupdate", &Network::OnAdsUpdate);
    on("trap", &Network::OnTrap);
    on("info", &Network::OnInfo);
    on("dc", &Network::OnDc);
    on("scores", &Network::OnScores);
    on("ranking", &Network::OnRanking);
    on("roomfull", &Network::OnRoomFull);
    for (const char* kind : {"chatinfo", "chatmessage", "chatking", "notification"}) {
        s->On(kind, [self, kind](const OrderedJson& d) {
            if (auto* n = self.get()) n->OnChat(kind, d);
        });
    }
    // Comes after all handlers are registered, so the first "open" already finds the one that
    // sends the join.
    s->Close();
    s->Connect();
}

// Can run more than once per StartConnection, as the socket may reconnect by itself. Each
// repeating timer is therefore cancelled by name before it is set, or every reopening would add
// another copy.
void Network::AfterOpen() {
    Invoke([this] { SendSaveData(); }, 0.1f, "SendSaveData");
    CancelInvoke("updateinfo");
    InvokeRepeating(
        [this] {
            // The socket is looked up at each tick, and "c" is taken from a freshly built join
            // payload so that it is current.
            if (auto* s = socket.get()) s->Emit("updateinfo", OrderedJson{{"v", version}, {"c", JoinPayload()["c"]}});
        },
        15.0f, 15.0f, "updateinfo");
    CancelInvoke("onlinecheck");
    InvokeRepeating(
        [this] {
            if (auto* s = socket.get()) s->Emit("onlinecheck", OnlineCheckPayload());
        },
        1.0f, 15.0f, "onlinecheck");
    CancelInvoke("ConnectionCheck");
    InvokeRepeating([this] { ConnectionCheck(); }, kWatchPeriod, kWatchPeriod, "ConnectionCheck");
}

// A new request replaces a waiting one, so several disconnects in a row give one restart. Zero or
// a negative delay restarts within the call.
void Network::Restart(float delay) {
    CancelInvoke("restart");
    if (delay <= 0) {
        StartConnection();
        return;
    }
    Invoke([this] { StartConnection(); }, delay, "restart");
}

// Acts on the flags set elsewhere, clearing each before its call so that it runs once. The first
// only reconnects; the second goes through StartConnection and so picks up a changed server
// address.
void Network::Update() {
    if (dbg_connect_btn) {
        dbg_connect_btn = false;
        Connect();
    }
    if (dbg_connect_btn2) {
        dbg_connect_btn2 = false;
        StartConnection();
    }
    if (auto* s = socket.get()) dbg_IsConnected = s->IsConnected();
}

void Network::OnDestroy() {
    // The next scene's client may already have taken the shared handle in its Awake; then it must
    // be left alone.
    if (i.get() == this) i.reset();
}

bool Network::Connected() const {
    auto* s = socket.get();
    return s && s->IsConnected();
}

// Treats the connection as dead when more than failtime seconds have passed since the last stamp.
// With failtime 6, a stamp at 100.0 and a check at 106.5, the gap of 6.5 triggers a restart; at
// 105.0 the connection counts as checked.
void Network::ConnectionCheck() {
    const double d = Now() - lastServerTime_.load();
    if (d > failtime) {
        Log::Warning("ConnectionCheck FAIL - diff: " + std::to_string(d) + " reconnecting...");
        connectionChecked = false;
        // Starts the count afresh, so the old gap is not held against the new attempt.
        lastServerTime_.store(Now());
        Restart(0);
        return;
    }
    connectionChecked = true;
}

// Three cases: after a full room the close was ours and nothing is retried; after "dc" the state
// is reset but no restart follows; otherwise a restart comes 0.1 s later.
void Network::OnDisconnect() {
    if (roomFullHold_) {
        inRoom = false;
        Log::Info("room connection closed after roomfull");
        return;
    }
    Log::Warning("ConnectionCheck DISCONNECTED - reconnecting...");
    connectionChecked = false;
    inRoom = false;
    lastServerTime_.store(Now());
    if (!dcClosing_) Restart(0.1f);
}

void Network::OnRegister(const OrderedJson& d) {
    Log::Info("Succesfully registered, with id: " + Brief(d));
    auto it = d.is_object() ? d.find("id") : d.end();
    if (it == d.end() || !RoomPayloads::ValidId(*it)) {
        Log::Warning("register without a usable id; ignored");
        return;
    }
    thisPlayerId = it->get<std::string>();
    // Earlier ids are kept too, because a roster or pose message may still list us under one from
    // before a reconnect, and that entry must not become an avatar.
    thisPlayerIds.push_back(thisPlayerId);
    // Bounded: a server that re-registers us for ever must not grow the list for ever.
    if (thisPlayerIds.size() > kMaxOwnIds) thisPlayerIds.erase(thisPlayerIds.begin());
    Log::Info("thisPlayerId: " + thisPlayerId);
}

// The join is confirmed only here, so this is where the record of full servers is cleared;
// StartConnection leaves it alone, as a search spans several starts.
void Network::OnConnectToRoom(const OrderedJson& d) {
    Log::Info("OnConnectToRoom Network: " + Brief(d));
    inRoom = true;
    // In: the servers that were full may have room by the next search.
    refused_.clear();
    roomFullTries_ = 0;
    // Called from here rather than from a handler of its own: a restart forgets every handler
    // on the socket, and the pose must go out after every join.
    if (auto* ntu = NetworkTransformUpdate::i.get()) {
        std::string room;
        RoomPayloads::ReadText(d, "room", 64, room);
        ntu->OnConnectToRoom(room);
    }
    // Both sends wait briefly and are named timers, so a restart in the meantime cancels them.
    Invoke([this] { SendPlayerPos(); }, 0.1f, "SendPlayerPos");
    Invoke([this] { SendPlayerInfo(); }, 1.0f, "SendPlayerInfo");
}

// The playerLeft hook runs first, while the avatar still exists and is still in the map. An
// unknown id is ignored, so calling this twice does no harm.
void Network::RemoveAvatar(const std::string& id) {
    auto it = players.find(id);
    if (it == players.end()) return;
    if (Links().playerLeft) Links().playerLeft(id);
    if (auto* go = it->second.get()) {
        go->SetActive(false);
        engine::GameObject::Destroy(go);
    }
    players.erase(it);
}

// A readable message replaces the whole roster, then avatars are created or updated through the
// hook, and listeners run once the lists are complete. An unreadable one keeps the previous
// roster, and the sweep at the end runs against that.
void Network::OnPlayersInfo(const OrderedJson& d) {
    Log::Info("OnPlayersInfo " + Brief(d));
    std::vector<PlayerInfoRecord> roster;
    std::vector<std::string> skipped;
    std::string why;
    if (RoomPayloads::ReadPlayersInfo(d, roster, skipped, why)) {
        allPlayerIDs.clear();
        AllPlayers.clear();
        for (const auto& s : skipped) Log::Warning("OnPlayersInfo skipped: " + s);
        for (const auto& r : roster) {
            allPlayerIDs.push_back(r.id);
            AllPlayers.push_back(r.row);
            if (r.cape_str == "-") Log::Warning(r.row.nick + " icin cape_str null");
            if (r.playereffect_str == "-") Log::Warning(r.row.nick + " icin playereffect_str null");
            // Our own entry is in the roster; it gets no avatar.
            if (std::find(thisPlayerIds.begin(), thisPlayerIds.end(), r.id) != thisPlayerIds.end()) continue;
            if (Links().playerInfo) {
                auto it = players.find(r.id);
                // The hook gets the existing avatar, or null for a new player, and returns the one
                // to store. A null result leaves the map as it is.
                engine::GameObject* avatar = Links().playerInfo(r, it == players.end() ? nullptr : it->second.get());
                if (avatar) players[r.id] = engine::Handle<engine::GameObject>(avatar);
            }
        }
        // Loops over a copy, so a listener may add or remove listeners, itself included, without
        // breaking the iteration.
        for (auto& [id, l] : std::map<int, Listener>(PlayersInfoListeners()))
            if (l) l();
    } else {
        Log::Error("Network OnPlayersInfo: " + why);
    }
    // Stale avatars go even when the message was unreadable: a frozen avatar map is worse.
    std::vector<std::string> gone;
    // Collects first and removes afterwards, because RemoveAvatar erases from the map being
    // walked. With avatars a, b and c and a roster of a and c, only b goes, plus any whose object
    // has already been destroyed.
    for (const auto& [id, h] : players)
        if (std::find(allPlayerIDs.begin(), allPlayerIDs.end(), id) == allPlayerIDs.end() || !h.get())
            gone.push_back(id);
    for (const auto& id : gone) RemoveAvatar(id);
}

// Own ids are handed to the reader along with the message. A roster player without an avatar is
// still passed to the hook, with null.
void Network::OnPlayersPos(const OrderedJson& d) {
    std::vector<PoseRecord> poses;
    std::vector<std::string> skipped;
    std::string why;
    if (!RoomPayloads::ReadPlayersPos(d, thisPlayerIds, poses, skipped, why)) {
        Log::Error("Network OnPlayersPos: " + why);
        return;
    }
    for (const auto& s : skipped) Log::Warning("OnPlayersPos skipped: " + s);
    if (!Links().playerPos) return;
    for (const auto& p : poses) {
        // Only players of the roster: an unknown id is someone who left or never was.
        if (std::find(allPlayerIDs.begin(), allPlayerIDs.end(), p.id) == allPlayerIDs.end()) continue;
        auto it = players.find(p.id);
        Links().playerPos(p, it == players.end() ? nullptr : it->second.get());
    }
}

void Network::OnLeaveRoom(const OrderedJson& d) {
    auto it = d.is_object() ? d.find("id") : d.end();
    if (it == d.end() || !RoomPayloads::ValidId(*it)) {
        Log::Warning("OnLeaveRoom without a usable id: " + Brief(d));
        return;
    }
    const std::string id = it->get<std::string>();
    auto p = players.find(id);
    if (p == players.end()) return;
    // The name must be read before RemoveAvatar destroys the object. The roster lists keep this id
    // until the next "playersinfo".
    const std::string name = p->second.get() ? p->second->name : std::string("-");
    RemoveAvatar(id);
    Log::Warning("OnLeaveRoom player destroyed " + name + " " + Brief(d));
}

void Network::OnDisconnected(const OrderedJson& d) { Log::Warning("OnDisconnected player disconnected: " + Brief(d)); }

// The server ends the session: the connection closes for good and the main menu loads 3 s later.
void Network::OnDc(const OrderedJson&) {
    Log::Warning("OnDc loadMenu");
    // Set before Close, so that the disconnect it may cause does not schedule a restart.
    dcClosing_ = true;
    // Must come before the menu timer below, which it would otherwise cancel too.
    CancelInvoke();
    if (auto* s = socket.get()) {
        s->autoConnect(false);
        s->Close();
    }
    Log::Info("loadMenu 1");
    Invoke(
        [] {
            Log::Info("loadMenu 2");
            engine::SceneManager::LoadScene(std::string(GameState::MainMenuSceneName));
        },
        3.0f, "loadMenu");
}

void Network::OnServerTime(const OrderedJson& d) {
    // Stamped before the payload is looked at: even a message with an unusable time shows that the
    // server is still there.
    lastServerTime_.store(Now());
    auto it = d.is_object() ? d.find("time") : d.end();
    if (it == d.end() || !it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0) {
        Log::Error("Network OnServerTime: no usable \"time\" in " + Brief(d));
    } else {
        GameState::ServerTime = it->get<double>();
        // Stores the local engine time next to the server time, so the pair belongs to the same
        // moment and must be updated together.
        GameState::ServerTimeChecked = engine::Time::time();
        if (dbg_OnServerTime) Log::Info("onservertime: " + std::to_string(GameState::ServerTime));
        // The synced animations move on it mid-run: the run's replay plays it at this frame.
        replay::RunRecording::NoteRoomEvent({{"servertime", GameState::ServerTime}});
    }
    SyncAnims();
}

void Network::SyncAnims() {
    if (Links().syncAnims) Links().syncAnims();
}

void Network::OnMeta(const OrderedJson& d) {
    Log::Info("OnMeta: " + Brief(d));
    std::string m;
    // Opaque to us, but it is stored and sent back: printable and bounded.
    if (!RoomPayloads::ReadText(d, "meta", 256, m)) {
        Log::Warning("meta without a usable text; ignored");
        return;
    }
    // Saved as well as kept in memory, since StartLoad reads it back from the preferences on each
    // start.
    meta = m;
    CachedPrefs::SetStringDyna("meta", meta);
    Log::Info("meta: " + meta);
}

// Needs a nick inside "res"; the time is optional and stays empty when it is missing or not
// finite. It is passed on as text with six decimals, so 12.5 becomes "12.500000".
void Network::OnLevelComplete(const OrderedJson& d) {
    Log::Info("OnLevelComplete");
    auto res = d.is_object() ? d.find("res") : d.end();
    std::string king, time;
    if (res == d.end() || !RoomPayloads::ReadText(*res, "nick", 40, king) || king.empty()) {
        Log::Warning("levelcomplete without a usable nick: " + Brief(d));
        return;
    }
    if (auto t = res->find("time"); t != res->end() && t->is_number() && std::isfinite(t->get<double>()))
        time = std::to_string(t->get<double>());
    if (Links().king) Links().king(king, time);
    if (GameState::DieOnLevelComplete) {
        const std::string own = Prefs::ServerNick();
        Log::Warning("DieOnLevelComplete: nick: " + king + " Prefs.ServerNick: " + own);
        // Tests whether the winner's nick begins with our own, not whether they are equal. With
        // own nick "ann", a winner "ann2" counts as us and nothing happens, while "bob" makes the
        // player fall.
        if (king.rfind(own, 0) != 0) {
            // Noted before the fall ends (and writes) the run.
            if (GameState::GameManager.get()) replay::RunRecording::NoteRoomEvent({{"fall", true}});
            if (auto* gm = GameState::GameManager.get()) gm->Olay_OyuncuDustu(nullptr, {});
        }
    }
}

void Network::OnTrap(const OrderedJson& d) {
    Log::Warning("Network OnTrap");
    TrapManager* tm = TrapManager::i.get();
    // The smaller of the two list sizes, so an accepted index exists in both: 5 traps and 4
    // triggers give 4, indexes 0 to 3. Without a TrapManager it is 0.
    const int count = tm ? static_cast<int>(std::min(tm->ListTraps.size(), tm->ListTrapsTriggers.size())) : 0;
    int idx = -1;
    std::string who, why;
    if (!RoomPayloads::ReadTrap(d, count, idx, who, why)) {
        Log::Warning("Network OnTrap ignored: " + why);
        return;
    }
    Log::Warning("Network OnTrap: " + std::to_string(idx) + " " + who);
    // tm is used without a null check, so ReadTrap must refuse every index when the count is 0.
    // Only a trap that was really set off is noted for the replay.
    if (!tm->OnNetworkTrap(idx)) Log::Warning("Network OnTrap: trap " + std::to_string(idx) + " is gone");
    else replay::RunRecording::NoteRoomEvent({{"trap", idx}});
}

void Network::OnInfo(const OrderedJson& d) {
    Log::Info("OnInfo");
    std::string text;
    if (!RoomPayloads::ReadText(d, "msg", RoomPayloads::kLineChars, text)) {
        Log::Warning("info without a text; ignored");
        return;
    }
    for (size_t at = text.find("please login"); at != std::string::npos; at = text.find("please login", at)) {
        const std::string with = pleaseLoginText();
        text.replace(at, 12, with);
        // Continues behind the inserted text. If the replacement itself contained "please login",
        // searching from the same place would loop without end.
        at += with.size();
    }
    bool hide = false;
    float seconds = 0;
    if (auto h = d.find("hide"); h != d.end() && h->is_boolean()) hide = h->get<bool>();
    // The time is held between 0 and one hour, so 5000 becomes 3600. Hiding without a usable time
    // is turned off, as the box would otherwise close at once.
    if (auto t = d.find("time"); t != d.end() && t->is_number() && std::isfinite(t->get<double>()))
        seconds = static_cast<float>(std::clamp(t->get<double>(), 0.0, 3600.0));
    else if (hide) hide = false;  // no time to hide it after: shown until replaced
    if (Links().info) Links().info(text, seconds, hide);
}

void Network::OnScores(const OrderedJson& d) {
    Log::Info("OnScores");
    std::vector<ScoreData> rows;
    std::string why;
    if (!RoomPayloads::ReadScores(d, rows, why)) {
        Log::Warning("scores ignored: " + why);
        return;
    }
    // The cleaned rows, not the server's text: bounded, and only the fields the board reads.
    std::string text = RoomPayloads::ScoresJson(rows).dump();
    // Drops rows from the end until the text fits, dumping again each time, so the result stays
    // complete JSON where cutting the string would break it.
    while (text.size() > kMaxScoresBytes && !rows.empty()) {
        rows.pop_back();
        text = RoomPayloads::ScoresJson(rows).dump();
    }
    scoresData = std::move(text);
    scoresChanged = true;
}

void Network::OnRanking(const OrderedJson& d) {
    Log::Info("OnRanking " + Brief(d));
    RankingData r;
    std::string why;
    if (!RoomPayloads::ReadRanking(d, r, why)) {
        Log::Warning("ranking ignored: " + why);
        return;
    }
    Log::Info("ranking.room: " + r.room);
    Log::Info("ranking.rank: " + std::to_string(r.rank));
    Log::Info("ranking.count: " + std::to_string(r.count));
    Log::Info("ranking.besttime: " + r.besttime);
    // A best time of "-" is logged but not passed to the hook.
    if (r.besttime != "-" && Links().ranking) Links().ranking(r);
}

// Serves four events. Each branch fills the speaker, the text or both; an unknown kind leaves `ok`
// false and is ignored, as is a message with both empty.
void Network::OnChat(const std::string& kind, const OrderedJson& d) {
    using namespace RoomPayloads;
    std::string who, text;
    bool ok = false;
    if (kind == "chatmessage") {
        ok = ReadText(d, "msg", kChatChars, text) && ReadText(d, "nick", kNickChars, who);
        if (ok) {
            Log::Info("chat message: " + text);
            Log::Info("chat nick: " + who);
        }
    } else if (kind == "chatking") {
        ok = ReadText(d, "newking", kNickChars, who);
        if (ok) Log::Info("new king: " + who);
    } else if (kind == "chatinfo") {
        ok = ReadText(d, "info", kLineChars, text);
        if (ok) Log::Info("chat online: " + text);
    } else if (kind == "notification") {
        ok = ReadText(d, "noti", kLineChars, text);
        if (ok) Log::Info("notification: " + text);
    }
    if (!ok || (text.empty() && who.empty())) {
        Log::Warning(kind + " ignored: " + Brief(d, 120));
        return;
    }
    // Chat messages prefer their own hook, which also gets the optional "numb". If that hook is
    // unset they fall through to the general chat line.
    if (kind == "chatmessage" && Links().chatMessage) {
        std::string numb;
        ReadText(d, "numb", 8, numb);
        Links().chatMessage(who, numb, text);
        return;
    }
    if (Links().chatLine) Links().chatLine(kind, who, text);
}

void Network::OnAdsUpdate(const OrderedJson& d) {
    if (!NetworkPackets::ApplyAdsUpdate(d)) return;
    // Settings are applied on every update, but advertising starts only once, after the first
    // update that was accepted.
    if (adsinited) return;
    Log::Warning("initAdsWithGDPR");
    adsinited = true;
    if (NetworkPackets::startAdvertising) NetworkPackets::startAdvertising();
}

// Closes the connection and keeps it closed. The hold is set before Close so that OnDisconnect
// does not retry, and cancelling the timers stops the watch, which would otherwise restart after
// failtime seconds of silence.
void Network::Hold() {
    roomFullHold_ = true;
    CancelInvoke();
    inRoom = false;
    connectionChecked = false;
    if (auto* s = socket.get()) {
        s->autoConnect(false);
        s->Close();
    }
}

// Reacts to a refused join: close the connection, remember this server as full, then ask the
// lookup for another. The answer continues in OnRoomLookup; every dead end goes to GiveUpRoomFull.
void Network::OnRoomFull(const OrderedJson& d) {
    std::string room;
    if (!RoomPayloads::ReadText(d, "room", 64, room) || room.empty()) {
        Log::Warning("roomfull without a usable room; ignored: " + Brief(d));
        return;
    }
    // Used for the log line only; -1 stands for a missing limit and is printed as "?".
    int limit = -1;
    if (auto l = d.find("limit"); l != d.end() && l->is_number_integer()) limit = l->get<int>();
    // Each "open" of a connection sends a join, so a full room refuses twice: the first moves on.
    if (roomFullHold_) {
        Log::Info("roomfull for " + room + ": already looking for another server");
        return;
    }
    // Only a refusal of the room this client asked for moves it; a stray one changes nothing.
    if (room != serverMapIsim || inRoom) {
        Log::Warning("roomfull for " + room + " while " + (inRoom ? "in " : "joining ") + serverMapIsim + "; ignored");
        return;
    }
    const std::string server = GameState::ServerURL;
    Log::Warning("roomfull: " + room + " is full (" + (limit < 0 ? std::string("?") : std::to_string(limit)) +
                 " players) on " + GameState::ServerName + " " + server + "; looking for another server");
    Hold();
    if (std::find(refused_.begin(), refused_.end(), server) == refused_.end()) refused_.push_back(server);
    // Counts refusals since the last successful join. The refusal after kMaxRoomFullTries is the
    // one that gives up, so that many further servers can be looked up.
    if (++roomFullTries_ > kMaxRoomFullTries) {
        GiveUpRoomFull(room, std::to_string(kMaxRoomFullTries) + " servers tried");
        return;
    }
    // Numbers each lookup so that a late answer to an earlier one can be told apart and dropped.
    const int lookup = ++roomLookup_;
    engine::Handle<Network> self(this);
    // MapInfoGetir does not call back on failure, so this timer ends the wait. It has to be set
    // after Hold, which cancels all timers.
    Invoke([this, room] { GiveUpRoomFull(room, "the room lookup did not answer"); }, roomFullLookupSeconds,
           "roomfull-lookup");
    if (!InfoServer::i) {
        GiveUpRoomFull(room, "no room lookup in this scene");
        return;
    }
    InfoServer::MapInfoGetir(room, [self, room, lookup](const MapInfoResult& r) {
        if (auto* n = self.get()) n->OnRoomLookup(room, r, lookup);
    });
}

// Ignores an answer that is outdated, that comes after the hold was lifted by a restart, or that
// comes after giving up.
void Network::OnRoomLookup(const std::string& room, const MapInfoResult& r, int lookup) {
    if (lookup != roomLookup_ || !roomFullHold_ || roomFullGaveUp_) return;
    CancelInvoke("roomfull-lookup");
    // Leaves out servers that already refused us. The entries are converted to socket URLs first,
    // because refused_ holds addresses in that form; with A refused and A and B listed, only B
    // remains.
    MapInfoResult others;
    for (const auto& m : r.mapinfos)
        if (std::find(refused_.begin(), refused_.end(), GameServerSocketUrl(m.ipport)) == refused_.end())
            others.mapinfos.push_back(m);
    if (others.mapinfos.empty()) {
        GiveUpRoomFull(room, "the lookup lists no other server");
        return;
    }
    if (!InfoServer::TakeFirst(others)) {
        GiveUpRoomFull(room, "the lookup's server is unusable");
        return;
    }
    Log::Warning("roomfull: trying " + GameState::ServerName + " " + GameState::ServerURL + " for " + room);
    // TakeFirst has stored the new address by now, and this call lifts the hold and connects to
    // it.
    StartConnection();
}

// Runs once per search, although the timer, the lookup and the checks can all lead here. The hold
// stays on, so the client remains offline until something calls StartConnection.
void Network::GiveUpRoomFull(const std::string& room, const std::string& why) {
    if (roomFullGaveUp_) return;
    roomFullGaveUp_ = true;
    // Makes an answer still on its way carry an old number, so it is ignored when it arrives.
    ++roomLookup_;
    CancelInvoke("roomfull-lookup");
    Log::Warning("roomfull: no server has room for " + room + " (" + why + "); playing offline");
    const std::string text = "All servers full for " + room + ", playing offline";
    if (Links().chatLine) Links().chatLine("chatinfo", "", text);
    if (Links().info) Links().info(text, 6.0f, true);
}

// Puts shared state back to its starting values so that one test does not affect the next. The
// listener counter runs on, so an id from an earlier test cannot remove a new listener.
void Network::ResetForTests() {
    i.reset();
    Links() = RoomLinks{};
    PlayersInfoListeners().clear();
    scoresData.clear();
    scoresChanged = false;
    AllPlayers.clear();
    connectionChecked = false;
    last_x = last_y = last_z = last_ry = last_rw = 0;
    last_SendLevelComplete = 0;
    failtime = 6.0f;
    roomFullLookupSeconds = 12.0f;
}

}  // namespace zelto
