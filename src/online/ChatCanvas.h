#pragma once
// The room's chat column: players' messages and the server's info, king and notification lines,
// newest on top, each gone after `DestroyTime` seconds. On desktop an input line under it: Enter
// opens it (movement keys then type instead of moving), Enter sends, Escape cancels.
#include <string>

#include "platform/core/Math.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class GameObject;
class InputField;
class Text;
}  // namespace engine

namespace zelto {

class ChatTextItem : public engine::Component {
public:
    ZELTO_COMPONENT(ChatTextItem)
    engine::Handle<engine::Text> chatText;
};

class ChatCanvas : public engine::Component {
public:
    ZELTO_COMPONENT(ChatCanvas)
    static inline engine::Handle<ChatCanvas> i;

    // Lines kept at most; the oldest goes first (a flood would bury the screen before it times out).
    static constexpr int kMaxLines = 8;

    engine::Handle<engine::GameObject> chatTextItem;  // template of one line (hidden)
    engine::Handle<engine::GameObject> content;       // the column
    engine::Handle<engine::GameObject> inputBox;      // desktop: the input line's panel
    engine::Handle<engine::InputField> input;
    float DestroyTime = 10.0f;

    // type: "notification", "info", "king" or "msg". Without a column the line is only logged.
    static void AddChat(const std::string& type, const std::string& data, const std::string& nick,
                        const std::string& numb);
    // The line as shown (plain text: others' texts are never read as markup) and its caption colour.
    static std::string LineText(const std::string& type, const std::string& data, const std::string& nick,
                                const std::string& numb);
    static engine::Color LineColor(const std::string& type);

    // The desktop input line.
    void OpenInput();
    void SendInput();
    void CancelInput();
    bool Typing() const;

    int LineCount() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Add(const std::string& text, engine::Color color);
};

}  // namespace zelto
