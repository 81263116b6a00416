/*
 * Keeps the draw a strip cell stands for and puts it on the cell's widgets, passing over unlinked
 * ones.
 */
#include "economy/KutuItem.h"

namespace zelto {

void KutuItem::Ayarla(const KutuItemBilgi& b) {
    bilgi = b;
    if (auto* img = resim.Get(*this)) img->sprite(b.resim);
    if (auto* t = txtIsimBase.Get(*this)) t->text(b.isimBase);
    if (auto* t = txtIsim.Get(*this)) t->text(b.isim);
    if (auto* bg = arkaPlan.Get(*this)) bg->color(engine::Color::black());
}

}  // namespace zelto
