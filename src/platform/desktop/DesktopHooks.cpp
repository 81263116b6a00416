#include "platform/desktop/DesktopHooks.h"

#include "platform/core/Log.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/GlRenderer.h"
#include "platform/desktop/SdlAudioBackend.h"
#include "platform/desktop/UiDrawer.h"
#include "platform/media/ScreenCapture.h"
#include "platform/ui/UI.h"

namespace engine {
namespace {

Image ToRgb(const std::vector<uint8_t>& rgba, int w, int h) {
    Image img;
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
    bool Grab(Image& out, std::string& error) override {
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

}  // namespace

void InstallDesktopHooks(DesktopWindow& window, std::function<bool()> canLook) {
    UiDrawerInit();
    DesktopWindow::SetOverlay([](int w, int h) { UiDraw(w, h); });
    std::string err;
    if (auto audio = CreateSdlAudioBackend(err)) Audio::UseBackend(std::move(audio));
    else Log::Warning("no sound: " + err);
    ScreenCapture::UseGrabber(std::make_unique<GlGrabber>(window));
    window.onPointer = [](float x, float y, bool) { return UI::IsPointerOverWidget({x, y}); };
    window.canLook = std::move(canLook);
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
