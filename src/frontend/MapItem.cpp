/*
 * Decides which maps the menu lists, in which order, and carries a click on an entry to the menu.
 * The order functions turn the catalogue into indices, leaving out maps without a picture. An
 * entry holds such an index in MapIdx; its Awake registers a click handler, Bind connects the
 * entry to its own child widgets, and the click passes MapIdx to MainMenuScript.
 */
#include "frontend/MapItem.h"

#include "frontend/MainMenuScript.h"
#include "online/OnlineInfo.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UI.h"
#include "shared/GameState.h"
#include "shared/HaritaBilgi.h"

namespace zelto {

namespace {

// The picture list may be shorter than the name list, so an index past its end counts as no
// picture.
bool HasPicture(const std::vector<std::string>& pictures, size_t i) {
    return i < pictures.size() && !pictures[i].empty();
}

template <class T>
engine::Handle<T> Child(engine::GameObject& go, const char* name) {
    if (auto* t = go.transform().Find(name)) return engine::Handle<T>(t->gameObject().GetComponent<T>());
    return {};
}
engine::Handle<engine::GameObject> ChildObject(engine::GameObject& go, const char* name) {
    if (auto* t = go.transform().Find(name)) return engine::Handle<engine::GameObject>(&t->gameObject());
    return {};
}

}  // namespace

// Pictures {"a", "", "b"} for three names give (0, Easy), (2, Easy), (0, Normal), (2, Normal).
std::vector<CasualEntry> CasualListOrder(const HaritaBilgi& catalogue) {
    std::vector<CasualEntry> out;
    for (OyunSeviye s : {OyunSeviye::Easy, OyunSeviye::Normal})
        for (size_t i = 0; i < catalogue.Isımler.size(); ++i)
            if (HasPicture(catalogue.Resimler, i)) out.push_back({static_cast<int>(i), s});
    return out;
}

// With 12 pictured maps the result is 11, 10, 0, 1, ... 9. With 5 the first loop adds nothing and
// it is 0 to 4.
std::vector<int> SurfListOrder(const HaritaBilgi& catalogue) {
    std::vector<int> order;
    // Signed on purpose: an empty catalogue gives -1 and both loops are skipped.
    int last = static_cast<int>(catalogue.IsımlerSurf.size()) - 1;
    for (int i = last; i >= 10; --i) order.push_back(i);
    for (int i = 0; i <= 9 && i <= last; ++i) order.push_back(i);
    std::vector<int> out;
    for (int i : order)
        if (HasPicture(catalogue.ResimlerSurf, static_cast<size_t>(i))) out.push_back(i);
    return out;
}

std::string SurfCountRoom(const std::string& name) {
    return name == "MoodSurf" ? std::string("Parkour-SurfMood") : "Parkour-Surf" + name;
}

void MapItem::Awake() {
    engine::UI::RegisterHandler(
        "On_MapClicked", [this] { On_MapClicked(); }, this);
}
// The handler captures a raw `this`, so it has to go before the entry does.
void MapItem::OnDestroy() { engine::UI::UnregisterHandlers(this); }

void MapItem::Bind() {
    auto& go = gameObject();
    Isim = Child<engine::Text>(go, MapItemParts::Name);
    Resim = Child<engine::Image>(go, MapItemParts::Picture);
    btnEasy = ChildObject(go, MapItemParts::Easy);
    btnPro = ChildObject(go, MapItemParts::Pro);
    // `true` also finds a count panel that is inactive at this moment.
    onlineSay = engine::Handle<PnlOnlineSay>(go.GetComponentInChildren<PnlOnlineSay>(true));
    if (auto* o = onlineSay.get()) o->txt_onlinesay = Child<engine::Text>(o->gameObject(), MapItemParts::OnlineText);
}

void MapItem::On_MapClicked() {
    auto* m = MainMenuScript::i.get();
    if (!m) return;
    // Set before the menu is called, so the difficulty is in place when OnBtnCasualClicked runs.
    // Without a menu it stays untouched.
    GameState::OyunSeviye = seviye;
    m->OnBtnCasualClicked(&gameObject(), std::any(MapIdx));
}

void MapItemSurf::Awake() {
    engine::UI::RegisterHandler(
        "On_SurfMapClicked", [this] { On_SurfMapClicked(); }, this);
}
void MapItemSurf::OnDestroy() { engine::UI::UnregisterHandlers(this); }

void MapItemSurf::Bind() {
    auto& go = gameObject();
    Isim = Child<engine::Text>(go, MapItemParts::Name);
    Resim = Child<engine::Image>(go, MapItemParts::Picture);
    onlineSay = engine::Handle<PnlOnlineSay>(go.GetComponentInChildren<PnlOnlineSay>(true));
    if (auto* o = onlineSay.get()) o->txt_onlinesay = Child<engine::Text>(o->gameObject(), MapItemParts::OnlineText);
}

// Unlike a Casual click, this leaves GameState::OyunSeviye as it was.
void MapItemSurf::On_SurfMapClicked() {
    if (auto* m = MainMenuScript::i.get()) m->OnBtnSurfClicked(&gameObject(), std::any(MapIdx));
}

}  // namespace zelto
