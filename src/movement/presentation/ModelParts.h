#pragma once
// Helpers that put primitive parts together into the procedural models of the view model and the
// third-person body. Parts are baked into one triangle mesh per material slot on the object they
// are built on (a MeshRenderer of shape Mesh, registered in that slot of the model's
// ModelRenderer), so a model of dozens of parts costs the engine a handful of components. Only
// what must move on its own (a spinning rotor, the butterfly's chain) becomes a child object.
// Cylinders and capsules run along their local y, boxes and wedges along z.
#include <map>
#include <memory>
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

// Appends the triangles of a primitive (inside its size box, centred on `pos`, turned by `rot`),
// wound so that Cross(b - a, c - a) faces outwards. False for shapes without triangles.
bool BakePrimitive(engine::PrimitiveShape shape, const engine::Vector3& size, const engine::Quaternion& rot,
                   const engine::Vector3& pos, std::vector<engine::Vector3>& vertices, std::vector<int>& indices);

class PartBuilder {
public:
    PartBuilder(engine::Transform* target, ModelRenderer* model, bool castShadows = false);

    // A part centred at `pos` with rotation `rot`, in the builder's frame. The first part of a
    // slot on this object gives the slot mesh its colour and glow.
    void Add(const std::string& name, engine::PrimitiveShape shape, engine::Vector3 pos, engine::Vector3 size,
             engine::Quaternion rot, int slot, engine::Color color, float emission = 0.0f);
    // A part spanning from a to b: width w and height h across it (boxes: x and y; cylinders and
    // capsules: diameter w, depth h).
    void Between(const std::string& name, engine::PrimitiveShape shape, engine::Vector3 a, engine::Vector3 b, float w,
                 float h, int slot, engine::Color color, float emission = 0.0f);
    // A builder whose frame is moved by (pos, rot); its parts land in the same meshes.
    PartBuilder Group(engine::Vector3 pos = {}, engine::Quaternion rot = engine::Quaternion::identity()) const;
    // A real child object at (pos, rot) in this frame, with meshes of its own (same model).
    PartBuilder Child(const std::string& name, engine::Vector3 pos = {},
                      engine::Quaternion rot = engine::Quaternion::identity()) const;
    // An empty child object at (pos, rot) in this frame (a holder for other models).
    engine::GameObject* Anchor(const std::string& name, engine::Vector3 pos = {},
                               engine::Quaternion rot = engine::Quaternion::identity()) const;

    engine::Transform* target() const { return target_; }
    ModelRenderer* model() const { return model_; }

private:
    using SlotMeshes = std::map<int, engine::MeshRenderer*>;
    engine::MeshRenderer* MeshOf(int slot, const engine::Color& color, float emission);
    engine::Transform* target_;
    ModelRenderer* model_;
    bool shadows_;
    engine::Vector3 pos_{};
    engine::Quaternion rot_{};
    std::shared_ptr<SlotMeshes> meshes_;
};

// A child object with a ModelRenderer of its own.
ModelRenderer* NewModel(const std::string& name, engine::Transform* parent, engine::Vector3 pos = {},
                        engine::Quaternion rot = engine::Quaternion::identity());

}  // namespace zelto
