#pragma once
// A text entry. Setting text (from code or typing) applies the line type, the content type's
// character filter and the character limit (counted in characters, not bytes); onValueChanged
// fires once per change, onEndEdit when editing ends (Submit, Deactivate, or focus moving away).
// The text component shows the text (masked for passwords); the placeholder is shown while empty.
#include <string>

#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIEvent.h"
#include "platform/ui/WidgetRef.h"

namespace engine {

class InputField : public Selectable {
public:
    ZELTO_CLONEABLE(InputField)
    enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Name, Password, Pin };
    enum class LineType { SingleLine, MultiLine };

    UIEvent<const std::string&> onValueChanged;
    UIEvent<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    void text(const std::string& t) { Set(t, true); }
    void SetTextWithoutNotify(const std::string& t) { Set(t, false); }
    int characterLimit() const { return limit_; }
    void characterLimit(int n);  // 0: no limit
    ContentType contentType() const { return contentType_; }
    void contentType(ContentType t) { contentType_ = t; }
    LineType lineType() const { return lineType_; }
    void lineType(LineType t) { lineType_ = t; }
    bool readOnly() const { return readOnly_; }
    void readOnly(bool on) { readOnly_ = on; }

    Text* textComponent() const { return textComponent_.Get(*this); }
    void textComponent(Text* t) {
        textComponent_.Set(t, *this);
        Show();
    }
    void textComponentPath(std::string p) { textComponent_.SetPath(std::move(p)); }
    Text* placeholder() const { return placeholder_.Get(*this); }
    void placeholder(Text* t) {
        placeholder_.Set(t, *this);
        Show();
    }
    void placeholderPath(std::string p) { placeholder_.SetPath(std::move(p)); }

    // Editing: focus, typed text at the end, backspace, and ending the edit.
    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();  // ends the edit (onEndEdit) when focused
    void Submit() { DeactivateInputField(); }
    void AppendText(const std::string& typed);
    void Backspace();

    std::vector<std::string> HandlerNames() const override;
    void OnPointerClick(const PointerEventData&) override;
    void Awake() override { Show(); }
    void OnDisable() override;

    // The field being edited, if any (one at a time).
    static InputField* Focused();
    // Characters (code points) of a UTF-8 text.
    static size_t Length(const std::string& s);

private:
    void Set(const std::string& t, bool notify);
    std::string Clean(const std::string& t) const;
    void Show();
    std::string text_;
    int limit_ = 0;
    ContentType contentType_ = ContentType::Standard;
    LineType lineType_ = LineType::SingleLine;
    bool readOnly_ = false;
    Fresh<bool> focused_;
    WidgetRef<Text> textComponent_, placeholder_;
};

}  // namespace engine
