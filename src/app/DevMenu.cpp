/*
 * Builds a developer screen that starts a map straight from a list, and defines the text form of a
 * map choice: a mode name, followed by a colon and a map where the mode has maps, such as
 * "Surf:2". AllMapSelections writes these strings, FillMaps turns those of one mode into buttons,
 * and a click passes the string to ApplyMapSelection, which sets the static GameState fields
 * before the game scene loads. BuildDevMenu must store the list object in Menu() before FillMaps
 * can show anything.
 */
#include "app/DevMenu.h"

#include <algorithm>
#include <cctype>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Renderer.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "economy/IdentityPanel.h"
#include "online/InfoServer.h"
#include "online/MenuInfoBox.h"
#include "online/OnlineMenu.h"
#include "online/RoomCodes.h"
#include "services/DebugHook.h"
#include "services/UpdateControlManager.h"
#include "shared/GameEnums.h"
#include "shared/GameState.h"
#include "shared/MapCatalogue.h"

namespace zelto::app {
namespace {

// SetEnum and ApplyMapSelection cast a position in this list to the enum, so EnumNames must follow
// the enumerators' values from 0 without gaps.
template <class E>
std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (auto n : EnumNames<E>::names) out.emplace_back(n);
    return out;
}

// Compares byte by byte. The cast to unsigned char is needed because tolower is undefined for most
// negative values, which a plain char can hold for the bytes of a non-ASCII letter.
bool EqualsNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// A map of a list by name (any case) or by index.
int IndexIn(const std::vector<std::string>& names, const std::string& what) {
    for (size_t i = 0; i < names.size(); ++i)
        if (EqualsNoCase(names[i], what)) return static_cast<int>(i);
    // Reached only when no name matched, so a map named with digits is found by name first. With
    // three names, "2" gives the third and "3" falls through to -1; "-1" is not all digits and is
    // refused too.
    if (!what.empty() && std::all_of(what.begin(), what.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
        int i = std::stoi(what);
        if (i >= 0 && i < static_cast<int>(names.size())) return i;
    }
    return -1;
}

// `out` is written only on success, so a refused map leaves the earlier choice standing.
template <class E>
bool SetEnum(const std::string& what, E& out, std::string& error, const char* kind) {
    auto names = Names<E>();
    int i = IndexIn(names, what);
    if (i < 0) {
        error = std::string("no ") + kind + " map named '" + what + "'";
        return false;
    }
    out = static_cast<E>(i);
    return true;
}

engine::GameObject* Label(engine::Transform* parent, const std::string& text, float size, engine::TextAnchor a) {
    auto* go = engine::UI::CreateWidget("Text", parent);
    engine::RectOf(*go).Stretch();
    auto* t = go->AddComponent<engine::Text>();
    t->text(text);
    t->fontSize(size);
    t->alignment(a);
    // Keeps the caption from catching clicks meant for the button under it.
    t->raycastTarget(false);
    return go;
}

engine::GameObject* MakeButton(engine::Transform* parent, const std::string& name, const std::string& caption,
                               engine::Color color, std::function<void()> fn) {
    auto* go = engine::UI::CreateWidget(name, parent, {0, 0, 300, 64});
    go->AddComponent<engine::Image>()->color(color);
    go->AddComponent<engine::Button>()->AddListener(std::move(fn), "DevMenuSelect");
    Label(&go->transform(), caption, 26, engine::TextAnchor::MiddleCenter);
    return go;
}

struct DevMenuState {
    engine::Handle<engine::GameObject> list;
};
// Shared by BuildDevMenu and the mode buttons' callbacks. It outlives the scene, so it holds a
// handle, which FillMaps checks before use.
DevMenuState& Menu() {
    static DevMenuState s;
    return s;
}

void FillMaps(const std::string& mode) {
    auto* list = Menu().list.get();
    if (!list) return;
    // Counting down keeps the remaining indices valid whether a destroyed child leaves its parent
    // at once or later.
    for (int i = list->transform().childCount() - 1; i >= 0; --i)
        engine::GameObject::Destroy(&list->transform().GetChild(i)->gameObject());
    for (const std::string& sel : AllMapSelections()) {
        // A prefix test: "Surf" keeps the "Surf:" entries. The bare mode name is enough because
        // none of the mode buttons' names begins with another one.
        if (sel.rfind(mode, 0) != 0) continue;
        std::string caption = sel.find(':') == std::string::npos ? sel : sel.substr(sel.find(':') + 1);
        MakeButton(&list->transform(), "map " + sel, caption, {0.18f, 0.32f, 0.55f, 1}, [sel] {
            std::string err;
            if (!ApplyMapSelection(sel, err)) {
                engine::Log::Error("dev menu: " + err);
                return;
            }
            engine::Log::Info("dev menu: playing " + sel);
            // With online counts the room's server is looked up first, as the game's menu does.
            zelto::InfoServer::ServerForGame(
                GameState::ServerMapIsimGetir(),
                [](const std::string& text) {
                    if (auto* box = zelto::MenuInfoBox::i.get()) box->Show(text, 0, false);
                },
                [] { engine::SceneManager::LoadScene("game2"); });
        });
    }
}

}  // namespace

// Splits at the first colon: "Surf:2" becomes mode "Surf" and map "2", the third Surf map unless
// one is named "2". Without a colon, substr up to npos takes the whole text as the mode and the
// map stays empty. randomMap is cleared even if the selection is then refused.
bool ApplyMapSelection(const std::string& selection, std::string& error) {
    auto colon = selection.find(':');
    std::string mode = selection.substr(0, colon), map = colon == std::string::npos ? "" : selection.substr(colon + 1);
    GameState::randomMap = false;
    // Tutorial is offered like a mode but is played as a Parkour map, so it is resolved before the
    // mode names are searched.
    if (EqualsNoCase(mode, "Tutorial")) {
        GameState::OyunMode = OyunMode::Parkour;
        GameState::ParkourMap = ParkourMap::Tutorial;
        return true;
    }
    int m = IndexIn(Names<OyunMode>(), mode);
    if (m < 0) {
        error = "no mode named '" + mode + "' (Casual, Competitive, Surf, Showcase, Parkour, Infinite, Speedrun, Tutorial)";
        return false;
    }
    OyunMode om = static_cast<OyunMode>(m);
    switch (om) {
        case OyunMode::Parkour:
            if (!SetEnum(map, GameState::ParkourMap, error, "Parkour")) return false;
            break;
        case OyunMode::Speedrun:
            if (!SetEnum(map, GameState::SpeedrunMap, error, "Speedrun")) return false;
            break;
        case OyunMode::Infinite:
            if (!SetEnum(map, GameState::InfiniteMap, error, "Infinite")) return false;
            break;
        case OyunMode::Casual:
        case OyunMode::Surf: {
            const auto& cat = MapCatalogue::Default();
            const auto& names = om == OyunMode::Casual ? cat.Isımler : cat.IsımlerSurf;
            int i = IndexIn(names, map);
            if (i < 0) {
                error = "no " + std::string(EnumToString(om)) + " map named '" + map + "'";
                return false;
            }
            // Casual and Surf share mapIdx but have separate name lists, so the number has a
            // meaning only together with OyunMode.
            GameState::mapIdx = i;
            break;
        }
        default:
            break;
    }
    // Set last, so that a refused map does not leave the new mode paired with an old map.
    GameState::OyunMode = om;
    return true;
}

// The mode names must match those that ApplyMapSelection reads and the mode buttons filter by. An
// entry without a colon, such as "Competitive", becomes its button's whole caption.
std::vector<std::string> AllMapSelections() {
    std::vector<std::string> out;
    const auto& cat = MapCatalogue::Default();
    for (auto& n : cat.Isımler) out.push_back("Casual:" + n);
    out.push_back("Competitive");
    for (auto& n : cat.IsımlerSurf) out.push_back("Surf:" + n);
    for (auto& n : Names<ParkourMap>()) out.push_back("Parkour:" + n);
    for (auto& n : Names<SpeedrunMap>()) out.push_back("Speedrun:" + n);
    for (auto& n : Names<InfiniteMap>()) out.push_back("Infinite:" + n);
    out.push_back("Showcase");
    out.push_back("Tutorial");
    return out;
}

void BuildDevMenu(engine::Scene& scene) {
    scene.environment().skyTop = {0.08f, 0.1f, 0.2f};
    scene.environment().skyHorizon = {0.15f, 0.18f, 0.3f};
    auto* camGo = engine::GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    camGo->AddComponent<engine::Camera>();

    auto* canvasGo = engine::UI::CreateCanvas("DevMenu");
    engine::RectOf(*canvasGo).Stretch();
    auto* canvas = canvasGo->GetComponent<engine::Canvas>();
    canvas->scaleMode(engine::Canvas::ScaleMode::ScaleWithScreenSize);
    engine::Transform* root = &canvasGo->transform();

    auto* title = engine::UI::CreateWidget("Title", root, {0, -70, 1200, 100});
    engine::RectOf(*title).SetAnchors({0.5f, 1}, {0.5f, 1});
    Label(&title->transform(), "<b>ZELTO</b>  <color=#9fb4ff>developer menu: pick a mode, then a map</color>", 44,
          engine::TextAnchor::MiddleCenter);

    auto* modes = engine::UI::CreateWidget("Modes", root, {200, -560, 340, 860});
    engine::RectOf(*modes).SetAnchors({0, 1}, {0, 1});
    auto* vl = modes->AddComponent<engine::LayoutGroup>();
    vl->kind(engine::LayoutGroup::Kind::Vertical);
    vl->spacing(12);
    for (const char* m : {"Casual", "Competitive", "Surf", "Parkour", "Speedrun", "Infinite", "Showcase", "Tutorial"}) {
        std::string mode = m;
        MakeButton(&modes->transform(), std::string("mode ") + m, m, {0.32f, 0.22f, 0.5f, 1}, [mode] { FillMaps(mode); });
    }
    MakeButton(&modes->transform(), "log panel", "Log panel", {0.45f, 0.3f, 0.12f, 1},
               [] { zelto::DebugHook::ToggleActive(); });

    auto* view = engine::UI::CreateWidget("Maps", root, {-60, -110, 0, 0});
    auto& vrt = engine::RectOf(*view);
    // The anchors alone size the view: 22% to 98% of the width and 5% to 86% of the height. The
    // position given to CreateWidget is zeroed below, as it would shift the view off them.
    vrt.SetAnchors({0.22f, 0.05f}, {0.98f, 0.86f});
    vrt.sizeDelta({0, 0});
    vrt.anchoredPosition({0, 0});
    view->AddComponent<engine::Image>()->color({0, 0, 0, 0.35f});
    auto* content = engine::UI::CreateWidget("Content", &view->transform());
    auto& crt = engine::RectOf(*content);
    crt.SetAnchors({0, 1}, {1, 1});
    // Hung from the top edge, so the list grows downwards as resizeToContent makes room for more
    // rows.
    crt.pivot({0.5f, 1});
    crt.sizeDelta({0, 0});
    auto* grid = content->AddComponent<engine::LayoutGroup>();
    grid->kind(engine::LayoutGroup::Kind::Grid);
    grid->cellSize({300, 64});
    grid->gridSpacing({14, 14});
    grid->padding({16, 16, 16, 16});
    grid->resizeToContent(true);
    auto* sr = view->AddComponent<engine::ScrollRect>();
    sr->content(&crt);
    sr->viewport(&vrt);
    sr->horizontal(false);
    Menu().list = engine::Handle<engine::GameObject>(content);
    FillMaps("Parkour");
    // Avatar and flag pickers on a canvas of their own, above the lists.
    engine::Handle<engine::GameObject> identity(zelto::BuildIdentityPanel(nullptr).panel);
    auto* idBtn = MakeButton(root, "avatar and flag", "Avatar & flag", {0.12f, 0.42f, 0.36f, 1}, [identity] {
        // The panel is reached through a handle, so a click after its destruction does nothing.
        if (auto* p = identity.get()) p->SetActive(true);
    });
    engine::RectOf(*idBtn).SetAnchors({1, 1}, {1, 1});
    engine::RectOf(*idBtn).anchoredPosition({-190, -70});
    zelto::BuildMenuOnline();  // server panel, online total, information box, menu connection
    zelto::CreateUpdateControl();
    zelto::BuildNumberPad();  // join a friend's room by its code
}

}  // namespace zelto::app
