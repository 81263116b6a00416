/*
 * Captures the screen to a PNG and passes the file to the share service. ButtonShare and
 * On_ButtonShareShowcase both start the Capture routine, and isProcessing keeps a second capture
 * from starting while one runs. The in-game panel has its own path: On_ButtonOyuniciPaylas brings
 * up the uploading state after a delay, and OyuniciUploadTamamlandi ends it through Done. Awake
 * registers the button handlers by name, and unset handles are skipped, so the canvas works with
 * only some of its widgets wired.
 */
#include "frontend/ShareImageCanvas.h"

#include <ctime>
#include <filesystem>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/headless/Runner.h"
#include "platform/media/ScreenCapture.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UI.h"
#include "shared/GameEnums.h"
#include "shared/GameState.h"

namespace zelto {
namespace fs = std::filesystem;
using engine::GameObject;

namespace {
void Show(const engine::Handle<GameObject>& h, bool on) {
    if (auto* go = h.get()) go->SetActive(on);
}
bool Showcase() { return GameState::OyunMode == OyunMode::Showcase; }
}  // namespace

// Formats the time into a file name such as "2024-01-02-100000.png", 21 characters, which fits the
// buffer with its terminator. It only builds the path; Capture creates the folder.
std::string ShareImageCanvas::FileFor(const std::string& dataFolder, std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    char name[32];
    std::strftime(name, sizeof name, "%Y-%m-%d-%H%M%S.png", &tm);
    fs::path base = dataFolder.empty() ? fs::temp_directory_path() / "zelto" : fs::path(dataFolder);
    return (base / "screenshots" / name).string();
}

void ShareImageCanvas::Awake() {
    i = this;
    engine::UI::RegisterHandler(
        "ButtonShare", [this] { ButtonShare(); }, this);
    engine::UI::RegisterHandler(
        "On_ButtonShareShowcase", [this] { On_ButtonShareShowcase(); }, this);
    engine::UI::RegisterHandler(
        "On_ButtonOyuniciPaylas", [this] { On_ButtonOyuniciPaylas(); }, this);
}

void ShareImageCanvas::Start() {
    if (!Showcase()) Show(btnShareShowcase, false);
    Show(OyuniciPaylas, false);
    Show(pnlOyuniciPaylasUploading, false);
    Show(pnlOyuniciPaylasDone, false);
    if (!Showcase())
        if (auto* panel = OyuniciPaylas.get()) {
            auto& t = panel->transform();
            engine::Vector3 p = t.localPosition();
            // Outside Showcase a panel on the negative side is mirrored to the positive one: x =
            // -300 becomes 300. A positive x is left alone, so running this again changes nothing.
            if (p.x < 0) t.localPosition({-p.x, p.y, p.z});
        }
}

void ShareImageCanvas::ButtonShare() {
    // Switched off even if a capture is already running; the end of Capture switches it on again.
    if (auto* b = buttonShare.get()) b->enabled(false);
    if (!isProcessing) StartRoutine(Capture());
}

void ShareImageCanvas::On_ButtonShareShowcase() {
    if (isProcessing) return;
    GameState::btnShareShowcase = btnShareShowcase;
    // Not in the picture.
    Show(btnShareShowcase, false);
    Show(btnOyunIciPaylasFacebook, false);
    StartRoutine(Capture());
}

void ShareImageCanvas::On_ButtonOyuniciPaylas() {
    Show(btnOyunIciPaylasFacebook, false);
    Show(pnlOyuniciPaylasUploading, false);
    // Hidden first and shown only after kUploadingDelay, so the uploading state does not appear at
    // the moment of the press.
    Invoke([this] { Show(pnlOyuniciPaylasUploading, true); }, kUploadingDelay, "Uploading");
}

void ShareImageCanvas::OyuniciUploadTamamlandi(GameObject*, const engine::Json&) {
    engine::Log::Info("OyuniciUploadTamamlandi");
    StartRoutine(Done());
}

// The steps after the capture run whether or not a picture was written, so a failed one does not
// leave isProcessing set or the buttons away. lastFile changes only on success.
engine::Routine ShareImageCanvas::Capture() {
    isProcessing = true;
    // The frame without the buttons is drawn by then.
    co_await engine::EndOfFrame();
    std::string path = FileFor(DataFolder, std::time(nullptr));
    std::error_code ec;
    // The error_code overload keeps a folder that cannot be created from throwing inside the
    // routine.
    fs::create_directories(fs::path(path).parent_path(), ec);
    if (engine::ScreenCapture::CaptureScreenshotAsPNG(path)) {
        lastFile = path;
        engine::Log::Info("screenshot saved to " + path);
        engine::ShareRequest r;
        r.filePath = path;
        if (auto* m = mensaje.get()) r.text = m->text();
        r.subject = Subject;
        r.mimeType = "image/jpeg";
        engine::Services::Share().Share(r);
    }
    isProcessing = false;
    if (auto* b = buttonShare.get()) b->enabled(true);
    // Undoes the hiding in On_ButtonShareShowcase. In other modes Start has hidden the Showcase
    // button, and it must not come back here.
    if (Showcase()) {
        Show(btnShareShowcase, true);
        Show(btnOyunIciPaylasFacebook, true);
    }
}

// The done panel stays for kDoneShown and the share button returns kButtonBack later, so 3 + 15 =
// 18 seconds after the upload ended.
engine::Routine ShareImageCanvas::Done() {
    engine::Log::Info("OyuniciPaylasTamamlandi");
    Show(pnlOyuniciPaylasUploading, false);
    Show(pnlOyuniciPaylasDone, true);
    co_await engine::Seconds(kDoneShown);
    Show(pnlOyuniciPaylasDone, false);
    co_await engine::Seconds(kButtonBack);
    Show(btnOyunIciPaylasFacebook, true);
}

ShareImageCanvas* BuildShareImageCanvas() {
    GameObject* canvasGo = engine::UI::CreateCanvas("ShareImageCanvas", 25);
    auto* canvas = canvasGo->GetComponent<engine::Canvas>();
    canvas->scaleMode(engine::Canvas::ScaleMode::ScaleWithScreenSize);
    canvas->referenceResolution({1280, 720});
    canvas->matchWidthOrHeight(0.5f);
    engine::RectOf(*canvasGo).Stretch();
    auto* share = canvasGo->AddComponent<ShareImageCanvas>();
    GameObject* btn =
        engine::UI::CreateAnchored("BtnShareShowcase", &canvasGo->transform(), {1, 1}, {-110, -50}, {180, 56});
    // buttonShare is the button's background image, while btnShareShowcase below is the whole
    // object. The click is bound by name to the handler that Awake registers.
    share->buttonShare = engine::UI::AddImage(btn, {0.15f, 0.55f, 0.95f, 1});
    btn->AddComponent<engine::Button>()->onClick.AddBinding("On_ButtonShareShowcase");
    engine::UI::CreateLabel("txtShareShowcase", &btn->transform(), {0.5f, 0.5f}, {0, 0}, {180, 56}, "SHARE", 24);
    share->btnShareShowcase = btn;
    // The in-game share panel and its upload have no counterpart in this game: left empty.
    return share;
}

void RegisterShareTrace() {
    // The canvas is looked up at each sample, so the fields follow whichever one is current;
    // without a canvas they read null. share.lastFile is also null until a picture has been
    // written.
    engine::Runner::AddTraceField("share.processing", []() -> std::optional<engine::Json> {
        auto* s = ShareImageCanvas::i.get();
        return s ? engine::Json(s->isProcessing) : engine::Json(nullptr);
    });
    engine::Runner::AddTraceField("share.lastFile", []() -> std::optional<engine::Json> {
        auto* s = ShareImageCanvas::i.get();
        return s && !s->lastFile.empty() ? engine::Json(s->lastFile) : engine::Json(nullptr);
    });
}

}  // namespace zelto
