/*
 * Holds the text of an input field and the single keyboard focus shared by all fields. Typing,
 * deleting and limit changes build a whole new text and pass it to Set, which filters it with
 * Clean, updates the display and then notifies. Focus lives both in the field's own flag and in
 * the shared handle from Current, so the two must change together.
 */
#include "platform/ui/InputField.h"

#include <cctype>

namespace engine {
namespace {
// Splits UTF-8 into code points; a broken byte sequence is taken one byte at a time.
std::vector<std::string> Chars(const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length: 0xC3 shifted right by 5 is 6, so two bytes. A stray
        // continuation byte such as 0x80 matches no pattern and counts as one.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        // A sequence cut off by the end of the string would make the loop below read past it.
        if (i + n > s.size()) n = 1;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                n = 1;
                break;
            }
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

// sofar holds only the characters already accepted, so position rules apply to the cleaned text:
// as a decimal number, "1.2.3" becomes "1.23" and "1-2" becomes "12".
bool Allowed(InputField::ContentType t, const std::string& ch, const std::string& sofar) {
    using C = InputField::ContentType;
    bool ascii = ch.size() == 1;
    unsigned char c = static_cast<unsigned char>(ch[0]);
    switch (t) {
        case C::Standard:
        case C::Password:
        case C::Name:
            return true;
        case C::IntegerNumber:
            return ascii && (std::isdigit(c) || (c == '-' && sofar.empty()));
        case C::DecimalNumber:
            return ascii && (std::isdigit(c) || (c == '-' && sofar.empty()) ||
                             (c == '.' && sofar.find('.') == std::string::npos));
        case C::Pin:
            return ascii && std::isdigit(c);
        case C::Alphanumeric:
            return ascii && std::isalnum(c);
    }
    return true;
}
Handle<InputField>& Current() {
    static Handle<InputField> h;
    return h;
}
}  // namespace

InputField* InputField::Focused() { return Current().get(); }

size_t InputField::Length(const std::string& s) { return Chars(s).size(); }

std::string InputField::Clean(const std::string& t) const {
    std::string out;
    size_t count = 0;
    for (const std::string& ch : Chars(t)) {
        if (lineType_ == LineType::SingleLine && (ch == "\n" || ch == "\r")) continue;
        if (!Allowed(contentType_, ch, out)) continue;
        // The limit counts code points, and refused characters do not use it up: a Pin with limit
        // 3 turns "1a234" into "123".
        if (limit_ > 0 && count >= static_cast<size_t>(limit_)) break;
        out += ch;
        ++count;
    }
    return out;
}

void InputField::Set(const std::string& t, bool notify) {
    std::string c = Clean(t);
    // Compared after cleaning, so a refused keystroke causes no event.
    if (c == text_) return;
    text_ = std::move(c);
    Show();
    if (notify) onValueChanged.Invoke(*this, text_);
}

void InputField::characterLimit(int n) {
    limit_ = n > 0 ? n : 0;
    Set(text_, true);
}

void InputField::Show() {
    if (Text* t = textComponent_.Get(*this)) {
        if (contentType_ == ContentType::Password || contentType_ == ContentType::Pin)
            t->text(std::string(Length(text_), '*'));
        else
            t->text(text_);
    }
    if (Text* p = placeholder_.Get(*this)) p->enabled(text_.empty());
}

void InputField::ActivateInputField() {
    if (!IsInteractable() || readOnly_ || focused_) return;
    // The other field ends its edit first, so its onEndEdit runs before this field takes the
    // focus.
    if (InputField* other = Current().get(); other && other != this) other->DeactivateInputField();
    focused_ = true;
    Current() = Handle<InputField>(this);
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Both focus marks are cleared before onEndEdit, so a listener that calls this again returns
    // at the check above and the event does not repeat.
    focused_ = false;
    if (Current().get() == this) Current().reset();
    onEndEdit.Invoke(*this, text_);
}

void InputField::AppendText(const std::string& typed) {
    if (!focused_ || readOnly_) return;
    Set(text_ + typed, true);
}

void InputField::Backspace() {
    if (!focused_ || readOnly_ || text_.empty()) return;
    auto chars = Chars(text_);
    // Removes a whole code point; dropping one byte could leave a broken sequence behind.
    chars.pop_back();
    std::string t;
    for (auto& c : chars) t += c;
    Set(t, true);
}

std::vector<std::string> InputField::HandlerNames() const {
    auto a = onValueChanged.HandlerNames();
    auto b = onEndEdit.HandlerNames();
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void InputField::OnPointerClick(const PointerEventData&) { ActivateInputField(); }

// A disabled field gives up the focus, and onEndEdit still fires if it was being edited.
void InputField::OnDisable() { DeactivateInputField(); }

}  // namespace engine
