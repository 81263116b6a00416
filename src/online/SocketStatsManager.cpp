/*
 * Sends telemetry about the device, the current session and the player's falls over a socket of
 * its own. Start schedules Begin, which checks the settings in GameState, prepares the socket,
 * connects and starts the periodic report. The server's "register" answer supplies the player id
 * that later reports carry and triggers the device report. Falls arrive through a session hook
 * that Awake installs and OnDestroy removes. Begin and OnDestroy both go through Stop, so handlers
 * and timers of an earlier run are gone before anything else happens.
 */
#include "online/SocketStatsManager.h"

#include <cmath>

#include "online/ServerAddress.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/net/SocketIO.h"
#include "platform/services/Services.h"
#include "shared/EnumNames.h"
#include "shared/GameState.h"
#include "shared/SessionLinks.h"
#include "shared/TextUtils.h"

namespace zelto {
namespace {

constexpr float kReloadDelay = 2.0f;
constexpr const char* kReload = "SocketStatsReload";
constexpr const char* kStats = "SocketStatsSend";

// A bounded look at what a server sent, for log lines.
std::string Preview(const engine::OrderedJson& j) {
    // The replace handler substitutes invalid UTF-8; the default one would throw, and a log line
    // must not fail because of what a server sent.
    std::string s = j.dump(-1, ' ', false, engine::OrderedJson::error_handler_t::replace);
    if (s.size() <= 120) return s;
    // The count in brackets is the size of the whole dump, so a 300-byte payload shows its
    // beginning and "... (300 bytes)".
    return CutToCharacters(s, 120) + "... (" + std::to_string(s.size()) + " bytes)";
}

bool PrintableId(const std::string& id) {
    if (id.empty() || id.size() > static_cast<size_t>(SocketStatsManager::kMaxIdLength)) return false;
    // The bytes are read as unsigned so that those of multi-byte UTF-8 characters, 0x80 and up,
    // pass; as negative values they would count as control characters. The length limit above is
    // in bytes as well.
    for (unsigned char c : id)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

std::string SceneName() { return GameState::ActiveSceneName ? GameState::ActiveSceneName() : std::string(); }

}  // namespace

void SocketStatsManager::Awake() {
    i = engine::Handle<SocketStatsManager>(this);
    // The hook looks the manager up through i at each call and does not capture this, so a fall
    // reported without a living manager is ignored.
    SessionHooks().telemetryPlayerFell = [](int score, int seconds, const std::string& lastPlane,
                                            const std::string& completed) {
        if (auto* m = i.get()) m->AnalyticsPlayerDustu(score, seconds, lastPlane, completed);
    };
}

void SocketStatsManager::Start() { ReloadConnection(); }

void SocketStatsManager::OnDestroy() {
    Stop();
    // If a newer manager has already taken over i, the hook belongs to it as well, and neither may
    // be cleared by the older one.
    if (i.get() == this) {
        i.reset();
        SessionHooks().telemetryPlayerFell = nullptr;
    }
}

engine::SocketIO* SocketStatsManager::socket() const { return socket_.get(); }

void SocketStatsManager::ReloadConnection() {
    // Replaces a reload that is still waiting, so several calls within two seconds lead to one
    // Begin, two seconds after the last call. A running connection goes on until then.
    CancelInvoke(kReload);
    Invoke([this] { Begin(); }, kReloadDelay, kReload);
}

void SocketStatsManager::Stop() {
    CancelInvoke(kStats);
    running_ = false;
    if (auto* s = socket_.get()) {
        // The handlers go before the close, so closing does not call back into this object. This
        // matters in OnDestroy, as the "register" handler captures this.
        s->ResetHandlers();
        s->Close();
    }
}

void SocketStatsManager::Begin() {
    // A restart re-addresses and re-arms; one that finds telemetry off also ends a running one.
    Stop();
    if (!GameState::SocketStatsEnabled) return;
    const std::string url = GameState::SocketStatsUrl;
    if (!IsSocketUrl(url)) {
        engine::Log::Error("telemetry address is not a socket address (ws:// or wss://), telemetry stays off: " +
                           CutToCharacters(url, 120));
        return;
    }
    float period = GameState::SocketStatsFreq;
    // A period of 0, a negative one, NaN or infinity would make no usable timer, so each is
    // replaced by one second.
    if (!std::isfinite(period) || period <= 0) {
        engine::Log::Warning("telemetry period " + std::to_string(period) +
                             " is not a positive number of seconds; using 1");
        period = 1.0f;
    }
    engine::Log::Warning("++++++++ SOCKET STATS ++++++++");
    // The socket component is created once and reused by later restarts. Its budget and
    // autoConnect setting are therefore set once, while the address and handlers are set on every
    // run, since Stop removed the handlers.
    auto* s = socket_.get();
    if (!s) {
        s = gameObject().AddComponent<engine::SocketIO>();
        s->autoConnect(false);
        s->sendBudget(kSendBudget);
        socket_ = engine::Handle<engine::SocketIO>(s);
    }
    s->address(url);
    // Registered before Connect, so that an early "register" finds its handler.
    s->On("register", [this](const engine::OrderedJson& p) { OnRegister(p); });
    s->On("disconnected",
          [](const engine::OrderedJson& p) { engine::Log::Info("player disconnected: " + Preview(p)); });
    s->Connect();
    // The send methods for stats, device and falls do nothing until this is set. The first
    // periodic report follows after one second, whatever the period.
    running_ = true;
    InvokeRepeating([this] { SendStats(); }, 1.0f, period, kStats);
}

void SocketStatsManager::OnRegister(const engine::OrderedJson& p) {
    engine::Log::Info("Succesfully registered, with id: " + Preview(p));
    // contains must come before the index: p is const, and operator[] on a const object requires
    // the key to exist.
    const engine::OrderedJson* id = p.is_object() && p.contains("id") ? &p["id"] : nullptr;
    if (!id || !id->is_string() || !PrintableId(id->get<std::string>())) {
        engine::Log::Warning("telemetry \"register\" without a usable id (a text of 1-" + std::to_string(kMaxIdLength) +
                             " printable characters) ignored: " + Preview(p));
        return;
    }
    thisPlayerId_ = id->get<std::string>();
    engine::Log::Info("thisPlayerId: " + thisPlayerId_);
    // Sent for each accepted "register", so a reconnect that registers again repeats the device
    // report.
    SendDeviceInfo();
}

// Builds the report shared by the periodic message and the fall message. OrderedJson keeps the
// order of insertion, so the order of these lines is the order of the fields sent.
// AnalyticsPlayerDustu looks for the key "playerid" to place its own fields; if that key were
// renamed here, the score and the other fall fields would drop out without an error.
engine::OrderedJson SocketStatsManager::StatsReport(const std::string& playerId) {
    auto& dev = engine::Services::DeviceInfo();
    engine::OrderedJson j;
    j["tip"] = "stats";
    std::string room = GameState::ServerMapIsim();
    // With the name "-" both the room and the game mode are left out, and not sent empty.
    if (room != "-") {
        j["ServerMapIsim"] = room;
        j["gameMode"] = EnumToString(GameState::OyunMode);
    }
    j["scene"] = SceneName();
    // No frame-rate counter measures anything here, so "fps" is left out (it would read 0).
    j["playerid"] = playerId;
    j["deviceName"] = dev.DeviceName();
    j["deviceModel"] = dev.DeviceModel();
    j["deviceUniqueIdentifier"] = dev.DeviceUniqueIdentifier().value_or("");
    j["zeltoversion"] = dev.AppVersion();
    j["Applicationplatform"] = dev.PlatformName();
    j["ControlType"] = EnumToString(GameState::ControlTypeCache);
    return j;
}

engine::OrderedJson SocketStatsManager::DeviceReport() {
    auto& dev = engine::Services::DeviceInfo();
    engine::HardwareInfo hw = dev.Hardware();
    // The accelerometer, gyroscope and location fields below follow from the platform kind alone;
    // the sensors themselves are not queried.
    const bool mobile = dev.IsMobilePlatform();
    // Without a graphics device (headless) nothing of the graphics is supported.
    const bool gpu = hw.graphicsDeviceType != "Null";
    engine::OrderedJson j;
    j["tip"] = "deviceinfo";
    j["deviceName"] = dev.DeviceName();
    j["deviceModel"] = dev.DeviceModel();
    j["deviceType"] = dev.DeviceType();
    j["deviceUniqueIdentifier"] = dev.DeviceUniqueIdentifier().value_or("");
    j["graphicsDeviceID"] = hw.graphicsDeviceID;
    j["graphicsDeviceName"] = hw.graphicsDeviceName;
    j["graphicsDeviceType"] = hw.graphicsDeviceType;
    j["graphicsDeviceVendor"] = hw.graphicsDeviceVendor;
    j["graphicsDeviceVendorID"] = hw.graphicsDeviceVendorID;
    j["graphicsDeviceVersion"] = hw.graphicsDeviceVersion;
    j["graphicsMemorySize"] = hw.graphicsMemorySize;
    // Sent as the text "True" or "False", whereas the supports fields below are JSON booleans.
    j["graphicsMultiThreaded"] = hw.graphicsMultiThreaded ? "True" : "False";
    j["graphicsShaderLevel"] = hw.graphicsShaderLevel;
    j["maxTextureSize"] = hw.maxTextureSize;
    j["npotSupport"] = gpu ? "Full" : "None";
    j["operatingSystem"] = dev.OperatingSystem();
    j["Applicationplatform"] = dev.PlatformName();
    j["processorCount"] = hw.processorCount;
    j["processorFrequency"] = hw.processorFrequency;
    j["processorType"] = hw.processorType;
    j["supportsAccelerometer"] = mobile;
    j["supportsComputeShaders"] = false;
    j["supportsGyroscope"] = mobile;
    j["supportsImageEffects"] = gpu;
    j["supportsInstancing"] = gpu;
    j["supportsLocationService"] = mobile;
    j["supportsMotionVectors"] = false;
    j["supportsRenderTextures"] = gpu;
    j["supportsShadows"] = gpu;
    j["systemMemorySize"] = hw.systemMemorySize;
    return j;
}

void SocketStatsManager::SendStats() {
    auto* s = socket_.get();
    // A periodic report is only worth its moment: none are queued while the server is away.
    if (!running_ || !s || !s->IsConnected()) return;
    s->Emit("playerstats", StatsReport(thisPlayerId_));
}

// Unlike SendStats this does not ask for a live connection, because the report is not repeated on
// a timer.
void SocketStatsManager::SendDeviceInfo() {
    auto* s = socket_.get();
    if (!running_ || !s) return;
    s->Emit("playerstats", DeviceReport());
}

// Copies the stats report field by field and puts the four fall fields directly after "playerid",
// giving for example scene, playerid, score, seconds, lastPlane, complete, deviceName. A fall
// happens once, so it is emitted without the IsConnected test that SendStats makes.
void SocketStatsManager::AnalyticsPlayerDustu(int score, int seconds, const std::string& lastPlane,
                                              const std::string& complete) {
    auto* s = socket_.get();
    if (!GameState::SocketStatsEnabled || !running_ || !s) return;
    try {
        engine::OrderedJson stats = StatsReport(thisPlayerId_);
        engine::OrderedJson j;
        for (auto it = stats.begin(); it != stats.end(); ++it) {
            j[it.key()] = it.value();
            if (it.key() == "playerid") {
                j["score"] = score;
                j["seconds"] = seconds;
                j["lastPlane"] = lastPlane;
                j["complete"] = complete;
            }
        }
        // Overwrites the copied "stats" value; the key exists already, so it keeps its place at
        // the front.
        j["tip"] = "playerdustu";
        s->Emit("playerstats", j);
    } catch (const std::exception&) {
        engine::Log::Warning("AnalyticsPlayerDustu err");
    }
}

void SocketStatsManager::SendRoomInfo() {
    auto* s = socket_.get();
    if (!s) return;
    std::string room = GameState::ServerMapIsim();
    size_t b = room.find_first_not_of(" \t\r\n"), e = room.find_last_not_of(" \t\r\n");
    // Trims the name: in "  ab " b is 2 and e is 3, which gives a length of 2 and "ab". A name of
    // nothing but whitespace has no first character to find and becomes empty; the join is still
    // sent.
    room = b == std::string::npos ? std::string() : room.substr(b, e - b + 1);
    engine::Log::Info("ConnectToRoom: " + room);
    // The nested braces make an object with the single key "room", not an array.
    s->Emit("joinroom", engine::OrderedJson{{"room", room}});
    engine::Log::Info("SendRoomInfo joinroom");
}

void SocketStatsManager::ResetForTests() {
    i.reset();
    SessionHooks().telemetryPlayerFell = nullptr;
}

}  // namespace zelto
