#include "platform/desktop/UiDrawer.h"

#include <imgui.h>

#include <cmath>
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

}  // namespace

void UiDrawerInit() {
    ImGuiIO& io = ImGui::GetIO();
    for (const char* p : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf"}) {
        if (std::filesystem::exists(p)) {
            static const ImWchar ranges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x0400, 0x04FF, 0x2000, 0x206F, 0};
            g_regular = io.Fonts->AddFontFromFileTTF(p, kFontPx, nullptr, ranges);
            break;
        }
    }
    if (!g_regular) g_regular = io.Fonts->AddFontDefault();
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
