/*
 * Chooses a Surf map, puts the player on its start point and keeps only that map's object switched
 * on. Start and later retries go through StartGame, which places the player unless a fall has
 * already led to a fresh placement. Yerlestir turns the selection into a real index and writes it
 * to GameState::mapIdx, which the snow, the sky and later placements then read. Two private flags
 * carry the state between calls: one says a map was opened here, the other that a placement is
 * still unused.
 */
#include "session/modes/GamaManagerSurf.h"

#include "level/objects/LevelObjectLinks.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "session/GameManager.h"
#include "shared/GameState.h"
#include "session/modes/ModeKurallari.h"

namespace zelto {
using engine::Log;

void GamaManagerSurf::YollariCoz() {
    Coz("SurfBaslangiclar", SurfBaslangiclar);
    Coz("SurfHaritalar", SurfHaritalar);
    if (SurfHaritalar.size() != SurfBaslangiclar.size())
        Log::Warning("GamaManagerSurf: " + std::to_string(SurfBaslangiclar.size()) + " start points but " +
                     std::to_string(SurfHaritalar.size()) + " map objects");
}

void GamaManagerSurf::Start() {
    if (Yeniden()) return;
    Baglantilar();
    StartGame();
}

void GamaManagerSurf::Baglantilar() { Baglan("GameManagerSurf couldn't find global GameManager"); }

void GamaManagerSurf::StartGame() {
    GameManager* g = Oturum("no run starts");
    if (!g) return;
    // After a fall the fall path has placed the player already; after a completed level it has
    // not, and the retry must not start at the level end.
    if ((!playerDustu || !yerlestirildi_) && !Yerlestir()) {
        Log::Error("GamaManagerSurf: Surf map " + std::to_string(GameState::mapIdx) + " cannot be placed, no run starts");
        return;
    }
    // Uses up the placement, so the next StartGame places the player again unless
    // baslangicAyarlama runs in between.
    yerlestirildi_ = false;
    g->StartGame();
    // Must follow the placement: mapIdx can be -1 before it, and snow and sky are chosen by the
    // real index.
    SkyBoxAyarla();
    g->baslangiclarlGizle();
}

void GamaManagerSurf::baslangicAyarlama() { Yerlestir(); }

// Gives the index of the single active map object, or -1 when none or several are active. With
// three maps of which only the second is active the result is 1; with the first and second active
// it is -1.
int GamaManagerSurf::AcikHarita() const {
    // Until Yerlestir has opened a map, the active states come from the scene's content and say
    // nothing about the player's choice.
    if (!haritaAcildi_) return -1;
    int acik = -1;
    for (size_t k = 0; k < SurfHaritalar.size(); ++k) {
        engine::GameObject* m = SurfHaritalar[k].get();
        if (!m || !m->activeSelf()) continue;
        if (acik >= 0) return -1;  // more than one open: no telling which one the player is on
        acik = static_cast<int>(k);
    }
    return acik;
}

bool GamaManagerSurf::Yerlestir() {
    const int count = static_cast<int>(SurfBaslangiclar.size());
    const int i = SurfBaslangicSec(GameState::mapIdx, count, AcikHarita());
    if (i < 0) {
        Log::Error("GamaManagerSurf: no start point for Surf map " + std::to_string(GameState::mapIdx) + " (" +
                   std::to_string(count) + " start points)");
        return false;
    }
    // Everything below waits for this to succeed, so a failed placement leaves mapIdx, the active
    // map and both flags unchanged.
    if (!ModeManagerBase::Yerlestir(SurfBaslangiclar[static_cast<size_t>(i)], "SurfBaslangiclar[" + std::to_string(i) + "]"))
        return false;
    GameState::mapIdx = i;
    // Switching all maps off before one is switched on also closes a map a portal opened, and
    // keeps AcikHarita's answer unambiguous.
    for (auto& m : SurfHaritalar)
        if (engine::GameObject* go = m.get()) go->SetActive(false);
    if (static_cast<size_t>(i) < SurfHaritalar.size() && SurfHaritalar[static_cast<size_t>(i)])
        SurfHaritalar[static_cast<size_t>(i)].get()->SetActive(true);
    else
        Log::Error("GamaManagerSurf: no map object for Surf map " + std::to_string(i) + ", please report to dravik");
    haritaAcildi_ = true;
    yerlestirildi_ = true;
    NotifyMapChanged();
    return true;
}

void GamaManagerSurf::SkyBoxAyarla() {
    Kar(SurfKarAcik(GameState::mapIdx));
    if (GameManager* g = gm.get()) g->SurfSkyboxAyarla(GameState::mapIdx);
}

void GamaManagerSurf::Olay_OyuncuDustu(engine::Object* gonderen, const std::any& veri) {
    playerDustu = true;
    if (GameManager* g = gm.get()) g->Olay_OyuncuDustu(gonderen, veri);
}

void GamaManagerSurf::Olay_LevelTamamlandi(engine::Object* gonderen, const std::any& veri) {
    if (GameManager* g = gm.get()) g->Olay_LevelTamamlandi(gonderen, veri);
    // Goes through this class's own handler, so a completion sets playerDustu too.
    Olay_OyuncuDustu(nullptr, {});
}

const std::vector<engine::Handle<engine::GameObject>>& GamaManagerSurf::SurfHaritaListesi() const {
    // The list is rebuilt in one shared buffer on each call, so callers must not hold its
    // iterators across calls. Empty entries stay in, which keeps each position equal to the map
    // index.
    liste_.clear();
    for (const auto& m : SurfHaritalar) liste_.push_back(m.obj);
    return liste_;
}

}  // namespace zelto
