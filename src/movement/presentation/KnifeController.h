#pragma once
// The first-person view model: shows the equipped knife's model in the arms, painted with the
// catalogue's materials for that knife, and paints the arms with the equipped glove. Also serves
// the item-picture renderer in picture mode (a forced model and material index).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "economy/ItemBilgi.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/media/Animator.h"

namespace zelto {

class ModelRenderer;

class KnifeController : public engine::Component {
public:
    ZELTO_COMPONENT(KnifeController)

    static inline engine::Handle<KnifeController> i;
    // Our animator keys parameters by name; this is the name of the random-motion integer.
    static constexpr std::string_view Randomanim = "randomanim";

    // Knife models by model index. Left empty, it gets one entry per catalogue model name, each
    // built when first shown.
    std::vector<engine::Handle<engine::GameObject>> Modeller;
    engine::Handle<ModelRenderer> PlayerMeshRenderer;           // the arms (slot 0: glove)
    engine::Handle<zelto::ItemBilgi> ItemBilgi;                 // empty: the shared catalogue
    engine::Handle<engine::Animator> PlayerAnimator;            // the arms' animator
    engine::Handle<ModelRenderer> rendBicak;                    // renderer of the shown knife
    engine::Handle<ModelRenderer> butterflyLeftMR, butterflyRightMR, butterflyBladeMR;  // optional
    int knifePicsModelId = -1;     // >= 0: this model index instead of the equipped knife's
    bool bicakResimMode = false;   // picture mode
    int materyal_index = 0;        // material index used in picture mode

    // Where the models are built (empty: this object).
    engine::Handle<engine::GameObject> modelHolder;
    std::string modelHolderPath, playerMeshPath;

    // Re-reads the equipped knife and shows it (start and every game start).
    void Yenile();
    // Applies the equipped glove to the arms (only in the game scene).
    void eldivenMaterialDuzenle();
    // Paints the shown model with the materials of index `idx`, by the model's object name.
    void MaterialUygula(int idx);

    // The catalogue in use.
    const ItemBilgiData& Katalog() const;
    // Index of the shown model, -1 when none.
    int GosterilenModel() const { return shown_; }

    // Takes its references, Yenile, the glove, registers as i, and sets the random motion every
    // 2 seconds.
    void Start() override;

private:
    int shown_ = -1;
    bool buildsModels_ = false;
};

}  // namespace zelto
