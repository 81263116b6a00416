/*
 * Turns chat messages into coloured lines cloned from a hidden template, and runs the keyboard
 * input line for the player's own. AddChat is the static way in: it formats the text, finds the
 * live column through the shared handle i and passes it to Add, which clones, fills, times and
 * trims. Update drives the input line through opening, cancelling and sending, and sending goes
 * through Network.
 */
#include "online/ChatCanvas.h"

#include "online/Network.h"
#include "online/RoomPayloads.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "shared/TextUtils.h"

namespace zelto {
using engine::Color;
using engine::GameObject;
using engine::Input;
using engine::KeyCode;
using engine::Log;

// Any type not matched below takes the player form: nick "Nick", numb "7" and data "hi" give
// "Nick#7: hi" when nothing is cut.
std::string ChatCanvas::LineText(const std::string& type, const std::string& data, const std::string& nick,
                                 const std::string& numb) {
    // Cut again here: notifications come from elsewhere than the room client too.
    const std::string text = CutToCharacters(data, RoomPayloads::kLineChars);
    if (type == "notification") return "Notification:" + text;
    if (type == "info") return "Info:" + text;
    if (type == "king") return "New King: " + text;
    const std::string who = CutToCharacters(nick, RoomPayloads::kNickChars);
    const std::string msg = CutToCharacters(data, RoomPayloads::kChatChars);
    // The room relays no number for a sender; then the "#" is left out as well.
    return who + (numb.empty() ? std::string() : "#" + numb) + ": " + msg;
}

Color ChatCanvas::LineColor(const std::string& type) {
    if (type == "notification") return Color{0.0f, 0.4f, 1.0f, 1.0f};
    if (type == "info") return Color{0.094f, 1.0f, 0.0f, 1.0f};
    if (type == "king") return Color{1.0f, 0.804f, 0.0f, 1.0f};
    return Color{1.0f, 0.0f, 0.729f, 1.0f};
}

void ChatCanvas::AddChat(const std::string& type, const std::string& data, const std::string& nick,
                         const std::string& numb) {
    const std::string line = LineText(type, data, nick, numb);
    ChatCanvas* c = i.get();
    if (!c) {
        Log::Info("chat (no column): " + line);
        return;
    }
    c->Add(line, LineColor(type));
}

void ChatCanvas::Add(const std::string& text, Color color) {
    GameObject* tpl = chatTextItem.get();
    GameObject* col = content ? content.get() : &gameObject();
    if (!tpl) return;
    GameObject* line = GameObject::Instantiate(*tpl, &col->transform());
    line->name = "ChatLine";
    // Start deactivates the template, so the clone is switched on explicitly.
    line->SetActive(true);
    line->transform().SetAsFirstSibling();  // newest on top
    auto* item = line->AddComponent<ChatTextItem>();
    item->chatText = line->GetComponent<engine::Text>();
    // The text may sit on the line's root or on a child, even an inactive one; the root wins.
    if (!item->chatText) item->chatText = line->GetComponentInChildren<engine::Text>(true);
    if (engine::Text* t = item->chatText.get()) {
        // Markup goes off before the text is set, so tags typed by a player show as plain
        // characters.
        t->richText(false);
        t->color(color);
        t->text(text);
    }
    GameObject::Destroy(line, DestroyTime);
    // The oldest lines beyond the bound go now.
    int kept = 0;
    // Index 0 is the newest line, so counting from the top spares the first kMaxLines: of nine
    // lines, the ninth goes. The template, children without a ChatTextItem and lines already
    // destroyed do not count.
    for (int k = 0; k < col->transform().childCount(); ++k) {
        GameObject& child = col->transform().GetChild(k)->gameObject();
        if (&child == tpl || !child.GetComponent<ChatTextItem>() || child.destroyed()) continue;
        if (++kept > kMaxLines) GameObject::Destroy(&child);
    }
}

int ChatCanvas::LineCount() const {
    const GameObject* col = content ? content.get() : &gameObject();
    int n = 0;
    for (int k = 0; k < col->transform().childCount(); ++k) {
        GameObject& child = col->transform().GetChild(k)->gameObject();
        if (child.GetComponent<ChatTextItem>() && !child.destroyed()) ++n;
    }
    return n;
}

void ChatCanvas::Awake() { i = this; }

void ChatCanvas::Start() {
    i = this;
    GameObject* col = content ? content.get() : &gameObject();
    // Clears lines already in the column, sparing the template. Going from last to first keeps the
    // indexes still to visit valid even if a child leaves the list at once.
    for (int k = col->transform().childCount() - 1; k >= 0; --k) {
        GameObject& child = col->transform().GetChild(k)->gameObject();
        if (&child != chatTextItem.get() && child.GetComponent<ChatTextItem>()) GameObject::Destroy(&child);
    }
    if (GameObject* tpl = chatTextItem.get()) tpl->SetActive(false);
    if (GameObject* box = inputBox.get()) box->SetActive(false);
    if (Network* net = Network::i.get(); net && input) net->m_InputField = input;
}

bool ChatCanvas::Typing() const {
    engine::InputField* f = input.get();
    return f && f->isFocused();
}

void ChatCanvas::OpenInput() {
    engine::InputField* f = input.get();
    if (!f) return;
    if (GameObject* box = inputBox.get()) box->SetActive(true);
    f->text("");
    f->ActivateInputField();
}

void ChatCanvas::CancelInput() {
    engine::InputField* f = input.get();
    if (!f) return;
    f->text("");
    f->DeactivateInputField();
    if (GameObject* box = inputBox.get()) box->SetActive(false);
}

void ChatCanvas::SendInput() {
    engine::InputField* f = input.get();
    if (!f) return;
    Network* net = Network::i.get();
    if (net && !f->text().empty()) {
        // ChatInputSend takes no text argument, so Network is pointed at this field first, and the
        // field is cleared only after the call.
        net->m_InputField = input;
        net->ChatInputSend();
    }
    // Runs whether or not anything was sent: an empty line just closes, and without a Network the
    // typed text is dropped.
    CancelInput();
}

void ChatCanvas::Update() {
    engine::InputField* f = input.get();
    if (!f) return;
    bool opened = false;
    if (!f->isFocused()) {
        // Another field being typed in keeps its Enter.
        if (!Input::GetKeyDown(KeyCode::Return) || engine::InputField::Focused()) {
            // Focus can be lost without CancelInput, so a panel still showing is hidden here;
            // leftover text stays until OpenInput empties the field.
            if (GameObject* box = inputBox.get(); box && box->activeSelf()) box->SetActive(false);
            return;
        }
        OpenInput();
        opened = true;  // this Enter opened the line; it does not send it
    }
    // Text typed in the same frame as the opening Enter belongs to the line.
    if (!Input::inputString().empty()) f->AppendText(Input::inputString());
    if (Input::GetKeyDown(KeyCode::Backspace)) f->Backspace();
    // Escape is tested first, so if both keys go down in one frame the text is cancelled, not
    // sent.
    if (Input::GetKeyDown(KeyCode::Escape)) CancelInput();
    else if (!opened && Input::GetKeyDown(KeyCode::Return)) SendInput();
}

void ChatCanvas::OnDestroy() {
    // Only the current holder clears i, so destroying an old column after a newer one has taken
    // over keeps the newer one reachable.
    if (i.get() == this) i = nullptr;
}

}  // namespace zelto
