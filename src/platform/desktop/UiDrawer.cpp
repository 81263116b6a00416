#include "platform/desktop/UiDrawer.h"

#include <imgui.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"

namespace engine {
namespace {

ImFont* g_regular = nullptr;
constexpr float kFontPx = 32.0f;  // atlas size; labels scale from it

ImU32 Col(const Color& c, float alpha) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a * alpha));
}

struct Piece {
    std::string text;
    TextStyle style;
    float width = 0;
    bool newline = false;
};

float Width(const std::string& s, float px) {
    ImFont* f = g_regular ? g_regular : ImGui::GetFont();
    return f->CalcTextSizeA(px, 1e9f, 0, s.c_str()).x;
}

void DrawLabel(ImDrawList* dl, const Text& t, const ImVec2& tl, const ImVec2& br, float scale, float alpha) {
    ImFont* font = g_regular ? g_regular : ImGui::GetFont();
    // Words (with their trailing spaces) in style order; newlines break lines.
    std::vector<Piece> words;
    for (const TextRun& run : t.Runs()) {
        std::string cur;
        auto flush = [&] {
            if (!cur.empty()) words.push_back({cur, run.style, Width(cur, run.style.size * scale)});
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
            if (lines.back().height == 0) lines.back().height = px;
            lines.emplace_back();
            continue;
        }
        if (lines.back().width + w.width > maxW + 0.5f && !lines.back().parts.empty()) lines.emplace_back();
        lines.back().parts.push_back(w);
        lines.back().width += w.width;
        lines.back().height = std::max(lines.back().height, px * 1.15f);
    }
    float total = 0;
    for (auto& l : lines) total += l.height > 0 ? l.height : t.fontSize() * scale;
    int a = static_cast<int>(t.alignment());
    int col = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    float y = row == 0 ? tl.y : row == 1 ? (tl.y + br.y - total) / 2 : br.y - total;
    for (auto& l : lines) {
        float x = col == 0 ? tl.x : col == 1 ? (tl.x + br.x - l.width) / 2 : br.x - l.width;
        for (auto& p : l.parts) {
            float px = p.style.size * scale;
            ImU32 c = Col(p.style.color, alpha);
            // A soft shadow keeps labels readable over bright skies and floors.
            float sh = std::max(1.0f, px / 22);
            ImU32 shade = IM_COL32(0, 0, 0, static_cast<int>(110 * alpha * p.style.color.a));
            dl->AddText(font, px, ImVec2(x + sh, y + sh + (l.height - px * 1.15f)), shade, p.text.c_str());
            dl->AddText(font, px, ImVec2(x, y + (l.height - px * 1.15f)), c, p.text.c_str());
            if (p.style.bold) dl->AddText(font, px, ImVec2(x + std::max(1.0f, px / 24), y + (l.height - px * 1.15f)), c, p.text.c_str());
            x += p.width;
        }
        y += l.height > 0 ? l.height : t.fontSize() * scale;
    }
}

void DrawFilled(ImDrawList* dl, const Image& im, ImVec2 tl, ImVec2 br, ImU32 c) {
    float f = im.fillAmount();
    if (f <= 0) return;
    switch (im.fillMethod()) {
        case Image::FillMethod::Horizontal:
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
            float span = 2 * Mathf::PI * f * (im.fillMethod() == Image::FillMethod::Radial180 ? 0.5f
                                              : im.fillMethod() == Image::FillMethod::Radial90 ? 0.25f : 1.0f);
            float start = -Mathf::PI / 2, dir = im.fillClockwise() ? 1.0f : -1.0f;
            const int pieces = std::max(1, static_cast<int>(std::ceil(span / (Mathf::PI / 2))));
            for (int i = 0; i < pieces; ++i) {
                float a0 = start + dir * span * i / pieces, a1 = start + dir * span * (i + 1) / pieces;
                dl->PathLineTo(ctr);
                dl->PathArcTo(ctr, r, std::min(a0, a1), std::max(a0, a1), 12);
                dl->PathFillConvex(c);
            }
        }
    }
}

// Pictures are named, not shipped: a name gets a stable colour of its own and, for item pictures,
// a simple glyph of what it shows, so lists of items read as different things.
Color SpriteColor(const std::string& name) {
    uint32_t h = 2166136261u;
    for (unsigned char ch : name) h = (h ^ ch) * 16777619u;
    float hue = (h % 360) / 60.0f, sat = 0.45f + (h >> 9) % 30 / 100.0f, val = 0.78f;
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
    if (u < 8) return;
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

}  // namespace

void UiDrawerInit() {
    ImGuiIO& io = ImGui::GetIO();
    for (const char* p : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf"}) {
        if (std::filesystem::exists(p)) {
            // Latin-1 and Latin Extended-A hold the Turkish letters (ç ö ü; ğ ı İ ş), then Cyrillic
            // and punctuation.
            static const ImWchar ranges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x0400, 0x04FF, 0x2000, 0x206F, 0};
            g_regular = io.Fonts->AddFontFromFileTTF(p, kFontPx, nullptr, ranges);
            break;
        }
    }
    if (!g_regular) {
        // The built-in font has no ğ, ı, İ or ş: Turkish labels would lose letters.
        std::fprintf(stderr, "zelto: DejaVu Sans not found; labels use the built-in font (ASCII and Latin-1 only)\n");
        g_regular = io.Fonts->AddFontDefault();
    }
}

void UiDraw(int width, int height) {
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    const float H = static_cast<float>(height);
    (void)width;
    GameObject* pressed = UI::PressedObject(0);
    for (const UI::DrawItem& it : UI::DrawList()) {
        if (it.worldSpace) continue;
        ImVec2 tl(it.rect.x, H - it.rect.yMax()), br(it.rect.xMax(), H - it.rect.y);
        if (it.clipped) dl->PushClipRect(ImVec2(it.clip.x, H - it.clip.yMax()), ImVec2(it.clip.xMax(), H - it.clip.y), true);
        float scale = it.canvas ? it.canvas->ScaleFactor() : 1.0f;
        if (auto* im = dynamic_cast<Image*>(it.widget)) {
            ImU32 c = Col(im->color(), it.alpha);
            if (im->type() == Image::Type::Filled) DrawFilled(dl, *im, tl, br, c);
            else if (!im->sprite().empty()) DrawSprite(dl, *im, tl, br, it.alpha);
            else dl->AddRectFilled(tl, br, c, std::min(8.0f, (br.y - tl.y) * 0.15f));
        } else if (auto* tx = dynamic_cast<Text*>(it.widget)) {
            DrawLabel(dl, *tx, tl, br, scale, it.alpha);
        } else if (auto* sel = dynamic_cast<Selectable*>(it.widget)) {
            if (pressed && pressed == it.object) dl->AddRectFilled(tl, br, IM_COL32(0, 0, 0, 60));
            else if (!sel->interactable() || !it.interactable) dl->AddRectFilled(tl, br, IM_COL32(60, 60, 60, 70));
        }
        if (it.clipped) dl->PopClipRect();
    }
}

}  // namespace engine
