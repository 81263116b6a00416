#pragma once
// Helpers that put primitive parts together into the procedural models of the view model and the
// third-person body: a part is a child object with a MeshRenderer, registered in a slot of the
// model's ModelRenderer. Cylinders and capsules run along their local y, boxes and wedges along z.
#include <string>

#include "movement/presentation/ModelRenderer.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Renderer.h"

namespace zelto {

// Turns its object about a local axis at a steady rate (spinners, player effects).
class SpinPart : public engine::Component {
public:
    ZELTO_CLONEABLE(SpinPart)
    engine::Vector3 axis{0, 1, 0};
    float degreesPerSecond = 90.0f;
    void Update() override;
};

class PartBuilder {
public:
    PartBuilder(engine::Transform* parent, ModelRenderer* model, bool castShadows = false)
        : parent_(parent), model_(model), shadows_(castShadows) {}

    // A part centred at `pos` with rotation `rot` (local to the builder's parent).
    engine::MeshRenderer* Add(const std::string& name, engine::PrimitiveShape shape, engine::Vector3 pos,
                              engine::Vector3 size, engine::Quaternion rot, int slot, engine::Color color,
                              float emission = 0.0f);
    // A part spanning from a to b: width w and height h across it (boxes: x and y; cylinders and
    // capsules: diameter w, depth h).
    engine::MeshRenderer* Between(const std::string& name, engine::PrimitiveShape shape, engine::Vector3 a,
                                  engine::Vector3 b, float w, float h, int slot, engine::Color color,
                                  float emission = 0.0f);
    // A builder that puts parts under a new child object at `pos` (same model and slots).
    PartBuilder Group(const std::string& name, engine::Vector3 pos = {},
                      engine::Quaternion rot = engine::Quaternion::identity()) const;

    engine::Transform* parent() const { return parent_; }
    ModelRenderer* model() const { return model_; }

private:
    engine::Transform* parent_;
    ModelRenderer* model_;
    bool shadows_;
};

// A child object with a ModelRenderer of its own.
ModelRenderer* NewModel(const std::string& name, engine::Transform* parent, engine::Vector3 pos = {},
                        engine::Quaternion rot = engine::Quaternion::identity());

}  // namespace zelto
