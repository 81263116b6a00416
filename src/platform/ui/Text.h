#pragma once
// A label. With richText on (the default) its markup is applied (see RichText.h): PlainText() is
// what a reader sees, Runs() the styled spans the renderer draws.
#include <string>
#include <vector>

#include "platform/ui/Graphic.h"
#include "platform/ui/RichText.h"

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
bool ParseTextAnchor(const std::string& s, TextAnchor& out);

class Text : public Graphic {
public:
    ZELTO_CLONEABLE(Text)

    const std::string& text() const { return text_; }
    void text(std::string t) {
        if (t == text_) return;
        text_ = std::move(t);
        cacheValid_ = false;
    }
    float fontSize() const { return fontSize_; }
    void fontSize(float s) {
        fontSize_ = s > 0 ? s : 1.0f;
        cacheValid_ = false;
    }
    FontStyle fontStyle() const { return fontStyle_; }
    void fontStyle(FontStyle s) {
        fontStyle_ = s;
        cacheValid_ = false;
    }
    TextAnchor alignment() const { return alignment_; }
    void alignment(TextAnchor a) { alignment_ = a; }
    bool richText() const { return richText_; }
    void richText(bool on) {
        richText_ = on;
        cacheValid_ = false;
    }
    const std::string& font() const { return font_; }
    void font(std::string f) { font_ = std::move(f); }

    std::string PlainText() const;
    // Spans in order; colours are the label's colour unless a tag sets one.
    const std::vector<TextRun>& Runs() const;

private:
    std::string text_;
    float fontSize_ = 14;
    FontStyle fontStyle_ = FontStyle::Normal;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool richText_ = true;
    std::string font_;
    mutable std::vector<TextRun> runs_;
    mutable bool cacheValid_ = false;
    mutable Color cachedColor_;
};

}  // namespace engine
