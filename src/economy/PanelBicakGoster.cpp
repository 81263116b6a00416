/*
 * Runs an item showcase panel: its texts, which of its parts are visible, and the sharing of a
 * screenshot. Hazirla hides the optional parts and connects the share button, so SetPrice and
 * ShowInspectExtras have to come after it to bring them back. A click passes through
 * OnShareClicked into ShareRoutine, which hides the buttons, waits for the frame to end, then
 * captures, encodes and writes the picture and hands it to the share service. The sharing flag
 * covers that whole run; each failure branch logs and still reaches the lines that restore the
 * buttons and clear the flag.
 */
#include "economy/PanelBicakGoster.h"

#include <filesystem>
#include <system_error>

#include "economy/IdentityLinks.h"
#include "persistence/Prefs.h"
#include "platform/core/Log.h"
#include "platform/media/ScreenCapture.h"
#include "platform/services/Services.h"

namespace zelto {

namespace fs = std::filesystem;

std::string ThousandsText(long long value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    std::string out;
    for (size_t k = 0; k < digits.size(); ++k) {
        // A comma goes in when the digits still to be written are a multiple of 3: for 12500, k =
        // 2 leaves 3, which gives "12,500". The k > 0 test keeps 100 from turning into ",100".
        if (k > 0 && (digits.size() - k) % 3 == 0) out += ',';
        out += digits[k];
    }
    return value < 0 ? "-" + out : out;
}

void PanelBicakGoster::Awake() { i = this; }

void PanelBicakGoster::OnDestroy() {
    // Another panel may have put itself into i since; its handle must survive the end of this one.
    if (i.get() == this) i.reset();
}

void PanelBicakGoster::OnEnable() { RefleshPlayerInfo(); }

void PanelBicakGoster::Hazirla() {
    if (auto* b = btnShare.get()) b->gameObject().SetActive(false);
    if (auto* t = txtPrice.get()) t->gameObject().SetActive(false);
    if (auto* h = header.get()) h->SetActive(false);
    // The listener keeps a handle instead of this, so a click that comes after the panel is gone
    // resolves to null and does nothing.
    engine::Handle<PanelBicakGoster> self(this);
    if (auto* b = btnShare.get())
        b->AddListener(
            [self] {
                if (auto* p = self.get()) p->OnShareClicked();
            },
            "InspectShare");
}

void PanelBicakGoster::SetPrice(int price) {
    engine::Text* t = txtPrice.get();
    if (!t) return;
    if (price <= 0) {
        t->gameObject().SetActive(false);
        return;
    }
    t->text(ThousandsText(price) + " $ZP");
    t->gameObject().SetActive(true);
}

void PanelBicakGoster::ShowInspectExtras() {
    if (auto* b = btnShare.get()) b->gameObject().SetActive(true);
    if (auto* h = header.get()) h->SetActive(true);
}

void PanelBicakGoster::RefleshPlayerInfo() {
    if (auto* t = txtNick.get()) t->text(Prefs::ServerNick());
    if (auto* r = resimGosterici.get()) {
        auto& rank = IdentityHooks().currentRankIndex;
        // Without a rank hook the index is 0, which hides the emblem.
        r->RankResmiDegistir(rank ? rank() : 0);
    }
}

std::string PanelBicakGoster::ShareText() const {
    std::string model = txtIsımBase ? txtIsımBase->text() : "";
    std::string item = txtIsım ? txtIsım->text() : "";
    return "Check out my " + model + " " + item + " in zelto!";
}

std::string PanelBicakGoster::ShareFilePath() {
    fs::path dir = cacheFolder.empty() ? fs::temp_directory_path() / "zelto" : fs::path(cacheFolder);
    return (dir / ShareFileName).string();
}

void PanelBicakGoster::ShareButtons(bool shown) {
    if (auto* b = btnShare.get()) b->gameObject().SetActive(shown);
    if (auto* b = btnClose.get()) b->gameObject().SetActive(shown);
}

void PanelBicakGoster::OnShareClicked() {
    if (sharing) return;  // one picture at a time
    StartRoutine(ShareRoutine());
}

engine::Routine PanelBicakGoster::ShareRoutine() {
    sharing = true;
    engine::Log::Info("InspectShareClicked: ");
    ShareButtons(false);
    const std::string text = ShareText();
    // The picture is of the frame drawn without the buttons.
    co_await engine::EndOfFrame();
    const std::string path = ShareFilePath();
    engine::Picture pic;
    std::vector<uint8_t> png;
    std::string err;
    std::error_code ec;
    // The error_code overload reports a file system error without throwing, so the routine still
    // gets to the end, where the buttons come back.
    fs::create_directories(fs::path(path).parent_path(), ec);
    if (!engine::ScreenCapture::CaptureScreenshotAsImage(pic)) {
        engine::Log::Error("InspectShare: no screen picture");
    } else if ((png = engine::ScreenCapture::EncodeToPNG(pic)).empty()) {
        engine::Log::Error("InspectShare: the picture cannot be encoded");
    } else if (!engine::ScreenCapture::WriteFileAtomically(path, png, err)) {
        engine::Log::Error("InspectShare: " + path + " cannot be written: " + err);
    } else {
        engine::ShareRequest r;
        r.filePath = path;
        r.subject = "zelto";
        r.text = text;
        engine::Services::Share().Share(r);
    }
    ShareButtons(true);
    sharing = false;
}

}  // namespace zelto
