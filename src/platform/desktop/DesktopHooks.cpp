/*
 * Plugs the desktop services into a window and draws what lies over the game. Each frame the
 * window calls the installed overlay, which draws the interface, then the house advertisement,
 * then the save warning. Clicks take a similar route: a visible advertisement is asked first, then
 * the widgets, and the answer tells the window whether the click was used. Pictures for
 * screenshots and PNG files go through one RGBA to RGB conversion.
 */
#include "platform/desktop/DesktopHooks.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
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

// Drops alpha: pixel 2 is read from bytes 8 to 10 and written to bytes 6 to 8. The input must hold
// w * h * 4 bytes, as nothing is checked here.
Picture ToRgb(const std::vector<uint8_t>& rgba, int w, int h) {
    Picture img;
    img.width = w;
    img.height = h;
    img.rgb.resize(static_cast<size_t>(w) * h * 3);
    for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i)
        for (int c = 0; c < 3; ++c) img.rgb[i * 3 + c] = rgba[i * 4 + c];
    return img;
}

// Hands window captures to ScreenCapture. It keeps a reference, so the window must outlive any use
// of the grabber.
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

// The close button of the house advertisement, top right, in top-down window pixels.
struct CloseBox {
    float x0, y0, x1, y1;
};
// Drawing and hit testing both use this box, so the visible button and the clickable area stay the
// same. At 1280 x 720 the size is 60 and the margin 20, giving x from 1104 to 1260 and y from 20
// to 80. Below a height of 432 the size stays at 36.
CloseBox AdCloseBox(int w, int h) {
    float size = std::max(36.0f, h / 12.0f);
    float margin = size / 3;
    return {w - margin - size * 2.6f, margin, w - margin, margin + size};
}

// Returns the first network's advertisement that is showing, or null. The cast skips any ads
// service that is not the desktop one, as only that has an overlay to draw.
DesktopAds* VisibleAd() {
    for (AdNetwork n : {AdNetwork::Mediation, AdNetwork::Second}) {
        auto* ads = dynamic_cast<DesktopAds*>(&Services::Ads(n));
        if (ads && ads->overlay().visible) return ads;
    }
    return nullptr;
}

// The house advertisement of the desktop ads, over everything while it runs: its kind and the
// seconds left in the middle, a close button at the top right.
void DrawAdOverlays(int w, int h) {
    DesktopAds* ads = VisibleAd();
    if (!ads) return;
    const auto& o = ads->overlay();
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    dl->AddRectFilled(ImVec2(0, 0), ImVec2(static_cast<float>(w), static_cast<float>(h)), IM_COL32(15, 18, 30, 235));
    char line[128];
    std::snprintf(line, sizeof line, "%s  %d", o.kind == AdKind::Rewarded ? "Rewarded video" : "Advertisement",
                  static_cast<int>(std::ceil(o.secondsLeft)));
    ImFont* f = ImGui::GetFont();
    float px = h / 14.0f;
    // The huge width limit means the text is measured as a single line.
    ImVec2 sz = f->CalcTextSizeA(px, 1e9f, 0, line);
    dl->AddText(f, px, ImVec2((w - sz.x) / 2, (h - sz.y) / 2), IM_COL32(255, 255, 255, 255), line);
    const char* sub = "Zelto - play the next map";
    ImVec2 s2 = f->CalcTextSizeA(px / 2, 1e9f, 0, sub);
    dl->AddText(f, px / 2, ImVec2((w - s2.x) / 2, (h + sz.y) / 2 + px / 2), IM_COL32(200, 210, 255, 255), sub);

    CloseBox b = AdCloseBox(w, h);
    ImVec2 m = ImGui::GetIO().MousePos;
    bool hover = m.x >= b.x0 && m.x <= b.x1 && m.y >= b.y0 && m.y <= b.y1;
    // Half the height as corner radius gives the button round ends; the cross is centred in the
    // left one and the word starts just after it.
    float r = (b.y1 - b.y0) / 2;
    dl->AddRectFilled(ImVec2(b.x0, b.y0), ImVec2(b.x1, b.y1),
                      hover ? IM_COL32(90, 100, 140, 255) : IM_COL32(55, 62, 90, 255), r);
    dl->AddRect(ImVec2(b.x0, b.y0), ImVec2(b.x1, b.y1), IM_COL32(220, 225, 255, 255), r, 0, 2.0f);
    // A drawn cross (no glyph needed) and the word.
    float cx = b.x0 + r, cy = b.y0 + r, k = r * 0.42f;
    ImU32 white = IM_COL32(255, 255, 255, 255);
    dl->AddLine(ImVec2(cx - k, cy - k), ImVec2(cx + k, cy + k), white, 3.0f);
    dl->AddLine(ImVec2(cx - k, cy + k), ImVec2(cx + k, cy - k), white, 3.0f);
    float tpx = r * 0.95f;
    ImVec2 ts = f->CalcTextSizeA(tpx, 1e9f, 0, "Close");
    dl->AddText(f, tpx, ImVec2(b.x0 + 2 * r, cy - ts.y / 2), white, "Close");
}

// While the house advertisement is up it takes every click; one on its close button ends it.
bool AdOverlayPointer(float x, float yUp, bool down, int h) {
    DesktopAds* ads = VisibleAd();
    if (!ads) return false;
    int w = Screen::width();
    CloseBox b = AdCloseBox(w, h);
    // Pointer events count y from the bottom while the box counts from the top: at height 720, a y
    // of 699 becomes 20, the button's upper edge.
    float y = static_cast<float>(h - 1) - yUp;
    if (down && x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1) {
        Log::Info("ads: house advertisement closed by the player");
        ads->Close();
    }
    // Releases and clicks beside the button are taken too, so nothing beneath the advertisement
    // reacts.
    return true;
}

// Progress that is not being saved, in a red strip along the top, over everything.
void DrawSaveNotice(int w, int h) {
    std::string text = SaveNotice::Text();
    if (text.empty()) return;
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    ImFont* f = ImGui::GetFont();
    float px = 18.0f * std::max(1.0f, h / 720.0f);  // the interface's scale at this window size
    // Measured with the same wrap width as the drawing below, so the strip grows to hold every
    // line. The width leaves 8 pixels free on each side.
    ImVec2 sz = f->CalcTextSizeA(px, 1e9f, w - 16.0f, text.c_str());
    dl->AddRectFilled(ImVec2(0, 0), ImVec2(static_cast<float>(w), sz.y + px * 0.7f), IM_COL32(150, 20, 20, 230));
    dl->AddText(f, px, ImVec2(8, px / 3), IM_COL32(255, 255, 255, 255), text.c_str(), nullptr, w - 16.0f);
}

}  // namespace

// Call this after the window has opened, because the input source it configures is created there.
// The overlay and the grabber hold on to the window by reference, so it must still exist whenever
// they run.
void InstallDesktopHooks(DesktopWindow& window, std::function<bool()> canLook,
                         std::function<Vector2()> lookPixelsPerCount) {
    UiDrawerInit();
    DesktopWindow::SetOverlay([&window](int w, int h) {
        // The house advertisement needs a free pointer for its close button.
        if (VisibleAd() && window.input().pointerLocked()) window.input().pointerLocked(false);
        UiDraw(w, h);
        DrawAdOverlays(w, h);
        // Drawn last into the same foreground list as the advertisement, so the warning stays
        // readable above it.
        DrawSaveNotice(w, h);
    });
    std::string err;
    // Sound is optional: a failure is logged and the game goes on.
    if (auto audio = CreateSdlAudioBackend(err)) Audio::UseBackend(std::move(audio));
    else Log::Warning("no sound: " + err);
    ScreenCapture::UseGrabber(std::make_unique<GlGrabber>(window));
    window.onPointer = [](float x, float y, bool down) {
        // Asked before the widgets, since the advertisement covers them. Returning true also keeps
        // the window from capturing the pointer for looking around.
        if (AdOverlayPointer(x, y, down, Screen::height())) return true;
        return UI::IsPointerOverWidget({x, y});
    };
    window.input().canLook = std::move(canLook);
    window.input().lookPixelsPerCount = std::move(lookPixelsPerCount);
    window.onWheel = [](float x, float y, float notches) {
        // Climbs from each hit object through its parents and stops at the first ScrollRect found.
        // In nested lists only the inner one moves, and the wheel works over any child of a list.
        for (GameObject* go : UI::RaycastAll({x, y}))
            for (Transform* t = &go->transform(); t; t = t->parent())
                if (auto* sr = t->gameObject().GetComponent<ScrollRect>()) {
                    sr->Scroll(notches);
                    return;
                }
    };
}

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int w, int h, std::string& error) {
    // The conversion indexes the buffer without checks, so a wrong size has to be refused here: a
    // 2 x 2 picture needs exactly 16 bytes.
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
