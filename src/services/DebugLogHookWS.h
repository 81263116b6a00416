#pragma once
// Describes the device to a debugging server on the scene's socket ("giveinfo"), and forwards
// log lines handed to it while the socket is connected.
#include <deque>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Json.h"

namespace engine {
class SocketIO;
}

namespace zelto {

class DebugLogHookWS : public engine::Component {
public:
    ZELTO_COMPONENT(DebugLogHookWS)

    static constexpr size_t kEntries = 15;

    engine::Handle<engine::SocketIO> socket;  // the object's own socket when not set
    std::string debugText;
    std::deque<std::string> listLog;
    std::string debugLog;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void GiveInfo(const engine::OrderedJson& payload);
    static engine::OrderedJson DeviceDescription();
    void HandleLog(const std::string& logString, const std::string& stackTrace, const std::string& type);

private:
    engine::SocketIO* Socket();
};

}  // namespace zelto
