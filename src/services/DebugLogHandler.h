#pragma once
// The diagnostic panel's texts: the update check writes into them, and its log handler keeps the
// last entries. Registered in GameState when it starts.
#include <deque>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class Text;
}

namespace zelto {

class DebugLogHandler : public engine::Component {
public:
    ZELTO_COMPONENT(DebugLogHandler)

    static constexpr size_t kEntries = 10;

    // Optional labels; the texts are kept whether or not they are shown.
    engine::Handle<engine::Text> label1, label2;
    std::string txt_debug1, txt_debug2;
    std::deque<std::string> listLog;
    std::string debugLog;

    void Start() override;
    void OnDestroy() override;

    void Text1(const std::string& text);
    void Text2(const std::string& text);
    // type: "Log", "Warning", "Error", "Exception", "Assert".
    void HandleLog(const std::string& message, const std::string& stackTrace, const std::string& type);
};

}  // namespace zelto
