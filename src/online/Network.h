#pragma once
// The room client of a game scene: joins the room of the current mode and map on the game server,
// sends the local player's pose, description, level completions, traps and chat, and hands what
// the room sends (roster, poses, king, chat, scores) to the parts that show it. Watches the
// connection and rebuilds it when the server goes quiet.
#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "online/RoomPayloads.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Json.h"

namespace engine {
class GameObject;
class InputField;
class SocketIO;
class Transform;
}  // namespace engine

namespace zelto {

struct MapInfoResult;

// What the room client hands on to the parts that show the room (remote avatars, chat column,
// scoreboard, information box) and reads from parts above it (analytics, advertising). Every
// record is already validated. An empty entry: that part is absent and the step is skipped.
struct RoomLinks {
    // Avatars: one call per roster entry of a "playersinfo" (create or update); returns the avatar
    // to keep in Network::players (nullptr: none).
    std::function<engine::GameObject*(const PlayerInfoRecord&, engine::GameObject* existing)> playerInfo;
    // A relayed pose of a listed player; `avatar` may be nullptr when none exists yet.
    std::function<void(const PoseRecord&, engine::GameObject* avatar)> playerPos;
    // Called before an avatar is destroyed (leave, or no longer listed).
    std::function<void(const std::string& id)> playerLeft;
    // Chat lines: kind is "chatmessage", "chatking", "chatinfo" or "notification".
    std::function<void(const std::string& kind, const std::string& nick, const std::string& text)> chatLine;
    // A "chatmessage" with the sender's number from the room ("" when absent); when set, it takes
    // those lines instead of chatLine.
    std::function<void(const std::string& nick, const std::string& numb, const std::string& text)> chatMessage;
    std::function<void(const std::string& king, const std::string& time)> king;
    std::function<void(const std::string& text, float seconds, bool hide)> info;
    std::function<void(const RankingData&)> ranking;
    // Server-clock-synchronised animations (remote players' part).
    std::function<void()> syncAnims;
    // Analytics: minutes played in this process, and the score report of a finished level.
    std::function<float()> minuteSession;
    std::function<void(int score, float seconds)> sendNewScore;
    // Advertising: shown / completed counts {"ad_show_session", ...} for "onlinecheck".
    std::function<engine::OrderedJson()> adCounts;
};

class Network : public engine::Component {
public:
    ZELTO_COMPONENT(Network)

    static inline engine::Handle<Network> i;
    static RoomLinks& Links();

    // --- Configuration and statics -----------------------------------------------------------------
    // Silence (no "servertime") after which the room connection is rebuilt, in seconds.
    static inline float failtime = 6.0f;
    // Stored from the configuration document; nothing reads it.
    static inline bool reset_playerinfosent = false;
    // What the server's "please login" becomes in the information boxes.
    static std::string pleaseLoginText() { return "Please login to Google Play Game Services"; }
    static inline std::string scoresData;  // JSON text of the last accepted "scores"
    static inline bool scoresChanged = false;
    static inline std::vector<PlayerRow> AllPlayers;
    static inline bool connectionChecked = false;
    static inline float last_x = 0, last_y = 0, last_z = 0, last_ry = 0, last_rw = 0;
    static inline float last_SendLevelComplete = 0;
    static constexpr float kWatchPeriod = 2.0f;
    static constexpr size_t kMaxOwnIds = 32;
    static constexpr size_t kMaxScoresBytes = 16 * 1024;
    // Servers tried in a row after a "roomfull" before the scene is played offline.
    static constexpr int kMaxRoomFullTries = 3;
    // How long the room lookup after a "roomfull" may take before the client gives up, in seconds.
    static inline float roomFullLookupSeconds = 12.0f;

    // Raised after each "playersinfo" has been applied.
    using Listener = std::function<void()>;
    static int AddPlayersInfoListener(Listener l);
    static void RemovePlayersInfoListener(int id);

    // --- Instance ----------------------------------------------------------------------------------
    engine::Handle<engine::SocketIO> socket;
    std::map<std::string, engine::Handle<engine::GameObject>> players;
    engine::Handle<engine::GameObject> avatarTemplate;
    engine::Handle<engine::InputField> m_InputField;
    std::string thisPlayerId;
    std::vector<std::string> thisPlayerIds;
    std::vector<std::string> allPlayerIDs;
    std::string serverMapIsim, meta, version;
    std::string rank_str, nick;
    int rank_id = 0, score = 0;
    int inventoryValue = 0;
    bool adsinited = false;
    bool dbg_IsConnected = false, dbg_connect_btn = false, dbg_connect_btn2 = false, dbg_OnServerTime = false;
    bool inRoom = false;  // "connectToRoom" seen on this connection

    // Unix seconds (UTC) the server was last heard from; "open" stamps it on the socket thread.
    double lastServerTime() const { return lastServerTime_.load(); }

    // --- Operations ----------------------------------------------------------------------------------
    void StartConnection();  // Start and restart
    void SendLevelComplete(const std::string& nick, int score, float time);
    void SendTrapActivated(const std::string& nick, int trapIdx);
    void SendPlayerInfo();
    void Move(engine::Transform& t);
    void MoveForce(engine::Transform& t);
    void SendPlayerPos();
    void SendMessage(const std::string& msg, const std::string& nick);
    void ChatInputSend();
    void ChatInputFocus();
    void SendKing(const std::string& king);
    void SendSaveData();
    void SendSpeedArray(const std::vector<float>& speeds, const std::vector<float>& looks);
    void SendCommand(const std::string& name);
    static void SyncAnims();
    bool Connected() const;

    // The payloads as sent (tests compare against them).
    static engine::OrderedJson MovePayload(engine::Transform& t);
    engine::OrderedJson JoinPayload() const;
    engine::OrderedJson PlayerInfoPayload() const;
    engine::OrderedJson OnlineCheckPayload() const;

    // Server events (main thread). Each validates its payload; a bad one is logged and ignored.
    void OnRegister(const engine::OrderedJson& d);
    void OnConnectToRoom(const engine::OrderedJson& d);
    void OnPlayersInfo(const engine::OrderedJson& d);
    void OnPlayersPos(const engine::OrderedJson& d);
    void OnLeaveRoom(const engine::OrderedJson& d);
    void OnDisconnected(const engine::OrderedJson& d);
    void OnDisconnect();
    void OnDc(const engine::OrderedJson& d);
    void OnServerTime(const engine::OrderedJson& d);
    void OnMeta(const engine::OrderedJson& d);
    void OnLevelComplete(const engine::OrderedJson& d);
    void OnTrap(const engine::OrderedJson& d);
    void OnInfo(const engine::OrderedJson& d);
    void OnScores(const engine::OrderedJson& d);
    void OnRanking(const engine::OrderedJson& d);
    void OnChat(const std::string& kind, const engine::OrderedJson& d);
    void OnAdsUpdate(const engine::OrderedJson& d);
    // The room refused the join because it is full: look up another server of the room.
    void OnRoomFull(const engine::OrderedJson& d);
    void ConnectionCheck();
    // Servers that refused this room since the last successful join (socket addresses).
    const std::vector<std::string>& RefusedServers() const { return refused_; }
    // No server had room: the scene is played offline until something restarts the client.
    bool OfflineRoomFull() const { return roomFullHold_ && roomFullGaveUp_; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static void ResetForTests();

private:
    // The socket while the namespace is joined; room events are not queued for a later join.
    engine::SocketIO* Live() const;
    void StartLoad();
    void Connect();
    void Restart(float delay);
    void RemoveAvatar(const std::string& id);
    void AfterOpen();
    void Hold();
    void OnRoomLookup(const std::string& room, const MapInfoResult& r, int lookup);
    void GiveUpRoomFull(const std::string& room, const std::string& why);
    static double Now();

    std::atomic<double> lastServerTime_{0.0};
    bool dcClosing_ = false;
    // After a "roomfull": the connection is closed on purpose and is not rebuilt by the watch.
    bool roomFullHold_ = false, roomFullGaveUp_ = false;
    int roomFullTries_ = 0;
    int roomLookup_ = 0;  // numbers lookups; a late answer of an abandoned one is dropped
    std::vector<std::string> refused_;
};

}  // namespace zelto
