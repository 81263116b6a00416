/*
 * Keeps a list of mesh parts and one colour per slot, and passes changes of colour or visibility
 * on to the parts. AddPart fills both lists; the other calls reach the parts through handles and
 * skip those whose renderer is gone.
 */
#include "movement/presentation/ModelRenderer.h"

namespace zelto {

void ModelRenderer::AddPart(engine::MeshRenderer* part, int slot) {
    if (!part || slot < 0) return;
    // A red part added in slot 2 of an empty model gives the slots white, white and red. Slot 0
    // then counts as set, so a part added there later is painted white.
    if (slot >= slotCount()) {
        // New slots start with the colour of their first part.
        while (slotCount() < slot) materials_.push_back(engine::Color::white());
        materials_.push_back(part->color);
    } else {
        part->color = materials_[static_cast<size_t>(slot)];
    }
    parts_.push_back({part, slot});
    part->enabled(isActiveAndEnabled());
}

bool ModelRenderer::material(int slot, const engine::Color& c) {
    if (slot < 0 || slot >= slotCount()) return false;
    materials_[static_cast<size_t>(slot)] = c;
    for (auto& p : parts_)
        if (p.slot == slot)
            if (auto* r = p.renderer.get()) r->color = c;
    return true;
}

engine::Color ModelRenderer::material(int slot) const {
    if (slot < 0 || slot >= slotCount()) return engine::Color::white();
    return materials_[static_cast<size_t>(slot)];
}

std::vector<engine::MeshRenderer*> ModelRenderer::PartsOf(int slot) const {
    std::vector<engine::MeshRenderer*> out;
    for (auto& p : parts_)
        if (p.slot == slot)
            if (auto* r = p.renderer.get()) out.push_back(r);
    return out;
}

void ModelRenderer::ShowParts(bool on) {
    for (auto& p : parts_)
        if (auto* r = p.renderer.get()) r->enabled(on);
}

void ModelRenderer::Awake() {
    if (!enabled()) ShowParts(false);
}

void ModelRenderer::OnEnable() { ShowParts(true); }

void ModelRenderer::OnDisable() { ShowParts(false); }

}  // namespace zelto
