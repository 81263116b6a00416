/*
 * Assembles the knife viewer in code: a scene root with a camera and the models, and a panel of
 * labels and buttons on a canvas. The manager component on the root is what the caller gets back,
 * and it holds the models, the animator and the panel. The panel also carries the showcase
 * component, which works on the manager's three text labels instead of having its own. Models and
 * panel are left inactive, so showing them is up to the code that uses the viewer.
 */
#include "economy/BicakSahne.h"

#include "economy/EconomyWidgets.h"
#include "economy/InventoryHelpers.h"
#include "economy/KutuBicakSahneManager.h"
#include "economy/KutuScene.h"
#include "economy/PanelBicakGoster.h"
#include "economy/RankResimGosterici.h"
#include "platform/core/GameObject.h"
#include "platform/core/Renderer.h"
#include "platform/media/Animator.h"

namespace zelto {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {

// The position is relative to parent. Returning the renderer still lets the caller hang a further
// part below this one, through its transform().
engine::MeshRenderer* Part(const std::string& name, engine::Transform* parent, engine::PrimitiveShape shape,
                           Vector3 pos, Vector3 size) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform().localPosition(pos);
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->shape = shape;
    r->size = size;
    return r;
}

// One viewer model per knife model name; the renderers sit where KutuBicakSahneManager paints.
GameObject* Model(const std::string& name, engine::Transform* parent) {
    using engine::PrimitiveShape;
    // "butterfly" and "spinner" match as prefixes, so variants share a shape; "eldiven" has to
    // match exactly, and other names get the plain handle and blade.
    GameObject* go = GameObject::Create("Model_" + name, parent);
    if (name.rfind("butterfly", 0) == 0) {
        auto* own = go->AddComponent<engine::MeshRenderer>();
        own->shape = PrimitiveShape::Box;
        own->size = {0.05f, 0.45f, 0.04f};
        auto* blade = Part("Blade", &go->transform(), PrimitiveShape::Box, {0, 0.4f, 0}, {0.04f, 0.4f, 0.01f});
        // A child of the blade, so it moves with it. Its -0.4 undoes the blade's 0.4, which puts
        // it at (0.02, 0, 0) in the model, beside the first handle.
        Part("Handle2", &blade->transform(), PrimitiveShape::Box, {0.02f, -0.4f, 0}, {0.05f, 0.45f, 0.04f});
    } else if (name.rfind("spinner", 0) == 0) {
        Part("Blade", &go->transform(), PrimitiveShape::Cylinder, {0, 0, 0}, {0.5f, 0.02f, 0.5f});
        Part("Handle", &go->transform(), PrimitiveShape::Cylinder, {0, 0, 0}, {0.12f, 0.05f, 0.12f});
        Part("Extra", &go->transform(), PrimitiveShape::Sphere, {0, 0.03f, 0}, {0.06f, 0.06f, 0.06f});
    } else if (name == "eldiven") {
        // The renderer sits on the model object itself because BuildBicakSahne fetches
        // eldivenRenderer from that object, not from a child part.
        auto* own = go->AddComponent<engine::MeshRenderer>();
        own->shape = PrimitiveShape::Capsule;
        own->size = {0.3f, 0.45f, 0.15f};
    } else {
        // Taking size as full height, the handle spans -0.425 to -0.075 and the blade -0.075 to
        // 0.475, so they just meet; moving or resizing one means adjusting the other.
        Part("Handle", &go->transform(), PrimitiveShape::Cylinder, {0, -0.25f, 0}, {0.06f, 0.35f, 0.06f});
        Part("Blade", &go->transform(), PrimitiveShape::Wedge, {0, 0.2f, 0}, {0.02f, 0.55f, 0.08f});
    }
    go->SetActive(false);
    return go;
}

}  // namespace

KutuBicakSahneManager* BuildBicakSahne(engine::Transform* canvasRoot) {
    GameObject* sahne = GameObject::Create("BicakSahne");
    GameObject* cam = GameObject::Create("ViewerCamera", &sahne->transform());
    cam->transform().localPosition({0, 0, -2.2f});
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->backgroundColor = {0.08f, 0.09f, 0.13f, 1};
    camera->depth = 1;
    auto* viewer = sahne->AddComponent<KutuBicakSahneManager>();
    GameObject* models = GameObject::Create("Models", &sahne->transform());
    auto* anim = models->AddComponent<engine::Animator>();
    anim->controller(KutuViewerController());
    viewer->animator = anim;
    for (const auto& name : InventoryHelpers::Katalog().IsimlerBaseTekil) {
        GameObject* m = Model(name, &models->transform());
        // Filled in catalogue order, so with an empty list at the start Modeller[k] belongs to
        // IsimlerBaseTekil[k]; skipping a name would shift those after it.
        viewer->Modeller.emplace_back(m);
        if (name == "eldiven") {
            viewer->eldivenModel = m;
            viewer->eldivenRenderer = m->GetComponent<engine::MeshRenderer>();
        }
    }

    if (!canvasRoot) canvasRoot = &ui::MakeCanvas("BicakSahneCanvas", 10)->transform();
    GameObject* panel =
        &ui::Picture("ViewerPanel", canvasRoot, {0.5f, 0}, {0, 330}, {900, 220}, "", {0, 0, 0, 0.7f})->gameObject();
    viewer->txtIsim = ui::Label("Isim", &panel->transform(), {0.5f, 0.5f}, {0, 55}, {880, 60}, "", 48);
    viewer->txtIsimBase =
        ui::Label("IsimBase", &panel->transform(), {0.5f, 0.5f}, {0, -5}, {880, 50}, "", 36, {1, 0.85f, 0.2f, 1});
    viewer->txtFiyat = ui::Label("Fiyat", &panel->transform(), {0.5f, 0.5f}, {0, -65}, {880, 50}, "", 32);
    ui::ButtonParts close = ui::MakeButton("BtnViewerClose", &panel->transform(), {1, 1}, {-40, -40}, {70, 70}, "X",
                                           {0.75f, 0.2f, 0.2f, 1});
    // The showcase parts: nickname and rank emblem on the left, share on the right, the header above.
    auto* show = panel->AddComponent<PanelBicakGoster>();
    // These are the same label objects the viewer holds, so a text set through either component
    // replaces the other's.
    show->txtIsım = viewer->txtIsim;
    show->txtIsımBase = viewer->txtIsimBase;
    show->txtPrice = viewer->txtFiyat;
    show->txtNick = ui::Label("Nick", &panel->transform(), {0, 0.5f}, {130, 50}, {240, 50}, "", 30);
    engine::Image* emblem = ui::Picture("RankEmblem", &panel->transform(), {0, 0.5f}, {130, -35}, {90, 90}, "");
    emblem->raycastTarget(false);
    auto* rank = emblem->gameObject().AddComponent<RankResimGosterici>();
    rank->resim = emblem;
    show->resimGosterici = rank;
    ui::ButtonParts share =
        ui::MakeButton("BtnShare", &panel->transform(), {1, 0}, {-110, 50}, {180, 70}, "SHARE", {0.2f, 0.45f, 0.8f, 1});
    share.label->fontSize(32);
    show->btnShare = share.button;
    show->btnClose = close.button;
    engine::Image* head = ui::Picture("Header", &panel->transform(), {0.5f, 1}, {0, 45}, {600, 70}, "showcase_header",
                                      {0.95f, 0.75f, 0.2f, 1});
    ui::Label("Text", &head->transform(), {0.5f, 0.5f}, {0, 0}, {600, 70}, "SHOWCASE", 40, {0.1f, 0.1f, 0.1f, 1});
    show->header = &head->gameObject();
    // Called once the labels, buttons, emblem and header are assigned; a further field that
    // Hazirla is to see has to be set above this call.
    show->Hazirla();
    // The listener outlives this function, so it keeps a handle and does nothing once the panel is
    // destroyed.
    engine::Handle<GameObject> hp(panel);
    close.button->AddListener(
        [hp] {
            if (auto* p = hp.get()) p->SetActive(false);
        },
        "OnViewerClose");
    panel->SetActive(false);
    viewer->panel = panel;
    return viewer;
}

}  // namespace zelto
