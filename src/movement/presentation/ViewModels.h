#pragma once
// The procedural models of the player's presentation, built from primitive parts so that the
// renderer draws them with no models on disk:
//  - one knife model per model name of the catalogue (IsimlerBaseTekil), its object named after
//    the model, with the material slots KnifeController paints (see docs/presentation.md);
//  - the first-person arms (slot 0 the glove, slot 1 the sleeves);
//  - the third-person body (slot 0 clothes, 1 skin, 2 shoes), its cape and one child per player
//    effect.
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace zelto {

class ModelRenderer;

// Colours a model shows before the catalogue's materials are applied.
namespace ModelColors {
inline constexpr engine::Color Handle{0.24f, 0.16f, 0.1f, 1.0f};
inline constexpr engine::Color Blade{0.76f, 0.78f, 0.82f, 1.0f};
inline constexpr engine::Color Extra{0.9f, 0.62f, 0.12f, 1.0f};
inline constexpr engine::Color Skin{0.87f, 0.69f, 0.56f, 1.0f};
inline constexpr engine::Color Sleeve{0.12f, 0.15f, 0.22f, 1.0f};
inline constexpr engine::Color Clothes{0.2f, 0.34f, 0.62f, 1.0f};
inline constexpr engine::Color Shoes{0.1f, 0.1f, 0.11f, 1.0f};
inline constexpr engine::Color Cape{0.7f, 0.12f, 0.14f, 1.0f};
}  // namespace ModelColors

// A knife model: its root object is named `modelName` and carries a ModelRenderer. Origin at the
// grip, +z along the blade, +y the spine. Known names get their own shape; any other name a
// knife whose proportions follow from the name.
engine::GameObject* BuildKnifeModel(const std::string& modelName, engine::Transform* parent);

struct ArmsRig {
    engine::GameObject* root = nullptr;   // "FpsArms": animated as a whole
    ModelRenderer* renderer = nullptr;    // slot 0 glove, slot 1 sleeves
    engine::GameObject* knife = nullptr;  // "Knife": the holder of the knife models, in the right fist
};
// The arms in the first-person camera's frame.
ArmsRig BuildArms(engine::Transform* camera);

struct BodyRig {
    engine::GameObject* root = nullptr;     // "TpsModel"
    ModelRenderer* body = nullptr;          // slots: clothes, skin, shoes
    engine::GameObject* cape = nullptr;     // "Cape"
    ModelRenderer* capeRenderer = nullptr;  // slot 0
    engine::GameObject* effects = nullptr;  // "PlayerEffects": child k shows effect k + 1
};
// The body in the player's frame (feet at y = -1, facing +z); `effectNames` are the catalogue's
// effect names from index 1 on.
BodyRig BuildBody(engine::Transform* player, const std::vector<std::string>& effectNames);

}  // namespace zelto
