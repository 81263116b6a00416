#pragma once
// A start box: the platform the player is placed on. Shortly after the map loads every box picks
// the box nearest to the local player; a remote player appearing in that box has fallen and
// respawned, and gets a line in the death feed.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace zelto {

class BaslangicKutu : public engine::Component {
public:
    ZELTO_COMPONENT(BaslangicKutu)
    static inline engine::Handle<BaslangicKutu> i;

    std::vector<engine::Handle<BaslangicKutu>> baslangiclar;  // every start box of the scene
    engine::Handle<BaslangicKutu> baslangicKutu;               // the one nearest to the player
    bool mesafekontrolyapildi = false;

    // Chooses the nearest box (the first of equal distances).
    void EnYakiniSec();

    // Engine hooks (main thread / physics step).
    void Awake() override;  // collects the boxes, registers `i`, chooses 0.001 s later
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace zelto
