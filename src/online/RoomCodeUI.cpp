/*
 * Shows the code of the current room in a game scene and joins a room by its code from the menu.
 * In a game scene Start runs Begin, which schedules On_GetCode, and each good answer reaches the
 * labels through OnCode. Joining goes from ConnectWithCode over On_GetRoom to OnRoom, where
 * TakeRoom checks the answer and writes GameState before the game scene is loaded. The statics
 * ServerName, RoomName and roomcode are shared by all InviteUI instances and outlive a scene;
 * "---" in roomcode means no code.
 */
#include "online/RoomCodeUI.h"

#include <cctype>

#include "online/RoomCodeApi.h"
#include "online/ServerAddress.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/net/SocketIO.h"
#include "platform/ui/Text.h"
#include "shared/ConfigApi.h"
#include "shared/GameState.h"

namespace zelto {

using engine::Log;

// The links are built on the first call, so a hook can be set at any point of startup. The
// reference is to the one shared copy: assigning to it sets the hooks for everyone.
RoomCodeLinks& RoomCodeHooks() {
    static RoomCodeLinks links;
    return links;
}

namespace {

// A host-and-port that makes a socket address: no path, query, user part or blanks of its own.
bool IsIpport(const std::string& s) {
    // The characters are checked before the address is built, because a path or user part would
    // become part of the URL: "host:3000/x" fails on the slash, "me@host:3000" on the at sign.
    // Bytes from 0x7f up fail too, so a host name must be plain ASCII.
    if (s.empty() || s.size() > 255) return false;
    for (unsigned char c : s)
        if (c <= 0x20 || c >= 0x7f || c == '/' || c == '?' || c == '#' || c == '@' || c == '\\') return false;
    return IsSocketUrl(GameServerSocketUrl(s));
}

// An unset or dead handle is skipped, so each screen fills in only the labels it has.
void Show(const engine::Handle<engine::Text>& t, const std::string& text) {
    if (auto* label = t.get()) label->text(text);
}

// The selection a room answer may change, to put back when the answer is refused.
struct Selection {
    // The initialisers copy GameState at the moment a Selection is created, so it has to be
    // created before the first change.
    OyunMode mode = GameState::OyunMode;
    OyunSeviye seviye = GameState::OyunSeviye;
    int mapIdx = GameState::mapIdx;
    ParkourMap parkour = GameState::ParkourMap;
    SpeedrunMap speedrun = GameState::SpeedrunMap;
    InfiniteMap infinite = GameState::InfiniteMap;
    bool randomMap = GameState::randomMap;
    void Restore() const {
        GameState::OyunMode = mode;
        GameState::OyunSeviye = seviye;
        GameState::mapIdx = mapIdx;
        GameState::ParkourMap = parkour;
        GameState::SpeedrunMap = speedrun;
        GameState::InfiniteMap = infinite;
        GameState::randomMap = randomMap;
    }
};

bool IsMenu(const std::string& scene) { return scene == GameState::MainMenuSceneName || scene == "devmenu"; }

}  // namespace

// A hook's answer is taken as it is, even when empty. Without a hook, the selection's "-" becomes
// an empty string, which Begin takes as no room.
std::string InviteUI::CurrentRoom() {
    if (auto& hook = RoomCodeHooks().roomName) return hook();
    std::string room = GameState::ServerMapIsim();
    return room == "-" ? std::string() : room;
}

void InviteUI::Start() {
    // The static still holds the code of the last scene or the last one typed; without this
    // On_GetRoom would accept it as a fresh one.
    roomcode = "---";
    auto* active = engine::SceneManager::GetActiveScene();
    std::string scene = active ? active->name() : std::string();
    // The menu only joins by code; it has no room of its own.
    if (IsMenu(scene)) {
        Log::Warning("InviteUI Invoke yok 11" + scene + "|mainmenu");
        return;
    }
    // The box stays hidden until OnCode has a code to show.
    if (auto* box = goRoomCodeBox.get()) box->SetActive(false);
    ServerName = GameState::ServerName;
    StartRoutine(Begin());
}

engine::Routine InviteUI::Begin() {
    co_await engine::NextFrame();
    RoomName = CurrentRoom();
    co_await engine::NextFrame();
    // Checked once: if either name is still empty after the two frames, nothing is scheduled and
    // this component never asks for a code by itself.
    if (ServerName.empty() || RoomName.empty()) {
        Log::Warning("InviteUI Invoke yok 22" + ServerName + "|" + RoomName);
        co_return;
    }
    Log::Info("InviteUI invoke baslasin");
    servername = ServerName;
    roomname = RoomName;
    InvokeRepeating([this] { On_GetCode(); }, kFirstRequest, kPeriod, "On_GetCode");
}

void InviteUI::On_GetCode() {
    // Offline (the panel's offline button, or a run without the service): nobody to ask.
    if (!ConfigApi::Online() || GameState::ServerURL.empty()) return;
    // Both names are read again for each request, so a change of room shows up with the next one.
    // OnCode prints these names, not the ones in the answer.
    servername = GameState::ServerName;
    roomname = CurrentRoom();
    // The answer may come after the scene is gone; the handle then yields null and the answer is
    // dropped.
    engine::Handle<InviteUI> self(this);
    InviteApiManager::GetCode(servername, roomname, [self](const GetCodeResult& r) {
        if (auto* ui = self.get()) ui->OnCode(r);
    });
}

void InviteUI::OnCode(const GetCodeResult& r) {
    if (auto* box = goRoomCodeBox.get()) box->SetActive(true);
    std::string code = std::to_string(r.doc._id);
    Show(txtRoomCode, "ROOM CODE: " + code);
    Show(txtRoomCode2, code);
    Show(txtRoomCode3, code);
    Show(txtServerName, "serv: " + servername);
    Show(txtRoomName, "room: " + roomname);
    // The member keeps this instance's code, the static makes it visible to the others.
    roomCode = roomcode = code;
    Log::Info("roomid id code: " + code);
    std::string line = " Room code to join: " + code;
    if (auto& chat = RoomCodeHooks().chatNotification) chat(line);
    else Log::Info("chat notification:" + line);
}

void InviteUI::ConnectWithCode(const std::string& code) {
    roomcode = code;
    On_GetRoom();
}

void InviteUI::On_GetRoom() {
    // Covers an empty entry and the start value; neither is sent to the service.
    if (roomcode.empty() || roomcode == "---") {
        Title(ErrorTitle("enter-a-room-code"));
        return;
    }
    Show(txtLoading, "Connecting to Room");
    Show(txtJoinTitle, "CONNECTING...");
    engine::Handle<InviteUI> self(this);
    InviteApiManager::GetRoom(roomcode, [self](const GetRoomResult& r) {
        if (auto* ui = self.get()) ui->OnRoom(r);
    });
}

void InviteUI::OnRoom(const GetRoomResult& r) {
    // The fields are copied before the error is looked at, so after an error they hold the empty
    // values of an unfilled doc and not those of an earlier answer.
    ipport = r.doc.ipport;
    room = r.doc.room;
    error = r.error;
    mapid = r.doc.mapid;
    mapver = r.doc.mapver;
    Log::Info("ipport: " + ipport);
    Log::Info("room: " + room);
    Log::Info("error: " + error);
    Log::Info("mapid" + mapid);
    Log::Info("mapver: " + mapver);
    if (!error.empty()) {
        Log::Warning(error);
        Title(ErrorTitle(error));
        return;
    }
    Log::Info("res.room: " + r.doc.room);
    Log::Info("res.ipport: " + r.doc.ipport);
    Log::Info("res.server: " + r.doc.server);
    std::string why;
    if (!TakeRoom(r.doc, why)) {
        // The address comes from outside and may be long, so the log gets its first 80 bytes at
        // most.
        Log::Error("join by code refused (" + why + "): room \"" + r.doc.room + "\", ipport \"" +
                   r.doc.ipport.substr(0, 80) + "\"");
        Title(ErrorTitle(why));
        return;
    }
    // InviteUI::Start in the game scene reads ServerName again from GameState, where TakeRoom has
    // just put the same value.
    ServerName = r.doc.server;
    RoomName = r.doc.room;
    engine::SceneManager::LoadScene(std::string(GameState::GameSceneName));
}

bool InviteUI::TakeRoom(const GetRoomData& d, std::string& why) {
    if (!IsIpport(d.ipport)) {
        why = "bad-server-address";
        return false;
    }
    // Taken before the room name is applied. The server fields are not part of it, since they are
    // written only after every check has passed.
    Selection before;
    auto reading = GameState::MapIsimInfo(d.room);
    if (reading) {
        GameState::OyunMode = reading->mode;
        GameState::OyunSeviye = reading->seviye;
        GameState::mapIdx = reading->idx;
        GameState::randomMap = false;
    }
    // The room client joins the room of the selection: it must be the code's room.
    if (!reading || GameState::ServerMapIsimGetir() != d.room) {
        // This also runs when the name could not be read at all; it then writes back the values
        // that are already there.
        before.Restore();
        why = "unknown-room";
        return false;
    }
    GameState::ServerURL = GameServerSocketUrl(d.ipport);
    GameState::ServerName = d.server;
    return true;
}

// "unknown-room" becomes UNKNOWN ROOM in red. The capitals are applied to the finished string, so
// the color tag around the words is in capitals as well.
std::string InviteUI::ErrorTitle(const std::string& error) {
    std::string words;
    for (unsigned char c : error) {
        // Markup from the service stays text: '<' and '>' (and controls) become blanks.
        bool blank = c == '-' || c == '<' || c == '>' || c < 0x20 || c == 0x7f;
        words += blank ? ' ' : static_cast<char>(c);
    }
    std::string title = "<color=\"#E31734FF\">" + words + "</color>";
    // toupper is undefined for negative values, hence the cast for bytes above 0x7f.
    for (auto& c : title) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return title;
}

// A refusal ends the wait: the loading line goes with it.
void InviteUI::Title(const std::string& text) {
    Show(txtJoinTitle, text);
    Show(txtLoading, "");
}

void InviteUI::VersionCanvasKapat() {
    if (auto* go = goVersionCanvas.get()) go->SetActive(false);
}

void InviteUI::ResetForTests() {
    ServerName.clear();
    RoomName.clear();
    roomcode = "---";
    RoomCodeHooks() = {};
    InviteApiManager::ResetForTests();
}

void RoomTxt::Start() {
    // The handle is static: with several labels it refers to the socket of the one started last.
    // The listener below is still added to this object's own socket.
    socket = GetComponent<engine::SocketIO>();
    auto* s = socket.get();
    if (!s) {
        Log::Warning("RoomTxt: no socket on " + gameObject().name);
        return;
    }
    engine::Handle<RoomTxt> self(this);
    s->On("connectToRoom", [self](const engine::OrderedJson& data) {
        auto* me = self.get();
        if (!me) return;
        // Takes the "room" member if there is one, else the whole payload. The contains test must
        // come first, as reading a missing key of a const object is undefined.
        const engine::OrderedJson& roomJson = data.is_object() && data.contains("room") ? data["room"] : data;
        std::string text = roomJson.dump();
        Log::Info("OnConnectToRoom RoomxTxt: " + text);
        Show(me->txt_room, text.substr(0, 80));
    });
}

}  // namespace zelto
