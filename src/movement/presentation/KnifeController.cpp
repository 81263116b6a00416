/*
 * Keeps the first-person knife in step with the equipped one. Start gathers references and sizes
 * the model table, then Yenile turns the equipped knife index into a model index, builds that
 * model if needed, shows it alone and has MaterialUygula paint it. Two indexes run side by side:
 * the model index picks the shape, the knife index picks the colours, so several knives can share
 * one model. The glove is painted separately, on the arms' renderer.
 */
#include "movement/presentation/KnifeController.h"

#include "economy/InventoryHelpers.h"
#include "movement/SceneRefs.h"
#include "movement/presentation/ModelRenderer.h"
#include "movement/presentation/ViewModels.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "shared/GameState.h"

namespace zelto {
using engine::Color;
using engine::Log;

namespace {

// An entry of a per-index table; nothing (and a logged error naming the table) outside it.
template <class T>
const T* Entry(const std::vector<T>& table, int idx, const char* name) {
    if (idx >= 0 && idx < static_cast<int>(table.size())) return &table[static_cast<size_t>(idx)];
    Log::Error(std::string("KnifeController: ") + name + " has no entry " + std::to_string(idx));
    return nullptr;
}

// A missing renderer or table entry leaves the slot's present colour alone.
void Paint(ModelRenderer* r, int slot, const Color* c) {
    if (r && c) r->material(slot, *c);
}

// The first child that carries a ModelRenderer.
ModelRenderer* ChildModel(const ModelRenderer* of) {
    if (!of) return nullptr;
    for (auto* ch : of->transform().children())
        if (auto* m = ch->gameObject().GetComponent<ModelRenderer>()) return m;
    return nullptr;
}

}  // namespace

const ItemBilgiData& KnifeController::Katalog() const {
    if (const zelto::ItemBilgi* k = ItemBilgi.get()) return *k;
    return InventoryHelpers::Katalog();
}

void KnifeController::Start() {
    // References and models are taken here, so code that builds the arms can fill the fields
    // after adding the component.
    if (!modelHolderPath.empty()) ResolveInto(*this, "modelHolder", modelHolderPath, modelHolder);
    if (!playerMeshPath.empty()) PlayerMeshRenderer = ResolveComponent<ModelRenderer>(*this, playerMeshPath);
    if (!PlayerAnimator) PlayerAnimator = GetComponent<engine::Animator>();
    // A table filled by code is used as it stands; models are built on demand just for a table
    // sized here, whose indexes match IsimlerBaseTekil.
    if (Modeller.empty()) {
        // One slot per model name; a model is built the first time it is shown, so a scene
        // carries only the knives it showed.
        buildsModels_ = true;
        Modeller.resize(Katalog().IsimlerBaseTekil.size());
    }
    Yenile();
    eldivenMaterialDuzenle();
    // The instance started last is the one reachable through i.
    i = this;
    // The first random value comes after 0.1 s, then one every 2 s. The animator is looked up on
    // each call, so a lost one is skipped.
    InvokeRepeating(
        [this] {
            if (auto* a = PlayerAnimator.get()) a->SetInteger(std::string(Randomanim), engine::Random::Range(0, 100));
        },
        0.1f, 2.0f, "randomanim");
}

void KnifeController::Yenile() {
    const ItemBilgiData& kat = Katalog();
    const int k = InventoryHelpers::aktifBicak();
    const bool knifeKnown = k >= 0 && k < static_cast<int>(kat.IsimlerBase.size());
    int m = -1;
    if (knifeKnown) m = kat.ModelIdGetir(kat.IsimlerBase[static_cast<size_t>(k)]);
    else Log::Error("KnifeController: equipped knife " + std::to_string(k) + " is not in the catalogue");
    // A forced model index wins over the equipped knife's, even when that knife is unknown.
    if (knifePicsModelId >= 0) m = knifePicsModelId;
    if (m < 0) return;  // the model error is logged
    if (buildsModels_ && m < static_cast<int>(Modeller.size()) && !Modeller[static_cast<size_t>(m)] &&
        m < static_cast<int>(kat.IsimlerBaseTekil.size())) {
        engine::GameObject* holder = modelHolder ? modelHolder.get() : &gameObject();
        Modeller[static_cast<size_t>(m)] = BuildKnifeModel(kat.IsimlerBaseTekil[static_cast<size_t>(m)], &holder->transform());
    }
    // Checked before anything is hidden, so a missing model leaves the previous knife on screen.
    if (m >= static_cast<int>(Modeller.size()) || !Modeller[static_cast<size_t>(m)]) {
        Log::Error("KnifeController: no model " + std::to_string(m) + " to show");
        return;
    }
    for (auto& h : Modeller)
        if (auto* go = h.get()) go->SetActive(false);
    engine::GameObject* model = Modeller[static_cast<size_t>(m)].get();
    model->SetActive(true);
    shown_ = m;
    rendBicak = model->GetComponent<ModelRenderer>();
    // Picture mode paints with its own material index and returns before the animator is touched.
    if (bicakResimMode) {
        MaterialUygula(materyal_index);
        return;
    }
    if (auto* a = PlayerAnimator.get()) {
        // The animator trigger carries the model's name, so each model needs a trigger named
        // exactly as in the catalogue.
        if (m < static_cast<int>(kat.IsimlerBaseTekil.size())) a->SetTrigger(kat.IsimlerBaseTekil[static_cast<size_t>(m)]);
    } else {
        Log::Info("PlayerAnimator null");
    }
    // The material index is the knife index k, not m. With a forced model and an unknown knife
    // there is no valid k, and the model keeps the colours it was built with.
    if (knifeKnown) MaterialUygula(k);
}

// The object's name decides which slots exist and what they mean, so it must match the name the
// model was built under.
void KnifeController::MaterialUygula(int idx) {
    ModelRenderer* r = rendBicak.get();
    if (!r) return;
    const ItemBilgiData& kat = Katalog();
    const std::string& name = r->gameObject().name;
    if (name == "butterfly") {
        const Color* sap = Entry(kat.MaterialsSap, idx, "MaterialsSap");
        const Color* blade = Entry(kat.Materials, idx, "Materials");
        // The walk mirrors the hierarchy made in KnifeModels.cpp: handle half, then blade, then
        // the other half, each with its own slot 0. The three butterfly handles are optional
        // extras for models arranged differently.
        ModelRenderer* child = ChildModel(r);
        Paint(r, 0, sap);
        Paint(child, 0, blade);
        Paint(ChildModel(child), 0, sap);
        Paint(butterflyLeftMR.get(), 0, sap);
        Paint(butterflyRightMR.get(), 0, sap);
        Paint(butterflyBladeMR.get(), 0, blade);
    } else if (name == "eldiven") {
        const std::string* path = Entry(kat.MaterialPathEldivenler, idx, "MaterialPathEldivenler");
        if (!path) return;
        if (auto c = kat.MaterialYukle(*path)) r->material(0, *c);
    } else if (name.rfind("spinner", 0) == 0) {
        // Spinners put the blade colour in slot 0 and the handle colour in slot 1, the reverse of
        // the ordinary knives below.
        Paint(r, 0, Entry(kat.Materials, idx, "Materials"));
        Paint(r, 1, Entry(kat.MaterialsSap, idx, "MaterialsSap"));
        Paint(r, 2, Entry(kat.MaterialsSpinnerEk, idx, "MaterialsSpinnerEk"));
    } else {
        Paint(r, 0, Entry(kat.MaterialsSap, idx, "MaterialsSap"));
        Paint(r, 1, Entry(kat.Materials, idx, "Materials"));
    }
}

void KnifeController::eldivenMaterialDuzenle() {
    const engine::Scene* scene = gameObject().scene();
    // Outside the game scene the arms keep their material, and no glove lookup is made.
    if (!scene || scene->name() != GameState::GameSceneName) return;
    ModelRenderer* arms = PlayerMeshRenderer.get();
    if (!arms) return;
    const ItemBilgiData& kat = Katalog();
    const std::string* path = Entry(kat.MaterialPathEldivenler, InventoryHelpers::aktifEldiven(), "MaterialPathEldivenler");
    if (!path) return;
    if (auto c = kat.MaterialYukle(*path)) arms->material(0, *c);
}

}  // namespace zelto
