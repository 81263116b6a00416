#include "platform/desktop/DesktopHooks.h"

#include <imgui.h>

#include <cmath>
#include <cstdio>

#include "platform/core/Log.h"
#include "platform/prefs/SaveNotice.h"
#include "platform/services/Ads.h"
#include "platform/services/Services.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/GlRenderer.h"
#include "platform/desktop/SdlAudioBackend.h"
#include "platform/desktop/SdlInputSource.h"
#include "platform/desktop/UiDrawer.h"
#include "platform/media/ScreenCapture.h"
#include "platform/core/GameObject.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UI.h"

namespace engine {
namespace {

Picture ToRgb(const std::vector<uint8_t>& rgba, int w, int h) {
    Picture img;
    img.width = w;
    img.height = h;
    img.rgb.resize(static_cast<size_t>(w) * h * 3);
    for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i)
        for (int c = 0; c < 3; ++c) img.rgb[i * 3 + c] = rgba[i * 4 + c];
    return img;
}

class GlGrabber : public FrameGrabber {
public:
    explicit GlGrabber(DesktopWindow& w) : w_(w) {}
    bool Grab(Picture& out, std::string& error) override {
        int w = 0, h = 0;
        auto px = w_.Capture(w, h);
        if (px.empty()) {
            error = "no frame drawn yet";
            return false;
        }
        out = ToRgb(px, w, h);
        return true;
    }

private:
    DesktopWindow& w_;
};

// The house advertisement of the desktop ads, over everything while it runs.
void DrawAdOverlays(int w, int h) {
    for (AdNetwork n : {AdNetwork::Mediation, AdNetwork::Second}) {
        auto* ads = dynamic_cast<DesktopAds*>(&Services::Ads(n));
        if (!ads || !ads->overlay().visible) continue;
        const auto& o = ads->overlay();
        ImDrawList* dl = ImGui::GetForegroundDrawList();
        dl->AddRectFilled(ImVec2(0, 0), ImVec2(static_cast<float>(w), static_cast<float>(h)), IM_COL32(15, 18, 30, 235));
        char line[128];
        std::snprintf(line, sizeof line, "%s  %d", o.kind == AdKind::Rewarded ? "Rewarded video" : "Advertisement",
                      static_cast<int>(std::ceil(o.secondsLeft)));
        ImFont* f = ImGui::GetFont();
        float px = h / 14.0f;
        ImVec2 sz = f->CalcTextSizeA(px, 1e9f, 0, line);
        dl->AddText(f, px, ImVec2((w - sz.x) / 2, (h - sz.y) / 2), IM_COL32(255, 255, 255, 255), line);
        const char* sub = "Zelto - play the next map";
        ImVec2 s2 = f->CalcTextSizeA(px / 2, 1e9f, 0, sub);
        dl->AddText(f, px / 2, ImVec2((w - s2.x) / 2, (h + sz.y) / 2 + px / 2), IM_COL32(200, 210, 255, 255), sub);
    }
}

// Progress that is not being saved, in a red strip along the top, over everything.
void DrawSaveNotice(int w, int h) {
    std::string text = SaveNotice::Text();
    if (text.empty()) return;
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    ImFont* f = ImGui::GetFont();
    float px = 18.0f * std::max(1.0f, h / 720.0f);  // the interface's scale at this window size
    ImVec2 sz = f->CalcTextSizeA(px, 1e9f, w - 16.0f, text.c_str());
    dl->AddRectFilled(ImVec2(0, 0), ImVec2(static_cast<float>(w), sz.y + px * 0.7f), IM_COL32(150, 20, 20, 230));
    dl->AddText(f, px, ImVec2(8, px / 3), IM_COL32(255, 255, 255, 255), text.c_str(), nullptr, w - 16.0f);
}

}  // namespace

void InstallDesktopHooks(DesktopWindow& window, std::function<bool()> canLook,
                         std::function<Vector2()> lookPixelsPerCount) {
    UiDrawerInit();
    DesktopWindow::SetOverlay([](int w, int h) {
        UiDraw(w, h);
        DrawAdOverlays(w, h);
        DrawSaveNotice(w, h);
    });
    std::string err;
    if (auto audio = CreateSdlAudioBackend(err)) Audio::UseBackend(std::move(audio));
    else Log::Warning("no sound: " + err);
    ScreenCapture::UseGrabber(std::make_unique<GlGrabber>(window));
    window.onPointer = [](float x, float y, bool) { return UI::IsPointerOverWidget({x, y}); };
    window.input().canLook = std::move(canLook);
    window.input().lookPixelsPerCount = std::move(lookPixelsPerCount);
    window.onWheel = [](float x, float y, float notches) {
        for (GameObject* go : UI::RaycastAll({x, y}))
            for (Transform* t = &go->transform(); t; t = t->parent())
                if (auto* sr = t->gameObject().GetComponent<ScrollRect>()) {
                    sr->Scroll(notches);
                    return;
                }
    };
}

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int w, int h, std::string& error) {
    if (rgba.size() != static_cast<size_t>(w) * h * 4 || w <= 0 || h <= 0) {
        error = "no picture";
        return false;
    }
    auto bytes = ScreenCapture::EncodeToPNG(ToRgb(rgba, w, h));
    if (bytes.empty()) {
        error = "PNG encoding failed";
        return false;
    }
    return ScreenCapture::WriteFileAtomically(path, bytes, error);
}

}  // namespace engine
