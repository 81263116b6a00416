#pragma once
// The map catalogue content of the main-menu scene: display names and pictures of the Casual maps
// and of the Surf-mode maps, index = GameState::mapIdx. The main menu registers it in
// GameState::haritaBilgi when it starts; room names and their parsing read the lists from there.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "shared/MapCatalogue.h"

namespace zelto {

class HaritaBilgi : public engine::Component {
public:
    ZELTO_CLONEABLE(HaritaBilgi)

    std::vector<std::string> Isımler;       // Casual maps
    std::vector<std::string> Resimler;      // picture per Casual map; empty = not offered
    std::vector<std::string> IsımlerSurf;   // Surf-mode maps
    std::vector<std::string> ResimlerSurf;  // picture per Surf map

    // Takes the lists of a catalogue document.
    void Fill(const MapCatalogueData& data);
};

}  // namespace zelto
