/*
 * Answers the socket's "giveinfo" event with a description of the device and forwards log entries
 * passed to HandleLog together with the active scene's name. Both use the SocketIO component on
 * the same object, found through Socket(). HandleLog also keeps the newest kEntries entries as
 * text in debugText, connected or not.
 */
#include "services/DebugLogHookWS.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/net/SocketIO.h"
#include "platform/services/Services.h"
#include "shared/GameState.h"
#include "shared/TextUtils.h"

namespace zelto {

engine::SocketIO* DebugLogHookWS::Socket() {
    // Looked up on first use and again while the handle is empty. The result can be null, so
    // callers check it; the component must be present by Start for "giveinfo" to be registered.
    if (!socket) socket = engine::Handle<engine::SocketIO>(GetComponent<engine::SocketIO>());
    return socket.get();
}

void DebugLogHookWS::Start() {
    if (auto* s = Socket()) s->On("giveinfo", [this](const engine::OrderedJson& p) { GiveInfo(p); });
}

void DebugLogHookWS::OnEnable() {
    engine::Log::Warning("DebugLookHookWS OnEnable");
    debugText = "vvvv";
}

void DebugLogHookWS::OnDisable() { engine::Log::Warning("DebugLookHookWS OnDisable"); }

engine::OrderedJson DebugLogHookWS::DeviceDescription() {
    auto& dev = engine::Services::DeviceInfo();
    engine::HardwareInfo hw = dev.Hardware();
    std::string product = dev.ProductName();
    // Spaces become hyphens: "My Game" is sent as "My-Game".
    std::replace(product.begin(), product.end(), ' ', '-');
    engine::OrderedJson j;
    j["productName"] = product;
    j["version"] = dev.AppVersion();
    j["engineVersion"] = "zelto-engine";
    // A device without an identifier sends an empty string, so the key is present either way.
    j["deviceUniqueIdentifier"] = dev.DeviceUniqueIdentifier().value_or("");
    j["deviceName"] = dev.DeviceName();
    j["deviceModel"] = dev.DeviceModel();
    j["graphicsDeviceVendor"] = hw.graphicsDeviceVendor;
    j["graphicsDeviceVersion"] = hw.graphicsDeviceVersion;
    j["graphicsDeviceType"] = hw.graphicsDeviceType;
    j["graphicsShaderLevel"] = std::to_string(hw.graphicsShaderLevel);
    j["graphicsMemorySize"] = std::to_string(hw.graphicsMemorySize);
    return j;
}

void DebugLogHookWS::GiveInfo(const engine::OrderedJson& p) {
    // The id is only named in the log: a missing or odd one is shown as what it is, cut short.
    std::string id;
    // Without a string id the whole payload is named instead: {"id":7} is logged as just that. The
    // replace handler keeps invalid UTF-8 from making dump throw.
    if (p.is_object() && p.contains("id") && p["id"].is_string()) id = CutToCharacters(p["id"].get<std::string>(), 64);
    else id = CutToCharacters(p.dump(-1, ' ', false, engine::OrderedJson::error_handler_t::replace), 64);
    engine::Log::Warning("++++ Give info " + id);
    if (auto* s = Socket()) s->Emit("giveinfo", DeviceDescription());
}

void DebugLogHookWS::HandleLog(const std::string& logString, const std::string& stackTrace, const std::string& type) {
    auto* s = Socket();
    std::string entry;
    // Without a connection the message is not kept for later sending; a fixed notice takes its
    // place in the list.
    if (s && s->IsConnected()) {
        std::string scene = GameState::ActiveSceneName ? GameState::ActiveSceneName() : std::string();
        s->Emit("DebugLookHookWS", engine::OrderedJson{{"type", type}, {"logString", logString}, {"scene", scene}});
        entry = "\n [" + type + "] : " + logString;
        if (type == "Exception") entry += "\n" + stackTrace;
    } else {
        entry = "\n!! DebugLookHookWS socket bagli degil";
    }
    listLog.push_back(std::move(entry));
    while (listLog.size() > kEntries) listLog.pop_front();
    // Rebuilt from the list each time, so entries dropped above also leave the text.
    debugLog.clear();
    for (auto& e : listLog) debugLog += e;
    debugText = debugLog;
}

}  // namespace zelto
