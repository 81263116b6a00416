/*
 * Copies the four catalogue lists into the component, replacing what it held.
 */
#include "shared/HaritaBilgi.h"

namespace zelto {

void HaritaBilgi::Fill(const MapCatalogueData& data) {
    Isımler = data.Isımler;
    Resimler = data.Resimler;
    IsımlerSurf = data.IsımlerSurf;
    ResimlerSurf = data.ResimlerSurf;
}

}  // namespace zelto
