/*
 * Builds the lucky wheel screen object by object and answers read-only trace queries about it. The
 * widgets and the components on the wheel are created first, then the manager, and only then are
 * the handles between them filled in, because they refer to each other. A button press reaches the
 * manager through a handle, and the wheel's animator is given a controller with one spin clip
 * whose closing event marks the end of the turn. Tiles and manager take their segment texts from
 * the same list in the same order, so tile s shows segment s.
 */
#include "economy/LuckyWheelScene.h"

#include <cmath>

#include "economy/BicakSahne.h"
#include "economy/EconomyWidgets.h"
#include "economy/InventoryHelpers.h"
#include "economy/ItemCatalogue.h"
#include "economy/KutuBicakSahneManager.h"
#include "economy/LuckyWheelAnimasyonBittiKontrol.h"
#include "economy/LuckyWheelGorunum.h"
#include "economy/LuckyWheelManager.h"
#include "economy/LuckyWheelSegments.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/headless/Runner.h"
#include "platform/media/Animator.h"
#include "platform/media/AudioSource.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace zelto {

using engine::Color;
using engine::GameObject;
using ui::ButtonParts;
using ui::Label;
using ui::LoadingOverlay;
using ui::MakeButton;
using ui::Picture;
using ui::Widget;

// The controller is built on the first call and the same const object is returned from then on, so
// all animators that use it share one clip. The clip's length must be set before the keys and the
// event are made, since both take their times from it.
std::shared_ptr<const engine::AnimatorController> LuckyWheelController() {
    static std::shared_ptr<const engine::AnimatorController> shared = [] {
        auto clip = std::make_shared<engine::AnimationClip>();
        clip->name = "Donus";
        clip->length = LuckyWheelAnimasyon::SureSaniye;
        engine::AnimTrack tr;
        tr.property = engine::AnimProperty::Float;
        // The track drives a named float and not the wheel's rotation: the clip holds only
        // progress from 0 to 1, the same for every segment. Taking the name from LuckyWheelGorunum
        // keeps it defined in one place.
        tr.name = LuckyWheelGorunum::DonusKanal;
        // Fast at once, slowing to a stop: 1 - (1 - x)^3, sampled densely enough to look smooth.
        constexpr int kKeys = 40;
        // The bound is inclusive, giving 41 keys, so the last one has x = 1 exactly and sits at
        // the clip's end. Stopping at k = 39 would end the curve at 4.875 s with the value still
        // just short of 1.
        for (int k = 0; k <= kKeys; ++k) {
            float x = static_cast<float>(k) / kKeys;
            engine::AnimKey key;
            key.time = x * clip->length;
            // Half way through, k = 20 gives x = 0.5 and a value of 1 - 0.125 = 0.875 at 2.5 s, so
            // seven eighths of the motion is done in the first half of the clip.
            key.v[0] = 1.0f - std::pow(1.0f - x, 3.0f);
            tr.keys.push_back(key);
        }
        clip->tracks.push_back(tr);
        engine::AnimEventSpec end;
        // The event shares its time with the last key, so the turn is reported finished when
        // progress reaches 1 and not while the wheel is still moving.
        end.time = clip->length;
        end.function = LuckyWheelAnimasyonBittiKontrol::EventName;
        clip->events.push_back(end);
        return engine::AnimatorController::Triggered("wheel_turn", "oynat", clip);
    }();
    return shared;
}

namespace {

// Tile face and colour of a segment text.
std::pair<std::string, Color> DilimYuzu(const std::string& text) {
    // A text that Parse rejects still gets a tile, a grey one marked "?", so the caller can use
    // the result without a check.
    auto seg = LuckyWheelSegments::Parse(text);
    if (!seg) return {"?", {0.3f, 0.3f, 0.3f, 1}};
    switch (seg->tur) {
        case WheelSegment::Tur::Knife:
            return {LuckyWheelManager::Metin("wheel.knife", "KNIFE"), {0.78f, 0.22f, 0.24f, 1}};
        case WheelSegment::Tur::Glove:
            return {LuckyWheelManager::Metin("wheel.glove", "GLOVE"), {0.2f, 0.45f, 0.8f, 1}};
        case WheelSegment::Tur::Spinner:
            return {LuckyWheelManager::Metin("wheel.spinner", "SPINNER"), {0.55f, 0.3f, 0.75f, 1}};
        // The face is made from the parsed number and not from the text: "zp250" shows as "250
        // ZP", and "zp007" would show as "7 ZP".
        case WheelSegment::Tur::Zp: return {std::to_string(seg->zp) + " ZP", {0.85f, 0.62f, 0.12f, 1}};
    }
    // Reached only if tur holds none of the listed kinds; it gives the same grey face as a text
    // that does not parse.
    return {"?", {0.3f, 0.3f, 0.3f, 1}};
}

}  // namespace

// Must run parents first, since each widget is attached to a transform that already exists. The
// local pointers kept along the way are what the manager's handles are filled from at the end.
void BuildLuckyWheelScene(engine::Scene& scene) {
    scene.environment().sky = "wheel";
    scene.environment().skyTop = {0.08f, 0.09f, 0.13f};
    scene.environment().skyHorizon = {0.12f, 0.13f, 0.18f};
    scene.environment().skyBottom = {0.05f, 0.05f, 0.07f};

    const ItemCatalogueDoc& doc = ItemCatalogue::Default();
    // This is a reference into the segment cache, so LuckyWheelSegments::Forget must not run while
    // the scene is being built. The list may be empty after a failed load; the tile loop then
    // makes nothing and the rest of the screen is still built.
    const std::vector<std::string>& segments = LuckyWheelSegments::Default();

    GameObject* canvasGo = ui::MakeCanvas("WheelCanvas");
    engine::Transform* root = &canvasGo->transform();

    engine::Text* header = Label("txtWheelHeader", root, {0.5f, 1}, {0, -70}, {900, 90}, "LUCKY WHEEL", 64);
    GameObject* coinPanel = Widget("CoinPanel", root, {1, 1}, {-230, -70}, {380, 80});
    Picture("CoinIcon", &coinPanel->transform(), {0, 0.5f}, {40, 0}, {64, 64}, "zp_icon");
    engine::Text* coin =
        Label("Coin", &coinPanel->transform(), {0.5f, 0.5f}, {40, 0}, {280, 80}, "0", 48, {1, 0.85f, 0.2f, 1});
    ButtonParts close = MakeButton("BtnClose", root, {0, 1}, {90, -70}, {120, 100}, "X", {0.75f, 0.2f, 0.2f, 1});

    // --- The wheel ---------------------------------------------------------------------------------
    GameObject* wheel = Widget("Wheel", root, {0.5f, 0.5f}, {-300, -50}, {900, 900});
    engine::Transform* wt = &wheel->transform();
    Picture("Rim", wt, {0.5f, 0.5f}, {0, 0}, {900, 900}, "", {0.13f, 0.14f, 0.19f, 1})->raycastTarget(false);
    auto* anim = wheel->AddComponent<engine::Animator>();
    anim->controller(LuckyWheelController());
    auto* kontrol = wheel->AddComponent<LuckyWheelAnimasyonBittiKontrol>();
    GameObject* resim = Widget("WheelResim", wt, {0.5f, 0.5f}, {0, 0}, {10, 10});
    // Matches the manager's initial donusAcisi of 15, which is s * 30 + 15 for s = 0. Twelve
    // segments take 30 degrees each, so the 15 is half a segment.
    resim->transform().localEulerAngles({0, 0, 15});
    auto* gorunum = wheel->AddComponent<LuckyWheelGorunum>();
    gorunum->animator = anim;
    gorunum->yaricap = 365.0f;
    for (size_t s = 0; s < segments.size(); ++s) {
        auto [face, colour] = DilimYuzu(segments[s]);
        // Every tile starts at the centre of the wheel; no position on the ring is worked out
        // here. The view component gets the radius and the tiles instead.
        engine::Image* tile =
            Picture("Dilim" + std::to_string(s), &resim->transform(), {0.5f, 0.5f}, {0, 0}, {150, 72}, "", colour);
        tile->raycastTarget(false);
        Label("txtDilim" + std::to_string(s), &tile->gameObject().transform(), {0.5f, 0.5f}, {0, 0}, {146, 68}, face,
              28);
        // Tiles are appended in segment order, so index s in dilimler is segment s. Skipping a
        // tile in this loop would shift all later ones against the manager's list.
        gorunum->dilimler.emplace_back(tile->gameObject().GetComponent<engine::RectTransform>());
    }
    engine::Image* hub = Picture("Hub", wt, {0.5f, 0.5f}, {0, 0}, {300, 300}, "", {0.2f, 0.22f, 0.3f, 1});
    hub->raycastTarget(false);
    engine::Text* credit = Label("txtCredit", &hub->gameObject().transform(), {0.5f, 0.5f}, {0, 20}, {280, 110}, "0",
                                 96, {1, 0.85f, 0.2f, 1});
    Label("txtCreditLabel", &hub->gameObject().transform(), {0.5f, 0.5f}, {0, -70}, {280, 50}, "WHEEL CREDIT", 30);
    // The pointer above the top tile.
    Picture("Pointer", wt, {0.5f, 0.5f}, {0, 470}, {24, 80}, "", {1, 0.85f, 0.2f, 1})->raycastTarget(false);

    // --- Side panel --------------------------------------------------------------------------------
    GameObject* side = Widget("SidePanel", root, {0.5f, 0.5f}, {560, -40}, {700, 760});
    engine::Transform* st = &side->transform();
    engine::Text* bonusLabel = Label("txtNextBonusLabel", st, {0.5f, 1}, {0, -60}, {680, 60}, "NEXT BONUS", 36);
    engine::Text* bonus =
        Label("txtNextBonus", st, {0.5f, 1}, {0, -140}, {680, 90}, "00:00:00", 72, {1, 0.85f, 0.2f, 1});
    engine::Text* desc = Label("txtDescription", st, {0.5f, 1}, {0, -250}, {680, 110}, "", 30);
    ButtonParts turn = MakeButton("BtnTurn", st, {0.5f, 0.5f}, {0, -80}, {560, 130}, "", LuckyWheelManager::TurnColor);
    GameObject* banner = &Picture("VideoBanner", st, {0.5f, 0}, {0, 230}, {680, 70}, "", {0, 0, 0, 0.5f})->gameObject();
    Label("txtVideoBanner", &banner->transform(), {0.5f, 0.5f}, {0, 0}, {660, 60}, "OUT OF CREDITS? WATCH A VIDEO", 28);
    ButtonParts extra =
        MakeButton("BtnExtraTurn", st, {0.5f, 0}, {0, 120}, {560, 110}, "+1 TURN WITH VIDEO", {0, 0.68f, 0.18f, 1});

    KutuBicakSahneManager* viewer = BuildBicakSahne(root);
    // This relies on the child order that BuildBicakSahne produces: child 0 of the viewer's object
    // must exist and be the one meant to carry the main camera tag.
    viewer->gameObject().transform().GetChild(0)->gameObject().tag = "MainCamera";

    GameObject* loading = LoadingOverlay(root);

    // --- Managers ----------------------------------------------------------------------------------
    GameObject* managers = GameObject::Create("LuckyWheelManager");
    auto* bilgi = managers->AddComponent<ItemBilgi>(doc.items);
    auto* capes = managers->AddComponent<ItemBilgiCapeMaterials>();
    capes->MaterialsCape = doc.capeMaterials;
    auto* audio = managers->AddComponent<engine::AudioSource>();
    audio->playOnAwake = false;
    auto* m = managers->AddComponent<LuckyWheelManager>();
    // The manager gets its own copy of the texts, so a later Forget of the cache does not change
    // the wheel of a screen that is already built.
    m->WheelItemTipleri = segments;
    m->itemBilgi = bilgi;
    m->loadingPanel = loading;
    m->bicakSahne = viewer;
    m->btnTurn = turn.button;
    m->txtBtnTurn = turn.label;
    m->ses = audio;
    m->txtCoin = coin;
    m->txtHeader = header;
    m->wheelAnimator = anim;
    m->wheelResim = resim;
    m->txtCredit = credit;
    m->txtNextBonus = bonus;
    m->txtNextBonusLabel = bonusLabel;
    m->txtDescription = desc;
    m->videoBanner = banner;
    m->btnExtraTurn = extra.button;
    // The two components on the wheel were added before the manager existed, so their links back
    // to it can only be set now.
    kontrol->lwm = m;
    gorunum->lwm = m;

    // The listeners hold a handle, not the raw pointer, and look it up at each press. If the
    // manager is gone by then, get() gives null and the press does nothing.
    engine::Handle<LuckyWheelManager> hm(m);
    auto call = [hm](void (LuckyWheelManager::*fn)()) {
        return [hm, fn] {
            if (auto* x = hm.get()) (x->*fn)();
        };
    };
    turn.button->AddListener(call(&LuckyWheelManager::On_BtnLuckyWheel), "On_BtnLuckyWheel");
    extra.button->AddListener(call(&LuckyWheelManager::On_BtnExtraTurn), "On_BtnExtraTurn");
    close.button->AddListener(call(&LuckyWheelManager::On_BtnClose), "On_BtnClose");
}

namespace {

using engine::Json;

// Receives the field name without its "wheel." prefix. Credit and timer are answered before the
// manager check because they come from stored counts and need no open wheel screen. The other
// fields give JSON null without a manager, and so does an unknown name; the optional itself is
// filled on every path.
std::optional<Json> WheelField(const std::string& rest) {
    LuckyWheelManager* m = LuckyWheelManager::i.get();
    if (rest == "credit") return Json(LuckyWheelManager::Credit());
    if (rest == "timer") return Json(LuckyWheelManager::Timer());
    if (!m) return Json(nullptr);
    // A label that is missing or hidden reads as null, so a trace tells what is on screen and not
    // text left over in an inactive object.
    auto text = [](engine::Text* t) -> Json {
        if (!t || !t->gameObject().activeInHierarchy()) return nullptr;
        return t->text();
    };
    auto shown = [](engine::Button* b) { return b && b->gameObject().activeInHierarchy(); };
    if (rest == "button") return shown(m->btnTurn.get()) ? text(m->txtBtnTurn.get()) : Json(nullptr);
    // The shown test has to come first: it also covers a missing button, which the right-hand side
    // would otherwise dereference.
    if (rest == "button.active") return Json(shown(m->btnTurn.get()) && m->btnTurn->interactable());
    if (rest == "extra") return Json(shown(m->btnExtraTurn.get()));
    if (rest == "spinning") return Json(m->spinning);
    if (rest == "segment") return Json(m->secilenSegment);
    if (rest == "turns") return Json(m->say_tur);
    if (rest == "rotation") return Json(m->donusAcisi);
    if (rest == "angle") {
        auto* w = m->wheelAnimator.get();
        auto* g = w ? w->GetComponent<LuckyWheelGorunum>() : nullptr;
        // Rounded to three decimals to keep traces steady against tiny float differences: 44.99996
        // becomes 45. This is the angle held by the view component, while "rotation" above is the
        // manager's value for the last turn.
        return g ? Json(std::round(g->aci() * 1000.0f) / 1000.0f) : Json(nullptr);
    }
    if (rest == "prize")
        return Json{{"tip", std::string(EnumName(m->secilenItem.tip))},
                    {"isimBase", m->secilenItem.isimBase},
                    {"isim", m->secilenItem.isim},
                    {"id", m->secilenItem.id},
                    {"zp", m->secilenItem.zp}};
    if (rest == "coin") return text(m->txtCoin.get());
    if (rest == "creditText") return text(m->txtCredit.get());
    if (rest == "nextBonus") return text(m->txtNextBonus.get());
    if (rest == "description") return text(m->txtDescription.get());
    if (rest == "sound") return Json(m->sonSes);
    if (rest == "viewer") {
        KutuBicakSahneManager* v = m->bicakSahne.get();
        // Null here means the prize viewer is closed; an object means its panel is active.
        if (!v || !v->panel || !v->panel->activeInHierarchy()) return Json(nullptr);
        return Json{{"isim", v->txtIsim ? v->txtIsim->text() : ""}, {"glove", v->eldivenGosteriliyor}};
    }
    return Json(nullptr);
}

}  // namespace

// The flag is set before the prefix is added, so repeated calls from scene setup or tests register
// WheelField once.
void RegisterLuckyWheelTrace() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::Runner::AddTracePrefix("wheel.", WheelField);
}

}  // namespace zelto
