/*
 * Turns a label's text and style into runs, cached until an input changes, and maps anchor names
 * to TextAnchor.
 */
#include "platform/ui/Text.h"

namespace engine {

bool ParseTextAnchor(const std::string& s, TextAnchor& out) {
    // The order must match TextAnchor, because the index is cast to it. An unknown name leaves out
    // untouched.
    static const char* names[] = {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                  "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
    for (int i = 0; i < 9; ++i)
        if (s == names[i]) {
            out = static_cast<TextAnchor>(i);
            return true;
        }
    return false;
}

std::string Text::PlainText() const { return richText_ ? RichText::Strip(text_) : text_; }

const std::vector<TextRun>& Text::Runs() const {
    // Text's own setters clear cacheValid_, but the colour comes from Graphic, so it is compared
    // here. The returned reference shows new contents after the next rebuild.
    if (cacheValid_ && cachedColor_ == color()) return runs_;
    TextStyle base;
    base.color = color();
    base.size = fontSize_;
    base.bold = fontStyle_ == FontStyle::Bold || fontStyle_ == FontStyle::BoldAndItalic;
    base.italic = fontStyle_ == FontStyle::Italic || fontStyle_ == FontStyle::BoldAndItalic;
    if (richText_) runs_ = RichText::Parse(text_, base);
    else if (text_.empty()) runs_.clear();
    else runs_ = {TextRun{text_, base}};
    cachedColor_ = color();
    cacheValid_ = true;
    return runs_;
}

}  // namespace engine
