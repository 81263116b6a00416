/*
 * Fetches the update document, compares its Android version with the installed one and shows a
 * panel when the document's is greater. CreateUpdateControl builds the hidden panel and wires its
 * manager; Start sends the request, and OnAnswer validates the document, shares it through
 * GameState and fills the panel. The static address set by OnAnswer is what the update button
 * later opens, and a static flag limits the request to one per process.
 */
#include "services/UpdateControlManager.h"

#include <cmath>
#include <cstdlib>

#include "persistence/Util.h"
#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/net/Http.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "services/WebReklamId.h"
#include "shared/ConfigApi.h"
#include "shared/GameState.h"
#include "shared/TextUtils.h"
#include "shared/ZeltoVersionInfo.h"

namespace zelto {

namespace {

using engine::Json;
using engine::Log;

constexpr size_t kMaxUpdateBytes = 64 * 1024;

// The document's texts; nothing when it is not an object or a known key is not a text.
std::optional<ZeltoVersionInfo> ReadVersionInfo(std::string_view body, std::string& why) {
    // Size and depth are checked before parsing, so an oversized or deeply nested body is not
    // turned into a tree.
    if (body.size() > kMaxUpdateBytes) {
        why = "larger than " + std::to_string(kMaxUpdateBytes) + " bytes";
        return std::nullopt;
    }
    if (engine::JsonTooDeep(body)) {
        why = "nested too deep";
        return std::nullopt;
    }
    Json doc = Json::parse(body, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        why = doc.is_discarded() ? "not valid JSON" : "not a JSON object";
        return std::nullopt;
    }
    ZeltoVersionInfo v;
    // Maps a JSON key to the member it fills; a further text key needs only another row.
    struct Field {
        const char* key;
        std::string ZeltoVersionInfo::*field;
    };
    static const Field fields[] = {
        {"android_version", &ZeltoVersionInfo::android_version},
        {"android_url", &ZeltoVersionInfo::android_url},
        {"android_message", &ZeltoVersionInfo::android_message},
        {"ios_version", &ZeltoVersionInfo::ios_version},
        {"ios_url", &ZeltoVersionInfo::ios_url},
        {"ios_message", &ZeltoVersionInfo::ios_message},
        {"adnet3_ratio", &ZeltoVersionInfo::adnet3_ratio},
    };
    for (const auto& f : fields) {
        auto it = doc.find(f.key);
        // An absent key leaves its text empty; only android_version is required, below.
        if (it == doc.end()) continue;
        if (!it->is_string()) {
            why = std::string("\"") + f.key + "\" is not a text";
            return std::nullopt;
        }
        v.*f.field = it->get<std::string>();
    }
    // OnAnswer's comparison rests on this text, so a document without it is refused.
    if (v.android_version.empty()) {
        why = "no android_version";
        return std::nullopt;
    }
    return v;
}

// The label starts with empty text; the caller or OnAnswer fills it in.
engine::Text* Label(const std::string& name, engine::Transform* parent, engine::Vector2 pos, engine::Vector2 size,
                    float fontSize, engine::Color color = engine::Color::white()) {
    return engine::UI::CreateLabel(name, parent, {0.5f, 0.5f}, pos, size, "", fontSize,
                                   engine::TextAnchor::MiddleCenter, color);
}

// The caption is a child label of the same 220 by 64 size, centred on the button image.
engine::GameObject* MakeButton(const std::string& name, engine::Transform* parent, engine::Vector2 pos,
                               const std::string& caption, engine::Color color, std::function<void()> fn,
                               const std::string& handler) {
    engine::GameObject* go = engine::UI::CreateAnchored(name, parent, {0.5f, 0.5f}, pos, {220, 64});
    go->AddComponent<engine::Image>()->color(color);
    go->AddComponent<engine::Button>()->AddListener(std::move(fn), handler);
    engine::UI::CreateLabel("Text", &go->transform(), {0.5f, 0.5f}, {0, 0}, {220, 64}, caption, 24);
    return go;
}

}  // namespace

// The sign carries the result: "1.3" against "1.2" gives 1, and "1.2.1" against "1.2" gives 2, the
// difference in length. Bytes are compared as unsigned, so those above 127 sort after ASCII.
int UpdateControlManager::CompareOrdinal(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t k = 0; k < n; ++k)
        if (a[k] != b[k]) return static_cast<unsigned char>(a[k]) - static_cast<unsigned char>(b[k]);
    return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

void UpdateControlManager::Start() {
    // An offline start returns before the flag is set, so a later instance can still make the
    // check.
    if (updateKontrolEdildi || !ConfigApi::Online()) return;
    updateKontrolEdildi = true;  // also when the answer never comes: one try per process
    Log::Info("UpdateKontrol");
    pending_ = Util::InfoGet(ConfigApi::urlUpdateCheck(), WebReklamId::RequestTimeout());
    // The answer may come after the scene and this component are gone; the handle then yields null
    // and the answer is dropped.
    engine::Handle<UpdateControlManager> self(this);
    pending_->Then([self](const engine::HttpRequest& req) {
        if (UpdateControlManager* me = self.get()) me->OnAnswer(req);
    });
}

void UpdateControlManager::OnAnswer(const engine::HttpRequest& req) {
    // After an error the panel stays hidden, and the flag set in Start prevents a second attempt.
    if (req.IsError()) {
        Log::Error("UpdateKontrol: " + req.error());
        return;
    }
    Log::Info(CutToCharacters(req.body(), 500));
    std::string why;
    std::optional<ZeltoVersionInfo> info = ReadVersionInfo(req.body(), why);
    if (!info) {
        Log::Error("UpdateKontrol: update document refused (" + why + ")");
        return;
    }
    // GameState gets the document before the versions are compared, so it is stored even when no
    // update is due.
    auto shared = std::make_shared<const ZeltoVersionInfo>(*info);
    GameState::Json(shared);
    if (!info->adnet3_ratio.empty()) {
        char* end = nullptr;
        float ratio = std::strtof(info->adnet3_ratio.c_str(), &end);
        // The whole text must be a finite number: "0.5" is taken, "0.5x" stops at the x and is
        // ignored, and "inf" fails the last test.
        if (end && *end == '\0' && std::isfinite(ratio)) GameState::ChartboostGosterimOran = ratio;
    }
    int d = CompareOrdinal(info->android_version, engine::Services::DeviceInfo().AppVersion());
    Log::Info("updatedurum: " + std::to_string(d));
    // Stored before the early return, so the address is current even when the panel is not shown.
    url_update = info->android_url;
    // Zero means equal versions and a negative value means the document's sorts lower; neither
    // opens the panel.
    if (d <= 0) return;
    // The labels and the panel are tested one by one, so a destroyed label does not keep the panel
    // from opening.
    if (engine::Text* t = txt_updateMessage.get()) t->text(CutToCharacters(info->android_message, 300));
    if (engine::Text* t = txt_updateVersion.get()) t->text(CutToCharacters(info->android_version, 32));
    if (engine::GameObject* panel = PanelUpdateKontrol.get()) {
        engine::RectOf(*panel).anchoredPosition({0, 0});
        panel->SetActive(true);
    }
}

// Static, because it needs only the static address; it works without a living manager.
void UpdateControlManager::UpdateZelto() {
    Log::Info("UpdateZelto: " + url_update);
    engine::Services::UrlOpener().OpenURL(url_update);
}

void UpdateControlManager::CloseUpdatePanel() {
    if (engine::GameObject* panel = PanelUpdateKontrol.get()) panel->SetActive(false);
}

void UpdateControlManager::ResetForTests() {
    url_update.clear();
    updateKontrolEdildi = false;
}

UpdateControlManager* CreateUpdateControl() {
    engine::GameObject* canvasGo = engine::UI::CreateCanvas("UpdateCanvas", 40);
    engine::RectOf(*canvasGo).Stretch();
    canvasGo->GetComponent<engine::Canvas>()->scaleMode(engine::Canvas::ScaleMode::ScaleWithScreenSize);
    // The manager sits on the canvas and not on the panel, so hiding the panel does not deactivate
    // the manager's own object.
    auto* mgr = canvasGo->AddComponent<UpdateControlManager>();

    engine::GameObject* panel =
        engine::UI::CreateAnchored("PanelUpdateKontrol", &canvasGo->transform(), {0.5f, 0.5f}, {0, 0}, {720, 400});
    panel->AddComponent<engine::Image>()->color({0.07f, 0.08f, 0.11f, 1});
    engine::Transform* p = &panel->transform();
    Label("Title", p, {0, 150}, {680, 50}, 34)->text("<b>Update available</b>");
    mgr->txt_updateMessage = engine::Handle<engine::Text>(Label("txt_updateMessage", p, {0, 60}, {660, 110}, 24));
    mgr->txt_updateVersion =
        engine::Handle<engine::Text>(Label("txt_updateVersion", p, {0, -30}, {660, 40}, 24, {0.62f, 0.7f, 1, 1}));
    MakeButton(
        "btnUpdate", p, {-130, -130}, "Update", {0.15f, 0.55f, 0.95f, 1}, [] { UpdateControlManager::UpdateZelto(); },
        "UpdateZelto");
    // The Close button goes through a handle because it needs this instance; the Update button
    // calls a static method and captures nothing.
    engine::Handle<UpdateControlManager> self(mgr);
    MakeButton(
        "btnCloseUpdate", p, {130, -130}, "Close", {0.25f, 0.27f, 0.33f, 1},
        [self] {
            if (auto* m = self.get()) m->CloseUpdatePanel();
        },
        "CloseUpdatePanel");
    // The panel starts hidden, and OnAnswer is what activates it.
    panel->SetActive(false);
    mgr->PanelUpdateKontrol = engine::Handle<engine::GameObject>(panel);
    return mgr;
}

}  // namespace zelto
