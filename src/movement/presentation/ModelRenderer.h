#pragma once
// A renderer made of primitive parts with material slots, standing in for a mesh with several
// materials: each part is a MeshRenderer (usually on a child object) painted with the colour of
// its slot. Setting a slot's material repaints every part of that slot; disabling the renderer
// hides every part, enabling it shows them again.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Renderer.h"

namespace zelto {

class ModelRenderer : public engine::Component {
public:
    ZELTO_COMPONENT(ModelRenderer)

    // Adds a part in `slot`; it takes the slot's current material when one was set, else keeps
    // its own colour (which then becomes the slot's material).
    void AddPart(engine::MeshRenderer* part, int slot);
    int slotCount() const { return static_cast<int>(materials_.size()); }
    int partCount() const { return static_cast<int>(parts_.size()); }

    // Paints slot `slot`; a slot the model does not have is ignored (false).
    bool material(int slot, const engine::Color& c);
    // The slot's material (white for a slot the model does not have).
    engine::Color material(int slot) const;
    // The parts of one slot (live ones only).
    std::vector<engine::MeshRenderer*> PartsOf(int slot) const;
    // Whether the model is drawn: the renderer is enabled on an active object.
    bool visible() const { return isActiveAndEnabled(); }

    void Awake() override;      // a renderer created disabled hides its parts
    void OnEnable() override;   // shows the parts
    void OnDisable() override;  // hides the parts

private:
    void ShowParts(bool on);
    struct Part {
        engine::Handle<engine::MeshRenderer> renderer;
        int slot = 0;
    };
    std::vector<Part> parts_;
    std::vector<engine::Color> materials_;
};

}  // namespace zelto
