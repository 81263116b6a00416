/*
 * Paints the user interface by walking UI::DrawList in order and adding shapes and text to ImGui's
 * background draw list; later items cover earlier ones. UiDrawerInit must come before ImGui builds
 * its font atlas, as it fills the two font sets that labels choose from. UiDraw works out which
 * object is hovered or pressed, turns that into a State per widget, and picks a drawing helper by
 * widget type. Interface rectangles have y growing upwards and are flipped in UiDraw; the helpers
 * work in window pixels with y growing downwards.
 */
#include "platform/desktop/UiDrawer.h"

#include <imgui.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/desktop/UiGlyphs.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UI.h"

namespace engine {
namespace {

static_assert(sizeof(ImWchar) == sizeof(std::uint16_t), "glyph ranges are 16-bit");

// The atlas holds each face at a few sizes; a label takes the nearest size at or above its own,
// so text stays sharp from 720p up to 1440p (a 20-unit label is 20 px at 720p, 40 px at 1440p).
constexpr float kAtlasPx[] = {24, 48, 72};
struct Face {
    ImFont* at[std::size(kAtlasPx)] = {};
};
Face g_regular, g_bold;

ImFont* FontFor(float px, bool bold) {
    const Face& f = bold && g_bold.at[0] ? g_bold : g_regular;
    // The 0.9 lets a face be stretched by about a tenth before the next one is taken: 26 px needs
    // 23.4 and uses 24, 28 px needs 25.2 and uses 48.
    for (size_t k = 0; k < std::size(kAtlasPx); ++k)
        if (f.at[k] && kAtlasPx[k] >= px * 0.9f) return f.at[k];
    // Nothing is large enough, as with a 100 px label: the biggest loaded size is scaled up.
    for (size_t k = std::size(kAtlasPx); k-- > 0;)
        if (f.at[k]) return f.at[k];
    return ImGui::GetFont();
}

// The widget look: one corner radius, border and state shading for every button and field.
namespace look {
constexpr float kRadius = 7;           // canvas units
constexpr float kPanelRadius = 12;     // large panels
constexpr float kBorder = 1.2f;        // canvas units
constexpr float kHoverLift = 0.12f;    // lighter towards white when hovered
constexpr float kPressDim = 0.78f;     // darker while pressed
constexpr float kDisabledMix = 0.55f;  // towards grey when not interactable
const Color kFocus{0.35f, 0.75f, 1.0f, 1};
const Color kTrack{0.16f, 0.18f, 0.23f, 1};
}  // namespace look

Color Mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Color Scaled(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

ImU32 Col(const Color& c, float alpha) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a * alpha));
}

struct Piece {
    std::string text;
    TextStyle style;
    float width = 0;
    bool newline = false;
};

// Size and weight must be those DrawLabel later draws with, or lines no longer fit their measured
// width. The limit of 1e9 with no wrapping measures one unbroken line.
float Width(const std::string& s, float px, bool bold = false) {
    return FontFor(px, bold)->CalcTextSizeA(px, 1e9f, 0, s.c_str()).x;
}

// Draws the label; returns the end of its last line (a focused field's caret goes there).
ImVec2 DrawLabel(ImDrawList* dl, const Text& t, const ImVec2& tl, const ImVec2& br, float scale, float alpha) {
    // Words (with their trailing spaces) in style order; newlines break lines.
    std::vector<Piece> words;
    for (const TextRun& run : t.Runs()) {
        std::string cur;
        // Closes the word so far and measures it. It is also called at the end of each run, so a
        // change of style inside a word makes two pieces that can land on different lines.
        auto flush = [&] {
            if (!cur.empty()) words.push_back({cur, run.style, Width(cur, run.style.size * scale, run.style.bold)});
            cur.clear();
        };
        for (char ch : run.text) {
            if (ch == '\n') {
                flush();
                words.push_back({"", run.style, 0, true});
            } else {
                cur += ch;
                if (ch == ' ') flush();
            }
        }
        flush();
    }
    const float maxW = br.x - tl.x;
    struct Line {
        std::vector<Piece> parts;
        float width = 0, height = 0;
    };
    std::vector<Line> lines(1);
    for (auto& w : words) {
        float px = w.style.size * scale;
        if (w.newline) {
            // A blank line has no pieces to give it a height, so it takes the newline's own size.
            if (lines.back().height == 0) lines.back().height = px;
            lines.emplace_back();
            continue;
        }
        // Half a pixel of slack absorbs rounding. In a 100 px box, words of 60 and 45 px break, as
        // 105 > 100.5. The second test keeps a word wider than the box from opening an empty line
        // before it.
        if (lines.back().width + w.width > maxW + 0.5f && !lines.back().parts.empty()) lines.emplace_back();
        lines.back().parts.push_back(w);
        lines.back().width += w.width;
        lines.back().height = std::max(lines.back().height, px * 1.15f);
    }
    float total = 0;
    // An empty last line, as after a closing newline, still has height 0 and counts as one font
    // size. The drawing loop below uses the same fallback; if they differed, middle and lower
    // alignment would be off.
    for (auto& l : lines) total += l.height > 0 ? l.height : t.fontSize() * scale;
    int a = static_cast<int>(t.alignment());
    // Relies on the alignment values running row by row from the upper left: 5 gives column 2, row
    // 1, which is middle right.
    int col = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    float y = row == 0 ? tl.y : row == 1 ? (tl.y + br.y - total) / 2 : br.y - total;
    ImVec2 end = tl;
    for (auto& l : lines) {
        float x = col == 0 ? tl.x : col == 1 ? (tl.x + br.x - l.width) / 2 : br.x - l.width;
        for (auto& p : l.parts) {
            float px = p.style.size * scale;
            ImFont* font = FontFor(px, p.style.bold);
            ImU32 c = Col(p.style.color, alpha);
            // A soft shadow keeps labels readable over bright skies and floors.
            float sh = std::max(1.0f, px / 22);
            ImU32 shade = IM_COL32(0, 0, 0, static_cast<int>(110 * alpha * p.style.color.a));
            // Pieces share the line's bottom edge: in a 46 px line made by a 40 px piece, a 20 px
            // piece takes up 23 and so starts 23 lower.
            dl->AddText(font, px, ImVec2(x + sh, y + sh + (l.height - px * 1.15f)), shade, p.text.c_str());
            dl->AddText(font, px, ImVec2(x, y + (l.height - px * 1.15f)), c, p.text.c_str());
            // No bold face installed: overdraw a hair to the right.
            if (p.style.bold && !g_bold.at[0])
                dl->AddText(font, px, ImVec2(x + std::max(1.0f, px / 24), y + (l.height - px * 1.15f)), c,
                            p.text.c_str());
            x += p.width;
        }
        const float lh = l.height > 0 ? l.height : t.fontSize() * scale;
        // Taken after the pieces, so x is the right end of this line and y its middle; the last
        // line's value is what remains.
        end = ImVec2(x, y + lh / 2);
        y += lh;
    }
    if (lines.size() == 1 && lines[0].parts.empty()) {
        // Empty text: the caret sits where the first letter would.
        float x = col == 0 ? tl.x : col == 1 ? (tl.x + br.x) / 2 : br.x;
        end = ImVec2(x, (tl.y + br.y) / 2);
    }
    return end;
}

void DrawFilled(ImDrawList* dl, const Image& im, ImVec2 tl, ImVec2 br, ImU32 c) {
    float f = im.fillAmount();
    if (f <= 0) return;
    switch (im.fillMethod()) {
        case Image::FillMethod::Horizontal:
            // Between x = 0 and 200, a fill of 0.25 ends at 50, or starts at 150 when the origin
            // is 1.
            if (im.fillOrigin() == 1) tl.x = br.x - (br.x - tl.x) * f;
            else br.x = tl.x + (br.x - tl.x) * f;
            dl->AddRectFilled(tl, br, c);
            return;
        case Image::FillMethod::Vertical:
            if (im.fillOrigin() == 1) br.y = tl.y + (br.y - tl.y) * f;  // from the top
            else tl.y = br.y - (br.y - tl.y) * f;
            dl->AddRectFilled(tl, br, c);
            return;
        default: {
            ImVec2 ctr((tl.x + br.x) / 2, (tl.y + br.y) / 2);
            float r = std::min(br.x - tl.x, br.y - tl.y) / 2;
            // A full amount covers a quarter, a half or the whole circle; a method not named here
            // counts as whole. The fill origin plays no part: the sweep starts at the top, -PI/2.
            float span = 2 * Mathf::PI * f * (im.fillMethod() == Image::FillMethod::Radial180 ? 0.5f
                                              : im.fillMethod() == Image::FillMethod::Radial90 ? 0.25f : 1.0f);
            float start = -Mathf::PI / 2, dir = im.fillClockwise() ? 1.0f : -1.0f;
            // PathFillConvex needs convex shapes, and a pie slice of more than half a circle is
            // not one, so no slice passes a quarter. 0.6 of a circle is 216 degrees, which makes 3
            // slices of 72.
            const int pieces = std::max(1, static_cast<int>(std::ceil(span / (Mathf::PI / 2))));
            for (int i = 0; i < pieces; ++i) {
                float a0 = start + dir * span * i / pieces, a1 = start + dir * span * (i + 1) / pieces;
                dl->PathLineTo(ctr);
                // Lower angle first in either direction, which keeps the points clockwise on
                // screen as ImGui's smoothed fill expects.
                dl->PathArcTo(ctr, r, std::min(a0, a1), std::max(a0, a1), 12);
                dl->PathFillConvex(c);
            }
        }
    }
}

// Pictures are named, not shipped: a name gets a stable colour of its own and, for item pictures,
// a simple glyph of what it shows, so lists of items read as different things.
Color SpriteColor(const std::string& name) {
    // An FNV-1a hash of the bytes, so a name gets the same colour in each run. Hue and saturation
    // both come from it; brightness is fixed.
    uint32_t h = 2166136261u;
    for (unsigned char ch : name) h = (h ^ ch) * 16777619u;
    float hue = (h % 360) / 60.0f, sat = 0.45f + (h >> 9) % 30 / 100.0f, val = 0.78f;
    // The usual HSV to RGB steps with hue running from 0 to 6: for 1.5, x is half of c and case 1
    // gives a yellow-green. Adding m at the end lifts the strongest channel to val.
    float c = val * sat, x = c * (1 - std::fabs(std::fmod(hue, 2.0f) - 1)), m = val - c;
    float r = 0, g = 0, b = 0;
    switch (static_cast<int>(hue)) {
        case 0: r = c, g = x; break;
        case 1: r = x, g = c; break;
        case 2: g = c, b = x; break;
        case 3: g = x, b = c; break;
        case 4: r = x, b = c; break;
        default: r = c, b = x; break;
    }
    return {r + m, g + m, b + m, 1};
}

void DrawSprite(ImDrawList* dl, const Image& im, ImVec2 tl, ImVec2 br, float alpha) {
    Color tint = im.color();
    Color base = SpriteColor(im.sprite());
    Color top{base.r * tint.r, base.g * tint.g, base.b * tint.b, tint.a};
    Color bottom{top.r * 0.7f, top.g * 0.7f, top.b * 0.7f, tint.a};
    ImU32 t = Col(top, alpha), b = Col(bottom, alpha);
    dl->AddRectFilledMultiColor(tl, br, t, t, b, b);
    const std::string& n = im.sprite();
    float w = br.x - tl.x, h = br.y - tl.y, cx = (tl.x + br.x) / 2, cy = (tl.y + br.y) / 2, u = std::min(w, h) / 2;
    ImU32 ink = IM_COL32(255, 255, 255, static_cast<int>(200 * alpha * tint.a));
    ImU32 dark = IM_COL32(30, 30, 40, static_cast<int>(200 * alpha * tint.a));
    // Under 16 px on the shorter side only the gradient is drawn.
    if (u < 8) return;
    // The knife, glove and cape tests match the start of the name, the coin test any place in it;
    // the first match wins.
    if (n.rfind("knife", 0) == 0) {
        ImVec2 blade[4] = {ImVec2(cx - u * 0.7f, cy + u * 0.15f), ImVec2(cx + u * 0.75f, cy - u * 0.45f),
                           ImVec2(cx + u * 0.55f, cy - u * 0.05f), ImVec2(cx - u * 0.2f, cy + u * 0.2f)};
        dl->AddConvexPolyFilled(blade, 4, ink);
        dl->AddLine(ImVec2(cx - u * 0.75f, cy + u * 0.2f), ImVec2(cx - u * 0.45f, cy + u * 0.55f), dark, u * 0.22f);
    } else if (n.rfind("glove", 0) == 0) {
        dl->AddRectFilled(ImVec2(cx - u * 0.4f, cy - u * 0.1f), ImVec2(cx + u * 0.4f, cy + u * 0.6f), ink, u * 0.2f);
        for (int f = 0; f < 4; ++f)
            dl->AddRectFilled(ImVec2(cx - u * 0.4f + f * u * 0.21f, cy - u * 0.6f), ImVec2(cx - u * 0.24f + f * u * 0.21f, cy), ink, u * 0.08f);
    } else if (n.rfind("cape", 0) == 0) {
        ImVec2 cape[4] = {ImVec2(cx - u * 0.35f, cy - u * 0.55f), ImVec2(cx + u * 0.35f, cy - u * 0.55f),
                          ImVec2(cx + u * 0.6f, cy + u * 0.6f), ImVec2(cx - u * 0.6f, cy + u * 0.6f)};
        dl->AddConvexPolyFilled(cape, 4, ink);
    } else if (n.find("coin") != std::string::npos || n.find("zp") != std::string::npos) {
        dl->AddCircleFilled(ImVec2(cx, cy), u * 0.55f, IM_COL32(255, 205, 60, static_cast<int>(255 * alpha)));
        dl->AddCircle(ImVec2(cx, cy), u * 0.42f, IM_COL32(190, 140, 20, static_cast<int>(255 * alpha)), 0, u * 0.08f);
    }
}

// What a pointer does to the widget an image belongs to.
struct State {
    bool hover = false, pressed = false, disabled = false, focused = false;
};

Color StateColor(Color c, const State& st) {
    // Order matters: disabled hides a press, a press hides hover. The grey has three quarters of
    // the alpha, so a disabled widget also fades, from 1 to about 0.86.
    if (st.disabled) return Mix(c, Color{0.35f, 0.36f, 0.4f, c.a * 0.75f}, look::kDisabledMix);
    if (st.pressed) return Scaled(c, look::kPressDim);
    if (st.hover) return Mix(c, Color{1, 1, 1, c.a}, look::kHoverLift);
    return c;
}

// A button, toggle or field body: drop shadow, rounded face with a lighter top half, a thin rim;
// hover rims it in the focus colour, a press darkens it and sinks it by a pixel.
void DrawButtonFace(ImDrawList* dl, ImVec2 tl, ImVec2 br, Color base, const State& st, float scale, float alpha,
                    bool field) {
    const float h = br.y - tl.y;
    // Half the height is the cap, so a low button ends in half circles instead of overlapping
    // corners.
    const float r = std::min(look::kRadius * scale, h * 0.5f);
    Color c = StateColor(base, st);
    // Only the local copies of the corners move, so the item's own rectangle stays put. The shadow
    // is left out while pressed, since the face has sunk towards it.
    if (st.pressed) tl.y += scale, br.y += scale;
    else if (!field && !st.disabled)
        dl->AddRectFilled(ImVec2(tl.x, tl.y + 2 * scale), ImVec2(br.x, br.y + 2 * scale),
                          IM_COL32(0, 0, 0, static_cast<int>(70 * alpha * c.a)), r);
    dl->AddRectFilled(tl, br, Col(c, alpha), r);
    if (!field) {
        Color top = Mix(c, Color{1, 1, 1, c.a}, 0.07f);
        dl->AddRectFilled(tl, ImVec2(br.x, tl.y + h * 0.5f), Col(top, alpha), r, ImDrawFlags_RoundCornersTop);
    }
    Color rim = Mix(c, Color{1, 1, 1, c.a}, 0.22f);
    rim.a *= 0.55f;
    float thick = look::kBorder * scale;
    if (st.focused) rim = look::kFocus, thick = 2 * scale;
    else if (st.hover) rim = Color{look::kFocus.r, look::kFocus.g, look::kFocus.b, 0.85f}, thick = 1.6f * scale;
    dl->AddRect(tl, br, Col(rim, alpha), r, 0, thick);
}

// Slider parts are drawn as a thin rounded track, the same bar filled and a round knob.
enum class SliderPart { None, Fill, Handle };
SliderPart PartOfSlider(GameObject* go, Slider*& owner) {
    auto* rt = go->GetComponent<RectTransform>();
    Transform* t = go->transform().parent();
    // Looks at the parent and grandparent only. The nearest slider is taken even if the object is
    // none of its parts, and owner is then set although the result is None.
    for (int up = 0; t && up < 2; ++up, t = t->parent())
        if (auto* sl = t->gameObject().GetComponent<Slider>()) {
            owner = sl;
            if (rt && sl->fillRect() == rt) return SliderPart::Fill;
            if (rt && sl->handleRect() == rt) return SliderPart::Handle;
            return SliderPart::None;
        }
    return SliderPart::None;
}

float TrackThickness(float h, float scale) { return std::min(h, 8 * scale); }

void DrawSliderBar(ImDrawList* dl, ImVec2 tl, ImVec2 br, Color c, float scale, float alpha, bool inset) {
    // The bar is centred in its rectangle and at most 8 units thick, so a tall touch area still
    // shows a slim track.
    const float th = TrackThickness(br.y - tl.y, scale), cy = (tl.y + br.y) / 2;
    ImVec2 a(tl.x, cy - th / 2), b(br.x, cy + th / 2);
    if (b.x - a.x < 1) return;
    dl->AddRectFilled(a, b, Col(c, alpha), th / 2);
    if (inset) dl->AddRect(a, b, IM_COL32(0, 0, 0, static_cast<int>(90 * alpha)), th / 2, 0, scale);
}

void DrawKnob(ImDrawList* dl, ImVec2 tl, ImVec2 br, Color c, const State& st, float scale, float alpha) {
    ImVec2 ctr((tl.x + br.x) / 2, (tl.y + br.y) / 2);
    float r = std::max(br.x - tl.x, br.y - tl.y) * 0.34f;
    if (st.hover || st.pressed) r *= 1.12f;
    dl->AddCircleFilled(ImVec2(ctr.x, ctr.y + 1.5f * scale), r, IM_COL32(0, 0, 0, static_cast<int>(90 * alpha)), 24);
    dl->AddCircleFilled(ctr, r, Col(StateColor(c, st), alpha), 24);
    // The line is centred on its radius, so pulling it in by half its width puts its outer edge on
    // the knob's.
    dl->AddCircle(ctr, r - scale, Col(look::kFocus, alpha * (st.hover || st.pressed ? 1.0f : 0.6f)), 24, 2 * scale);
}

bool CoversScreen(ImVec2 tl, ImVec2 br, float w, float h) {
    return tl.x <= 1 && tl.y <= 1 && br.x >= w - 1 && br.y >= h - 1;
}

void DrawPanel(ImDrawList* dl, ImVec2 tl, ImVec2 br, Color c, float scale, float alpha, float w, float h) {
    // A full-screen backdrop stays square, as round corners would let the scene show through.
    if (CoversScreen(tl, br, w, h)) {
        dl->AddRectFilled(tl, br, Col(c, alpha));
        return;
    }
    const float bw = br.x - tl.x, bh = br.y - tl.y;
    const bool big = bw > 300 * scale && bh > 150 * scale;
    // At most 30 % of the shorter side: at scale 1 a 60 x 10 strip gets 3, a 400 x 200 panel 12.
    const float r = std::min((big ? look::kPanelRadius : look::kRadius) * scale, std::min(bw, bh) * 0.3f);
    dl->AddRectFilled(tl, br, Col(c, alpha), r);
    // A faint rim lifts large opaque panels off what is behind them.
    if (big && c.a > 0.8f) dl->AddRect(tl, br, Col(Mix(c, Color{1, 1, 1, 0.5f}, 0.12f), alpha), r, 0, scale);
}

void DrawCaret(ImDrawList* dl, ImVec2 at, float px, float alpha) {
    if (std::fmod(ImGui::GetTime(), 1.0) > 0.6) return;
    dl->AddLine(ImVec2(at.x + 2, at.y - px * 0.55f), ImVec2(at.x + 2, at.y + px * 0.55f),
                IM_COL32(255, 255, 255, static_cast<int>(230 * alpha)), std::max(1.0f, px / 14));
}

}  // namespace

void UiDrawerInit() {
    ImGuiIO& io = ImGui::GetIO();
    static_assert(sizeof(ImWchar) == sizeof(*UiGlyphRanges()));
    // ImGui keeps this pointer and reads it when the atlas is built, so the table must still exist
    // then.
    const ImWchar* ranges = reinterpret_cast<const ImWchar*>(UiGlyphRanges());
    auto load = [&](Face& face, std::initializer_list<const char*> paths) {
        for (const char* p : paths) {
            // The first path that exists is used for every size and the rest are not tried; with
            // none, the face stays empty.
            if (!std::filesystem::exists(p)) continue;
            for (size_t k = 0; k < std::size(kAtlasPx); ++k) {
                ImFontConfig cfg;
                cfg.OversampleH = 2;
                cfg.OversampleV = 1;
                face.at[k] = io.Fonts->AddFontFromFileTTF(p, kAtlasPx[k], &cfg, ranges);
            }
            return;
        }
    };
    load(g_regular, {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf"});
    if (!g_regular.at[0]) {
        // The built-in font has no ğ, ı, İ or ş: Turkish labels would lose letters.
        std::fprintf(stderr, "zelto: DejaVu Sans not found; labels use the built-in font (ASCII and Latin-1 only)\n");
        // Only slot 0 is filled and the bold face is left empty, so FontFor gives this font for
        // any size and DrawLabel thickens bold text by drawing it again slightly to the right.
        g_regular.at[0] = io.Fonts->AddFontDefault();
        return;
    }
    load(g_bold, {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf"});
    io.FontDefault = g_regular.at[0];
}

void UiDraw(int width, int height) {
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    const float W = static_cast<float>(width), H = static_cast<float>(height);
    GameObject* pressed = UI::PressedObject(0);
    // Hover follows the free mouse; while it looks around (locked) nothing is hovered.
    GameObject* hovered = nullptr;
    if (!Input::cursorLocked()) {
        ImVec2 m = ImGui::GetIO().MousePos;
        // ImGui reports a hugely negative position when there is no mouse. y is flipped because
        // Raycast, like the rectangles, counts from the bottom.
        if (m.x > -1e5f && m.y > -1e5f) hovered = UI::Raycast({m.x, H - 1 - m.y}).target;
    }
    // widget is passed apart from the item: a knob gives its slider's object, so it lights up when
    // the slider is hovered or pressed. A disabled widget reports nothing else.
    auto stateOf = [&](const UI::DrawItem& it, GameObject* widget, Selectable* sel) {
        State st;
        st.disabled = (sel && !sel->interactable()) || !it.interactable;
        if (st.disabled) return st;
        st.hover = hovered && hovered == widget;
        st.pressed = pressed && pressed == widget;
        if (auto* f = dynamic_cast<InputField*>(sel)) st.focused = f->isFocused();
        return st;
    };
    for (const UI::DrawItem& it : UI::DrawList()) {
        if (it.worldSpace) continue;
        // y turns over: with H = 720, a rectangle from 10 to 60 is drawn from 660 to 710.
        ImVec2 tl(it.rect.x, H - it.rect.yMax()), br(it.rect.xMax(), H - it.rect.y);
        // Pairs with the PopClipRect at the end of the loop body; a continue added in between
        // would leave the clip on for later items.
        if (it.clipped) dl->PushClipRect(ImVec2(it.clip.x, H - it.clip.yMax()), ImVec2(it.clip.xMax(), H - it.clip.y), true);
        float scale = it.canvas ? it.canvas->ScaleFactor() : 1.0f;
        if (auto* im = dynamic_cast<Image*>(it.widget)) {
            GameObject* go = it.object;
            Selectable* sel = go ? go->GetComponent<Selectable>() : nullptr;
            Slider* owner = nullptr;
            // Only images without a Selectable of their own are checked, because a slider's own
            // image is its track.
            SliderPart part = go && !sel ? PartOfSlider(go, owner) : SliderPart::None;
            // Tested before the sprite, so a filled image is drawn in its plain colour even when
            // it names one.
            if (im->type() == Image::Type::Filled) {
                DrawFilled(dl, *im, tl, br, Col(im->color(), it.alpha));
            } else if (!im->sprite().empty()) {
                DrawSprite(dl, *im, tl, br, it.alpha);
                if (sel) {
                    State st = stateOf(it, go, sel);
                    if (st.pressed) dl->AddRectFilled(tl, br, IM_COL32(0, 0, 0, 70), look::kRadius * scale);
                    else if (st.hover)
                        dl->AddRect(tl, br, Col(look::kFocus, it.alpha), look::kRadius * scale, 0, 2 * scale);
                }
            } else if (auto* sl = dynamic_cast<Slider*>(sel)) {
                (void)sl;
                // Slider is also a Selectable, so it is tested before the general case, which
                // would otherwise draw it as a button.
                DrawSliderBar(dl, tl, br, StateColor(im->color(), stateOf(it, go, sel)), scale, it.alpha, true);
            } else if (part == SliderPart::Fill) {
                DrawSliderBar(dl, tl, br, im->color(), scale, it.alpha, false);
            } else if (part == SliderPart::Handle) {
                DrawKnob(dl, tl, br, im->color(), stateOf(it, &owner->gameObject(), owner), scale, it.alpha);
            } else if (sel) {
                DrawButtonFace(dl, tl, br, im->color(), stateOf(it, go, sel), scale, it.alpha,
                               dynamic_cast<InputField*>(sel) != nullptr);
            } else {
                DrawPanel(dl, tl, br, im->color(), scale, it.alpha, W, H);
            }
        } else if (auto* tx = dynamic_cast<Text*>(it.widget)) {
            ImVec2 end = DrawLabel(dl, *tx, tl, br, scale, it.alpha);
            // The caret belongs to the field's own text label, not to another label under it such
            // as a placeholder, hence the check against textComponent.
            Transform* up = tx->transform().parent();
            if (auto* f = up ? up->gameObject().GetComponent<InputField>() : nullptr;
                f && f->isFocused() && f->textComponent() == tx)
                DrawCaret(dl, end, tx->fontSize() * scale, it.alpha);
        } else if (auto* sel = dynamic_cast<Selectable*>(it.widget)) {
            // Selectables with an image of their own are shaded with it; the rest get an overlay.
            if (it.object && it.object->GetComponent<Image>()) {
            } else if (pressed && pressed == it.object) {
                dl->AddRectFilled(tl, br, IM_COL32(0, 0, 0, 60), look::kRadius * scale);
            } else if (!sel->interactable() || !it.interactable) {
                dl->AddRectFilled(tl, br, IM_COL32(60, 60, 60, 70), look::kRadius * scale);
            } else if (hovered && hovered == it.object) {
                dl->AddRect(tl, br, Col(look::kFocus, it.alpha), look::kRadius * scale, 0, 1.6f * scale);
            }
        }
        if (it.clipped) dl->PopClipRect();
    }
}

}  // namespace engine
