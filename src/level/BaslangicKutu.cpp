/*
 * Finds the start box nearest to the tagged player and turns remote players entering it into death
 * lines. Awake gathers the boxes and schedules the choice, EnYakiniSec measures and stores the
 * winner, and OnTriggerEnter checks itself against it. Each box keeps its own list and choice,
 * while the static handle names the box that woke last.
 */
#include "level/BaslangicKutu.h"

#include <cstdio>
#include <limits>
#include <string>

#include "level/DeathControlPanel.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "shared/SessionLinks.h"

namespace zelto {

namespace {
std::vector<engine::Handle<BaslangicKutu>> AllBoxes() {
    std::vector<engine::Handle<BaslangicKutu>> out;
    for (BaslangicKutu* b : engine::GameObject::FindObjectsOfType<BaslangicKutu>(true)) out.emplace_back(b);
    return out;
}
}  // namespace

void BaslangicKutu::Awake() {
    baslangiclar = AllBoxes();
    i = this;
    Invoke([this] { EnYakiniSec(); }, 0.001f, "EnYakiniSec");
}

void BaslangicKutu::EnYakiniSec() {
    // Boxes created after this one are known by now.
    baslangiclar = AllBoxes();
    engine::GameObject* player = engine::GameObject::FindWithTag("Player");
    if (!player) {
        engine::Log::Warning("BaslangicKutu: no player to measure the start boxes against");
        return;
    }
    const engine::Vector3 p = player->transform().position();
    // Starting at infinity lets the first measured box win; distances 7, 3, 3 then settle on the
    // second.
    float best = std::numeric_limits<float>::infinity();
    baslangicKutu.reset();
    for (auto& h : baslangiclar) {
        BaslangicKutu* box = h.get();
        if (!box) continue;
        const float d = engine::Vector3::Distance(box->transform().position(), p);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(d));
        engine::Log::Warning("BaslangicKutu: " + box->name() + " " + buf);
        if (d < best) {
            best = d;
            baslangicKutu = box;
        }
    }
    mesafekontrolyapildi = true;
}

void BaslangicKutu::OnTriggerEnter(engine::Collider& other) {
    const auto& nickOf = SessionHooks().remotePlayerNick;
    // Boxes choose separately, so an entry counts only in a box that chose itself; before the
    // choice is made, entries are ignored.
    if (!nickOf || baslangicKutu.get() != this) return;
    engine::GameObject* go = &other.gameObject();
    // The collider may belong to a larger body, whose object is the one to ask for a nick.
    if (engine::Rigidbody* rb = other.attachedRigidbody()) go = &rb->gameObject();
    std::string nick;
    if (!nickOf(*go, nick) || nick == "nickname") return;
    DeathControlPanel::AddDeath(nick);
}

}  // namespace zelto
