/*
 * Holds the menu's settings, the pictures painted on its tiles, the support mail link and small
 * components for the menu's objects. A picture starts from a hash of a name: the hash gives three
 * colours, a scene's own sky colours may replace them, and a hash also seeds the skyline, so a
 * name looks the same on every run. Components that write to a label or an image hold it as a
 * handle and test it before use; ModeOnlineSay polls GameState::dictMapOnline every second.
 */
#include "frontend/MainMenuParts.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>

#include "frontend/LanguageSystem.h"
#include "persistence/Prefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Settings.h"
#include "platform/input/Input.h"
#include "platform/services/Services.h"
#include "platform/ui/UI.h"
#include "shared/GameState.h"

namespace zelto {

namespace {

void DeclareSettings() {
    engine::Settings::Declare("menu.site", "https://zelto.example", "the maker's web site (privacy page)");
    engine::Settings::Declare("menu.supportMail", "support@zelto.example", "address of the menu's support mail");
    engine::Settings::Declare("menu.companionStore", "com.zelto.companion",
                              "store package of the companion game the menu links to");
}

// FNV-1a over the bytes, wrapping at 32 bits. The result depends on the text alone, so colours and
// skylines stay the same between runs; another hash would repaint the tiles.
uint32_t Hash(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

// h counts turns of the colour circle and its whole part is dropped, so callers may pass a hue
// above 1; it must not be negative, as the cast cuts towards zero. Example: h 0.5, s 1, v 1 gives
// k 3, f 0, p 0, q 1, so red 0, green 1, blue 1.
engine::Color Hsv(float h, float s, float v) {
    h = h - static_cast<float>(static_cast<int>(h));
    float r = 0, g = 0, b = 0;
    int k = static_cast<int>(h * 6);
    float f = h * 6 - k, p = v * (1 - s), q = v * (1 - f * s), t = v * (1 - (1 - f) * s);
    switch (k % 6) {
        case 0: r = v, g = t, b = p; break;
        case 1: r = q, g = v, b = p; break;
        case 2: r = p, g = v, b = t; break;
        case 3: r = p, g = q, b = v; break;
        case 4: r = t, g = p, b = v; break;
        default: r = v, g = p, b = q; break;
    }
    return {r, g, b, 1};
}

// Searches the text rather than parsing JSON: the quoted key, then the next '#' and six hex
// digits. On failure `out` is left as it was.
bool HexColor(const std::string& text, const std::string& key, engine::Color& out) {
    auto at = text.find("\"" + key + "\"");
    if (at == std::string::npos) return false;
    auto hash = text.find('#', at);
    if (hash == std::string::npos || hash + 7 > text.size()) return false;
    unsigned r = 0, g = 0, b = 0;
    if (std::sscanf(text.c_str() + hash + 1, "%02x%02x%02x", &r, &g, &b) != 3) return false;
    out = {r / 255.0f, g / 255.0f, b / 255.0f, 1};
    return true;
}

engine::Color Scale(engine::Color c, float k, float a = 1) { return {c.r * k, c.g * k, c.b * k, a}; }

}  // namespace

std::string MainMenuParts::Site() {
    DeclareSettings();
    return engine::Settings::GetString("menu.site");
}
std::string MainMenuParts::SupportMail() {
    DeclareSettings();
    return engine::Settings::GetString("menu.supportMail");
}
std::string MainMenuParts::CompanionStoreId() {
    DeclareSettings();
    return engine::Settings::GetString("menu.companionStore");
}

// One hue in whole degrees gives all three colours. A hash with remainder 90 gives 0.25 for the
// sky, 0.33 for the horizon and 0.75, the opposite side, for the dark ground.
MainMenuParts::Palette MainMenuParts::PaletteOfName(const std::string& name) {
    uint32_t h = Hash(name);
    float hue = (h % 360) / 360.0f;
    return {Hsv(hue, 0.55f, 0.55f), Hsv(hue + 0.08f, 0.45f, 0.95f), Hsv(hue + 0.5f, 0.35f, 0.22f)};
}

MainMenuParts::Palette MainMenuParts::ThemeOf(const std::string& scene) {
    static std::map<std::string, Palette> cache;
    if (auto it = cache.find(scene); it != cache.end()) return it->second;
    // The name's colours are the starting point, and each of the three keys replaces its own one
    // when found, so a file that is absent or lacks a key still gives a full palette. The result
    // is cached for the life of the process.
    Palette p = PaletteOfName(scene);
    // The environment sits at the head of a scene file: no need to read the rest.
    std::ifstream in(engine::SceneLoader::ContentPath("scenes/" + scene + ".json"), std::ios::binary);
    std::string head(4096, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // A file shorter than 4096 bytes ends the read early; gcount tells how much is real text.
    head.resize(static_cast<size_t>(in.gcount()));
    engine::Color c;
    if (HexColor(head, "skyTop", c)) p.top = c;
    if (HexColor(head, "skyHorizon", c)) p.horizon = c;
    if (HexColor(head, "skyBottom", c)) p.ground = Scale(c, 0.6f);
    cache[scene] = p;
    return p;
}

void MainMenuParts::PaintPicture(engine::Image* img, const Palette& p, const std::string& seed, float base) {
    if (!img) return;
    auto* root = &img->gameObject().transform();
    // Repainting a reused tile: the earlier landscape goes first.
    if (auto* old = root->Find("Landscape")) engine::GameObject::Destroy(&old->gameObject());
    auto* land = engine::UI::CreateWidget("Landscape", root);
    engine::RectOf(*land).Stretch();
    auto add = [&](const char* name, engine::Vector2 min, engine::Vector2 max, engine::Color c) {
        auto* go = engine::UI::CreateWidget(name, &land->transform());
        auto& rt = engine::RectOf(*go);
        // Squeezes heights into the part above the caption bar: with base 0.3 a height of 0.12
        // lands at 0.3 + 0.12 * 0.7 = 0.384.
        auto lift = [base](float v) { return base + v * (1 - base); };
        rt.SetAnchors({min.x, lift(min.y)}, {max.x, lift(max.y)});
        rt.sizeDelta({0, 0});
        rt.anchoredPosition({0, 0});
        engine::UI::AddImage(go, c)->raycastTarget(false);
    };
    if (img->sprite().empty()) img->color(p.top);
    uint32_t h = Hash(seed);
    add("Glow", {0, 0.3f}, {1, 0.55f}, {p.horizon.r, p.horizon.g, p.horizon.b, 0.55f});
    add("Haze", {0, 0.3f}, {1, 0.42f}, {p.horizon.r, p.horizon.g, p.horizon.b, 0.8f});
    add("Glow2", {0, 0.42f}, {1, 0.7f}, {p.horizon.r, p.horizon.g, p.horizon.b, 0.22f});
    // A skyline of blocks of the name's heights: far ones lighter, near ones dark.
    for (int layer = 0; layer < 2; ++layer) {
        float x = 0;
        uint32_t r = h ^ (layer ? 0x9e3779b9u : 0x7f4a7c15u);
        engine::Color c = layer ? p.ground : engine::Color::Lerp(p.ground, p.horizon, 0.45f);
        while (x < 1) {
            // A linear congruential step that wraps at 32 bits. Widths run from 0.06 to 0.18, so x
            // always grows and a layer needs 17 blocks at most; near blocks are at least 0.12
            // high, the height of the ground strip.
            r = r * 1664525u + 1013904223u;
            float w = 0.06f + (r >> 24) / 255.0f * 0.12f;
            float top = (layer ? 0.12f : 0.25f) + ((r >> 12) & 255) / 255.0f * (layer ? 0.2f : 0.22f);
            add(layer ? "Near" : "Far", {x, 0}, {std::min(1.0f, x + w), top}, c);
            x += w;
        }
    }
    add("Ground", {0, 0}, {1, 0.12f}, Scale(p.ground, 0.7f));
}

void MainMenuParts::ShowMapPicture(engine::Image* img, const std::string& sprite, const std::string& name) {
    if (!img) return;
    // The sprite goes on first: PaintPicture fills in the sky colour only when the image has none.
    img->sprite(sprite);
    PaintPicture(img, PaletteOfName(name), name);
}

std::string EscapeForMail(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        // Works byte by byte, so a two-byte UTF-8 letter becomes two escapes, as in %C3%A9. A real
        // plus sign turns into %2B here, which leaves '+' to mean a space in the second pass.
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') out += static_cast<char>(c);
        else if (c == ' ') out += '+';
        else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    std::string spaced;
    for (char c : out) spaced += c == '+' ? std::string("%20") : std::string(1, c);
    return spaced;
}

std::string SupportMailLink(const std::string& address, const std::string& playerId) {
    std::string title = "Zelto Support Request - " + playerId;
    std::string body =
        "Hi, \r\n\r\nI have a problem with zelto. \r\n\r\n Player ID: " + playerId + " \r\n\r\n \r\n\r\n ";
    return "mailto:" + address + "?subject=" + EscapeForMail(title) + "&body=" + EscapeForMail(body);
}

void MainMenuInfoText::Start() {
    InvokeRepeating([this] { ShowRandom(); }, 0, kPeriod, "tip");
}

void MainMenuInfoText::ShowRandom() {
    auto* t = txt_info.get();
    if (!t || messages.empty()) return;
    const auto k = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(messages.size())));
    // The document names the tips by their place in the list: txtTip1, txtTip2, ...
    t->text(Tr("txtTip" + std::to_string(k + 1), messages[k]));
}

void OpenGameStore::Start() {
    // An id set before Start is kept. The link is built once, here, so an id changed later has no
    // effect on it.
    if (googlePlayStoreId.empty()) googlePlayStoreId = MainMenuParts::CompanionStoreId();
    storeUrl = "market://details?id=" + googlePlayStoreId;
}

void OpenGameStore::OpenStore() { engine::Services::UrlOpener().OpenURL(storeUrl); }

void CanvasSupport::Start() {
    if (auto* t = txtPlayerId.get()) t->text(Prefs::GuidSub());
}

void CanvasSupport::OnContactClicked() {
    auto* t = txtPlayerId.get();
    engine::Services::UrlOpener().OpenURL(SupportMailLink(MainMenuParts::SupportMail(), t ? t->text() : ""));
}

void ChangePanelColor::Start() {
    auto* img = target.get();
    if (!img || panelColors.empty()) return;
    img->color(panelColors[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(panelColors.size())))]);
}

void EscapeMainMenu::Update() {
    if (engine::Input::IsEditor()) return;
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape))
        engine::SceneManager::LoadScene(std::string(GameState::MainMenuSceneName));
}

// A room counts once at most, since the first matching prefix ends the search, and an `except`
// prefix wins over `rooms`. With rooms "Parkour-" and except "Parkour-Surf", 3 players in
// Parkour-Arena and 4 in a Parkour-Surf room give 3.
int ModeOnlineSay::Count(const std::vector<std::string>& rooms, const std::vector<std::string>& except) {
    int n = 0;
    for (const auto& [room, count] : GameState::dictMapOnline) {
        bool skip = false;
        for (const auto& e : except) skip |= room.rfind(e, 0) == 0;
        if (skip) continue;
        for (const auto& r : rooms)
            if (room.rfind(r, 0) == 0) {
                n += std::max(0, count);
                break;
            }
    }
    return n;
}

void ModeOnlineSay::Start() {
    Refresh();
    InvokeRepeating([this] { Refresh(); }, 1, 1, "count");
}

void ModeOnlineSay::Refresh() {
    int n = Count(rooms, except);
    if (auto* t = label.get()) {
        // Refreshed every second, so a change of language shows at the next count.
        std::string s = Tr("txtPlayersCount", "{0} players");
        size_t at = s.find("{0}");
        // A translation without {0} is shown as it is.
        if (at != std::string::npos) s.replace(at, 3, std::to_string(n));
        t->text(s);
    }
    if (auto* b = box.get()) b->SetActive(n > 0);
}

}  // namespace zelto
