#pragma once
// Invitations by room code. In a game scene `InviteUI` asks for the code of the current server
// and room one second after start and every minute, and shows it; in the menu it joins the room
// a typed code stands for. `RoomTxt` shows the room a socket was put in.
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

namespace engine {
class GameObject;
class SocketIO;
class Text;
}  // namespace engine

namespace zelto {

struct GetCodeResult;
struct GetRoomResult;
struct GetRoomData;

// What the room client (or the app) fills in; each is optional.
struct RoomCodeLinks {
    // The room the room client is in. Unset: the room name of the selection.
    std::function<std::string()> roomName;
    // A chat line of type "notification". Unset: the text is only logged.
    std::function<void(const std::string&)> chatNotification;
};
RoomCodeLinks& RoomCodeHooks();

class InviteUI : public engine::Component {
public:
    ZELTO_COMPONENT(InviteUI)

    static inline std::string ServerName, RoomName;
    static inline std::string roomcode = "---";
    static constexpr float kFirstRequest = 1.0f, kPeriod = 60.0f;

    engine::Handle<engine::GameObject> goRoomCodeBox, goLoadingCanvas, goJoinCanvas, goVersionCanvas;
    engine::Handle<engine::Text> txtLoading, txtJoinTitle, txtRoomCode, txtRoomCode2, txtRoomCode3, txtServerName,
        txtRoomName;
    std::string servername, roomname, roomCode, ipport, room, error, mapid, mapver;

    void Start() override;

    void On_GetCode();
    void ConnectWithCode(const std::string& code);
    void On_GetRoom();
    void VersionCanvasKapat();

    // The answers, as the requests' callbacks deliver them.
    void OnCode(const GetCodeResult& r);
    void OnRoom(const GetRoomResult& r);

    // Mode, map and server from a room answer; the scene to load. Nothing changes when the room
    // does not read back into the same selection or the address is unusable (`why` says which).
    static bool TakeRoom(const GetRoomData& d, std::string& why);
    // "<color=...>" + the service's error, hyphens as blanks, in capitals.
    static std::string ErrorTitle(const std::string& error);
    // The room the code is asked for: the room client's, else the selection's ("" in menus).
    static std::string CurrentRoom();

    static void ResetForTests();

private:
    engine::Routine Begin();
    void Title(const std::string& text);
};

// The room label: listens for "connectToRoom" on the socket of its own object.
class RoomTxt : public engine::Component {
public:
    ZELTO_COMPONENT(RoomTxt)
    static inline engine::Handle<engine::SocketIO> socket;
    engine::Handle<engine::Text> txt_room;
    void Start() override;
};

}  // namespace zelto
