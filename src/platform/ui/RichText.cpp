/*
 * Splits marked-up text into literal pieces and tags, then either builds styled runs or drops the
 * markup. Parse and Strip both go through Tokenize, so they agree on what counts as a tag. Tags
 * only take effect in matched pairs; anything malformed, unknown or unpaired stays in the text as
 * written.
 */
#include "platform/ui/RichText.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace engine {
namespace {

enum class Kind { Literal, Open, Close };
enum class Tag { None, Bold, Italic, Size, Color };

// A piece of the input. The raw view points into the caller's text, which must outlive the token.
// The size and color fields are filled only for opening tags of those kinds.
struct Token {
    Kind kind = Kind::Literal;
    Tag tag = Tag::None;
    std::string_view raw;  // as written
    float size = 0;
    Color color;
    bool paired = false;
};

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast matters because tolower is undefined for negative values, which bytes of UTF-8 text
    // can be where char is signed.
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct Named {
    const char* name;
    Color c;
};
// Names must be lower case, since the lookup lowers the input before comparing.
constexpr Named kNames[] = {
    {"black", {0, 0, 0, 1}},          {"white", {1, 1, 1, 1}},          {"red", {1, 0, 0, 1}},
    {"green", {0, 0.5f, 0, 1}},       {"lime", {0, 1, 0, 1}},           {"blue", {0, 0, 1, 1}},
    {"yellow", {1, 1, 0, 1}},         {"cyan", {0, 1, 1, 1}},           {"aqua", {0, 1, 1, 1}},
    {"magenta", {1, 0, 1, 1}},        {"fuchsia", {1, 0, 1, 1}},        {"grey", {0.5f, 0.5f, 0.5f, 1}},
    {"gray", {0.5f, 0.5f, 0.5f, 1}},  {"orange", {1, 0.647f, 0, 1}},    {"purple", {0.5f, 0, 0.5f, 1}},
    {"brown", {0.647f, 0.165f, 0.165f, 1}}, {"maroon", {0.5f, 0, 0, 1}}, {"navy", {0, 0, 0.5f, 1}},
    {"olive", {0.5f, 0.5f, 0, 1}},    {"silver", {0.75f, 0.75f, 0.75f, 1}}, {"teal", {0, 0.5f, 0.5f, 1}},
    {"darkblue", {0, 0, 0.627f, 1}},  {"lightblue", {0.678f, 0.847f, 0.902f, 1}},
};

bool ParseSize(std::string_view v, float& out) {
    if (v.empty() || v.size() > 16) return false;
    // The copy gives strtod the terminating null that a view lacks.
    std::string s(v);
    char* end = nullptr;
    double d = std::strtod(s.c_str(), &end);
    // The whole value must be consumed, so "12px" fails. Writing the test as !(d > 0) also rejects
    // NaN, which a plain d <= 0 would let through.
    if (end != s.c_str() + s.size() || !(d > 0) || d > 10000) return false;
    out = static_cast<float>(d);
    return true;
}

// Reads the tag in `in` (without the angle brackets).
bool ReadTag(std::string_view in, Token& t) {
    bool close = !in.empty() && in.front() == '/';
    if (close) in.remove_prefix(1);
    std::string_view name = in, value;
    bool hasValue = false;
    if (auto eq = in.find('='); eq != std::string_view::npos) {
        name = in.substr(0, eq);
        value = in.substr(eq + 1);
        hasValue = true;
    }
    std::string n = Lower(name);
    Tag tag = n == "b" ? Tag::Bold : n == "i" ? Tag::Italic : n == "size" ? Tag::Size : n == "color" ? Tag::Color : Tag::None;
    if (tag == Tag::None) return false;
    t.tag = tag;
    if (close) {
        t.kind = Kind::Close;
        // A closing tag takes no value, so "</color=red>" is not a tag. On failure the token may
        // be partly filled, and the caller discards it.
        return !hasValue;
    }
    t.kind = Kind::Open;
    if (tag == Tag::Bold || tag == Tag::Italic) return !hasValue;
    if (!hasValue) return false;
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    if (tag == Tag::Size) return ParseSize(value, t.size);
    return RichText::ParseColor(value, t.color);
}

// Returns the pieces in order; joined together, their raw views give back the input. The variable
// lit marks where the literal text not yet emitted begins.
std::vector<Token> Tokenize(std::string_view s) {
    std::vector<Token> out;
    size_t lit = 0, i = 0;
    auto flush = [&](size_t end) {
        if (end <= lit) return;
        Token t;
        t.raw = s.substr(lit, end - lit);
        out.push_back(t);
    };
    while (i < s.size()) {
        if (s[i] != '<') {
            ++i;
            continue;
        }
        // Stops at whichever bracket comes next. In "a < b <b>x</b>" the first bracket runs into
        // another "<", so it is left as text and scanning goes on to the real tag.
        size_t close = s.find_first_of("<>", i + 1);
        if (close == std::string_view::npos || s[close] != '>') {
            ++i;
            continue;
        }
        Token t;
        // When this is not a known tag, lit stays put and the bracketed text joins the surrounding
        // literal.
        if (ReadTag(s.substr(i + 1, close - i - 1), t)) {
            flush(i);
            t.raw = s.substr(i, close - i + 1);
            out.push_back(t);
            lit = close + 1;
        }
        i = close + 1;
    }
    flush(s.size());
    // Pair tags like brackets; whatever stays unpaired is literal text.
    std::vector<size_t> open;
    // A closing tag matches only the innermost open one. In "<b><i>x</b></i>" the italic tags pair
    // up while both bold tags stay literal; in "<b><i>x</b>" nothing pairs, because the open
    // italic tag blocks the bold one.
    for (size_t k = 0; k < out.size(); ++k) {
        if (out[k].kind == Kind::Open) open.push_back(k);
        else if (out[k].kind == Kind::Close && !open.empty() && out[open.back()].tag == out[k].tag) {
            out[open.back()].paired = out[k].paired = true;
            open.pop_back();
        }
    }
    return out;
}

}  // namespace

// Accepts "#" with 3, 4, 6 or 8 hex digits, or a color name in any case. On failure out is left
// unchanged.
bool RichText::ParseColor(std::string_view v, Color& out) {
    if (!v.empty() && v.front() == '#') {
        std::string_view h = v.substr(1);
        int d[8];
        if (h.size() != 3 && h.size() != 4 && h.size() != 6 && h.size() != 8) return false;
        for (size_t k = 0; k < h.size(); ++k)
            if ((d[k] = HexDigit(h[k])) < 0) return false;
        float c[4] = {1, 1, 1, 1};
        // Short forms double each digit, and multiplying by 17 does the same: 8 becomes 136, or
        // hex 88. In the long form "80" gives 8 * 16 + 0 = 128. Alpha stays 1 when it is not
        // given.
        if (h.size() <= 4)
            for (size_t k = 0; k < h.size(); ++k) c[k] = static_cast<float>(d[k] * 17) / 255.0f;
        else
            for (size_t k = 0; k < h.size() / 2; ++k) c[k] = static_cast<float>(d[2 * k] * 16 + d[2 * k + 1]) / 255.0f;
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    std::string n = Lower(v);
    for (auto& e : kNames)
        if (n == e.name) {
            out = e.c;
            return true;
        }
    return false;
}

std::vector<TextRun> RichText::Parse(std::string_view text, const TextStyle& base) {
    std::vector<TextRun> runs;
    std::vector<TextStyle> stack{base};
    auto add = [&](std::string_view piece) {
        if (piece.empty()) return;
        // Neighbouring pieces with equal styles are merged, so "<b>a</b><b>b</b>" yields one bold
        // run "ab".
        if (!runs.empty() && runs.back().style == stack.back()) runs.back().text.append(piece);
        else runs.push_back({std::string(piece), stack.back()});
    };
    for (const Token& t : Tokenize(text)) {
        if (t.kind == Kind::Literal || !t.paired) {
            add(t.raw);
            continue;
        }
        if (t.kind == Kind::Close) {
            // Pairing guarantees that an earlier opening tag pushed this entry, so the base style
            // at the bottom is never popped.
            stack.pop_back();
            continue;
        }
        // Starts from a copy of the enclosing style, so nested tags add to it; a size tag replaces
        // the size outright.
        TextStyle s = stack.back();
        switch (t.tag) {
            case Tag::Bold: s.bold = true; break;
            case Tag::Italic: s.italic = true; break;
            case Tag::Size: s.size = t.size; break;
            case Tag::Color: s.color = t.color; break;
            case Tag::None: break;
        }
        stack.push_back(s);
    }
    return runs;
}

// Keeps unpaired tags, just as Parse does: "<b>a</b> < 3" becomes "a < 3". The result is never
// longer than the input, so one reservation is enough.
std::string RichText::Strip(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const Token& t : Tokenize(text))
        if (t.kind == Kind::Literal || !t.paired) out.append(t.raw);
    return out;
}

}  // namespace engine
