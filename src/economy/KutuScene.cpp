/*
 * Builds the case-opening screen in code and wires its parts together. BuildKutuScene creates the
 * widgets first, then the prize viewer and last the managers, since these are given pointers to
 * what was built before. The strip's Animator plays a shared slide clip between the two positions
 * of KutuSeritGeometri, and the clip's end event carries the name defined by the
 * KutuAnimasyonBittiKontrol on the same object. Button presses reach the managers through handles.
 */
#include "economy/KutuScene.h"

#include "economy/BicakSahne.h"
#include "economy/EconomyWidgets.h"
#include "economy/ItemCatalogue.h"
#include "economy/KutuAcManager.h"
#include "economy/KutuAnimasyonBittiKontrol.h"
#include "economy/KutuBicakSahneManager.h"
#include "economy/KutuItem.h"
#include "economy/RewardedAdsManagerKutu.h"
#include "platform/core/GameObject.h"
#include "platform/core/Renderer.h"
#include "platform/core/Scene.h"
#include "platform/media/Animator.h"
#include "platform/media/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace zelto {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using ui::ButtonParts;
using ui::Label;
using ui::LoadingOverlay;
using ui::MakeButton;
using ui::Picture;
using ui::Widget;

// The centre of the first cell is 0.5 * 330 = 165 from the strip's left edge, so the start at
// -112.5 puts it 52.5 right of the marker. The 52.5 balances the offset range, since -210 to 105
// has its middle at -52.5.
float KutuSeritGeometri::Baslangic() { return -0.5f * HucreGenislik + 52.5f; }
float KutuSeritGeometri::Bitis() { return -47.5f * HucreGenislik + 52.5f; }

std::shared_ptr<const engine::AnimatorController> KutuSeritController() {
    // Built once on the first call and shared afterwards; the pointer to const keeps callers from
    // altering it.
    static std::shared_ptr<const engine::AnimatorController> shared = [] {
        auto clip = std::make_shared<engine::AnimationClip>();
        clip->name = "Slide";
        clip->length = KutuSeritGeometri::SureSaniye;
        engine::AnimTrack tr;
        tr.property = engine::AnimProperty::Position;
        engine::AnimKey a, b;
        a.time = 0;
        a.v[0] = KutuSeritGeometri::Baslangic();
        a.interpolation = engine::AnimInterpolation::Smooth;
        b.time = clip->length;
        b.v[0] = KutuSeritGeometri::Bitis();
        tr.keys = {a, b};
        clip->tracks.push_back(tr);
        engine::AnimEventSpec end;
        // Placed at the very end of the clip, so the finish is signalled when the strip has
        // reached Bitis, 4.5 seconds in.
        end.time = clip->length;
        end.function = KutuAnimasyonBittiKontrol::EventName;
        clip->events.push_back(end);
        return engine::AnimatorController::Triggered("kutu_strip", "oynat", clip);
    }();
    return shared;
}

std::shared_ptr<const engine::AnimatorController> KutuViewerController() {
    static std::shared_ptr<const engine::AnimatorController> shared = [] {
        auto clip = std::make_shared<engine::AnimationClip>();
        clip->name = "Spin";
        clip->length = 6.0f;
        clip->loop = true;
        engine::AnimTrack tr;
        tr.property = engine::AnimProperty::EulerAngles;
        engine::AnimKey a, b;
        a.time = 0;
        b.time = clip->length;
        // Only y turns, by 360 degrees in 6 seconds; the last pose equals the first, so the loop
        // has no visible jump.
        b.v[1] = 360;
        tr.keys = {a, b};
        clip->tracks.push_back(tr);
        return engine::AnimatorController::Triggered("kutu_viewer", "Oynat", clip);
    }();
    return shared;
}

void BuildKutuScene(engine::Scene& scene) {
    scene.environment().sky = "kutu";
    scene.environment().skyTop = {0.08f, 0.09f, 0.13f};
    scene.environment().skyHorizon = {0.12f, 0.13f, 0.18f};
    scene.environment().skyBottom = {0.05f, 0.05f, 0.07f};

    const ItemCatalogueDoc& doc = ItemCatalogue::Default();
    const Color green = KutuAcManager::ActiveColor;

    // --- Interface ---------------------------------------------------------------------------------
    GameObject* canvasGo = ui::MakeCanvas("KutuCanvas");
    engine::Transform* root = &canvasGo->transform();

    engine::Text* header = Label("Header", root, {0.5f, 1}, {0, -70}, {900, 90}, "", 64);
    GameObject* coinPanel = Widget("CoinPanel", root, {1, 1}, {-230, -70}, {380, 80});
    GameObject* coinIcon =
        &Picture("CoinIcon", &coinPanel->transform(), {0, 0.5f}, {40, 0}, {64, 64}, "zp_icon")->gameObject();
    engine::Text* coin =
        Label("Coin", &coinPanel->transform(), {0.5f, 0.5f}, {40, 0}, {280, 80}, "0", 48, {1, 0.85f, 0.2f, 1});
    ButtonParts close = MakeButton("BtnClose", root, {0, 1}, {90, -70}, {120, 100}, "X", {0.75f, 0.2f, 0.2f, 1});

    GameObject* kutuPanel = Widget("KutuPanel", root, {0.5f, 0.5f}, {0, 0}, {1700, 700});
    engine::Transform* kp = &kutuPanel->transform();
    std::vector<GameObject*> pictures;
    const char* caseSprites[] = {"case_knife", "case_glove", "case_spinner", "case_booster"};
    const char* caseNames[] = {"CaseKnife", "CaseGlove", "CaseSpinner", "CaseBooster"};
    // All four pictures share one spot and start hidden; the vector keeps the order of the arrays,
    // which kutuResimler takes over below.
    for (int n = 0; n < 4; ++n) {
        GameObject* p = &Picture(caseNames[n], kp, {0.5f, 1}, {0, -90}, {220, 160}, caseSprites[n])->gameObject();
        p->SetActive(false);
        pictures.push_back(p);
    }
    GameObject* viewport =
        &Picture("StripViewport", kp, {0.5f, 0.5f}, {0, -40}, {1650, 340}, "", {0, 0, 0, 0.6f})->gameObject();
    // The 50 cells slide far past the frame; only the part inside it is drawn.
    viewport->AddComponent<engine::RectMask2D>();
    // The pivot is on the left edge: the geometry measures the cells from there, and the strip can
    // widen to its content without moving the first cell.
    GameObject* strip = Widget("Strip", &viewport->transform(), {0.5f, 0.5f}, {0, 0},
                               {KutuSeritGeometri::HucreGenislik, KutuSeritGeometri::HucreYukseklik}, {0, 0.5f});
    // Waits where the slide begins, so starting the animation causes no jump.
    strip->transform().localPosition({KutuSeritGeometri::Baslangic(), 0, 0});
    auto* layout = strip->AddComponent<engine::LayoutGroup>(engine::LayoutGroup::Kind::Horizontal);
    layout->resizeToContent(true);
    auto* stripAnim = strip->AddComponent<engine::Animator>();
    stripAnim->controller(KutuSeritController());
    strip->AddComponent<KutuAnimasyonBittiKontrol>();
    // Belongs to the fixed viewport rather than the strip, so it stays in the centre while the
    // cells slide.
    Picture("Marker", &viewport->transform(), {0.5f, 0.5f}, {0, 0}, {6, 340}, "", {1, 0.85f, 0.2f, 1})
        ->raycastTarget(false);

    // The cell template (inactive; copied into the strip).
    GameObject* templates = Widget("Templates", kp, {0.5f, 0.5f}, {0, 0}, {10, 10});
    // Switching off the holder hides the template while the cell's own active flag stays on, so a
    // copy placed under the strip shows at once.
    templates->SetActive(false);
    engine::Image* cellBg =
        Picture("KutuItem", &templates->transform(), {0, 1},
                {KutuSeritGeometri::HucreGenislik / 2, -KutuSeritGeometri::HucreYukseklik / 2},
                {KutuSeritGeometri::HucreGenislik - 10, KutuSeritGeometri::HucreYukseklik}, "", Color::black());
    GameObject* cellGo = &cellBg->gameObject();
    auto* cell = cellGo->AddComponent<KutuItem>();
    engine::Image* cellPic = Picture("Resim", &cellGo->transform(), {0.5f, 0.5f}, {0, 30}, {240, 180}, "");
    engine::Text* cellModel = Label("IsimBase", &cellGo->transform(), {0.5f, 0}, {0, 70}, {300, 40}, "", 28);
    engine::Text* cellName =
        Label("Isim", &cellGo->transform(), {0.5f, 0}, {0, 30}, {300, 40}, "", 28, {1, 0.85f, 0.2f, 1});
    // The links are set relative to the cell, so that each copy finds its own picture and texts
    // rather than the template's.
    cell->arkaPlan.Set(cellBg, *cell);
    cell->resim.Set(cellPic, *cell);
    cell->txtIsimBase.Set(cellModel, *cell);
    cell->txtIsim.Set(cellName, *cell);

    ButtonParts open = MakeButton("BtnKutuAc", root, {0.5f, 0}, {0, 150}, {520, 130}, "", green);
    GameObject* normalPanel = Widget("NormalButtonPanel", root, {0.5f, 0}, {0, 150}, {1800, 140});
    ButtonParts freeCase =
        MakeButton("BtnFreeCase", &normalPanel->transform(), {1, 0.5f}, {-320, 0}, {560, 120}, "", green);
    ButtonParts banner = MakeButton("BtnBanner", &normalPanel->transform(), {0.5f, 1}, {0, 660}, {900, 90}, "", green);

    KutuBicakSahneManager* viewer = BuildBicakSahne(root);
    // Relies on BuildBicakSahne making the camera its first child; reordering the viewer's
    // children would move the tag.
    viewer->gameObject().transform().GetChild(0)->gameObject().tag = "MainCamera";

    GameObject* loading = LoadingOverlay(root);

    // --- Managers ----------------------------------------------------------------------------------
    GameObject* managers = GameObject::Create("KutuManager");
    auto* bilgi = managers->AddComponent<ItemBilgi>(doc.items);
    auto* capes = managers->AddComponent<ItemBilgiCapeMaterials>();
    capes->MaterialsCape = doc.capeMaterials;
    auto* audio = managers->AddComponent<engine::AudioSource>();
    audio->playOnAwake = false;
    auto* m = managers->AddComponent<KutuAcManager>();
    m->itemBilgi = bilgi;
    m->seritKonteyner = strip->GetComponent<engine::RectTransform>();
    m->hucreSablon = cellGo;
    m->seritAnimator = stripAnim;
    m->btnKutuAc = open.button;
    m->txtBtnKutuAc = open.label;
    m->btnExtraCase = &freeCase.button->gameObject();
    m->txtCoin = coin;
    m->txtHeader = header;
    for (auto* p : pictures) m->kutuResimler.emplace_back(p);
    m->coinIcon = coinIcon;
    m->normalButonPanel = normalPanel;
    m->kutuPanel = kutuPanel->GetComponent<engine::RectTransform>();
    m->loadingPanel = loading;
    m->ses = audio;
    m->bicakSahne = viewer;

    auto* ads = managers->AddComponent<RewardedAdsManagerKutu>();
    ads->btnExtraCase = freeCase.button;
    ads->txtExtraCase = freeCase.label;
    ads->btnBanner = banner.button;
    ads->txtBanner = banner.label;

    // The listeners hold handles, not raw pointers: a press that comes after a manager is
    // destroyed finds null and does nothing.
    engine::Handle<KutuAcManager> hm(m);
    engine::Handle<RewardedAdsManagerKutu> ha(ads);
    open.button->AddListener(
        [hm] {
            if (auto* x = hm.get()) x->KutuAc();
        },
        "KutuAc");
    close.button->AddListener(
        [hm] {
            if (auto* x = hm.get()) x->On_BtnClose();
        },
        "On_BtnClose");
    freeCase.button->AddListener(
        [ha] {
            if (auto* x = ha.get()) x->OnShowAdClicked();
        },
        "OnShowAdClicked");
    banner.button->AddListener(
        [ha] {
            if (auto* x = ha.get()) x->OnShowAdBannerClicked();
        },
        "OnShowAdBannerClicked");
}

}  // namespace zelto
