/*
 * Maps layer numbers 0..31 to names through one shared table, and turns lists of names into bit
 * masks. Lookups and renames go through the same table, so a rename affects later lookups but not
 * masks already computed.
 */
#include <array>
#include <string>

#include "platform/physics/Physics.h"

namespace engine {
namespace {
std::array<std::string, 32>& Names() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so without this check an empty name would match the first
    // of them.
    if (name.empty()) return -1;
    auto& n = Names();
    for (int i = 0; i < 32; ++i)
        if (n[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer > 31) return {};
    return Names()[static_cast<size_t>(layer)];
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer > 31) return;
    Names()[static_cast<size_t>(layer)] = std::move(name);
}

// "Default" and "Water" give 1 | 16 = 17 with the built-in names; unknown names add no bit, so a
// list of only unknown names gives 0.
int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (auto n : names) {
        int l = NameToLayer(n);
        if (l >= 0) mask |= 1 << l;
    }
    return mask;
}

}  // namespace engine
