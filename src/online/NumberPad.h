#pragma once
// The number pad on which a friend's room code is typed: digits, "del", "ok".
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Handle.h"

namespace engine {
class Text;
}

namespace zelto {

class JoinCanvas : public engine::Component {
public:
    ZELTO_COMPONENT(JoinCanvas)

    // Codes are five digits; a few more are taken so a mistyped key still shows.
    static constexpr size_t kMaxLength = 9;

    std::string roomId;
    engine::Handle<engine::Text> titleText;
    engine::Handle<engine::Text> txtRoomId;  // the typed code
    // Raised by "ok" with the typed code.
    engine::Event<std::string> OnJoinRoomIdSendEvent;

    void Start() override { ClearRoomId(); }
    void numpadNum(const std::string& key);
    void ClearRoomId();

private:
    void ShowId();
};

}  // namespace zelto
