/*
 * Runs the Casual maps, which are start points in one shared scene, and applies the Easy
 * difficulty. Start does the one-time work in a fixed order: wiring, multipliers, box widening,
 * sky, then the first run. Placement is guarded by GameState::b_casualBaslangicAyarlandi, so a
 * fall followed by a retry places the player once and does not draw a second random map.
 * playerDustu is set by falls and completions and feeds both the map choice and the sky.
 */
#include "session/modes/GameManagerCasual.h"

#include "level/objects/LevelObjectLinks.h"
#include "level/objects/RandomSkybox.h"
#include "movement/SceneRefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "session/GameManager.h"
#include "shared/GameState.h"
#include "session/modes/GamaManagerCompetitive.h"
#include "session/modes/ModeKurallari.h"

namespace zelto {
using engine::Log;

void GameManagerCasual::YollariCoz() {
    Coz("CasualBaslangiclar", CasualBaslangiclar);
    if (!randomSkyboxYol.empty()) {
        randomSkybox = ResolveComponent<RandomSkybox>(*this, randomSkyboxYol);
        if (!randomSkybox) Log::Error("GameManagerCasual: randomSkybox '" + randomSkyboxYol + "' is no RandomSkybox");
    }
}

void GameManagerCasual::Start() {
    if (Yeniden()) return;
    // The flag lives in GameState and can still be true from an earlier scene, which would make
    // Yerles skip the first placement. It is cleared before the mode check, so this happens in the
    // other mode as well.
    GameState::b_casualBaslangicAyarlandi = false;
    if (GameState::OyunMode != OyunMode::Casual) return;
    // Comes first because the steps below need the GameManager and the box list it collects.
    Baglantilar();
    SkorZPBarpanlari();
    ScaleBuyut();
    SkyBoxAyarla();
    StartGame();
    WaterMarkAyarla();
}

void GameManagerCasual::Baglantilar() {
    Baglan("GameManagerCasual couldn't find global GameManager");
    // Emptied first, so wiring again does not list the same boxes twice.
    m_CasualKutular.clear();
    for (engine::GameObject* go : engine::GameObject::FindGameObjectsWithTag("kutular")) m_CasualKutular.emplace_back(go);
    if (m_CasualKutular.empty()) Log::Error("m_CasualKutular not found, please report to dravik");
}

void GameManagerCasual::SkorZPBarpanlari() {
    GameManager* g = gm.get();
    if (!g) return;
    // When no multipliers are returned for the difficulty, the GameManager's current values stay
    // in force.
    if (auto c = SkorZPCarpanlari(GameState::OyunSeviye, KolaySkorCarpan, KolayZpCarpan)) {
        g->SkorCarpan = c->skor;
        g->ZpCarpan = c->zp;
    }
}

void GameManagerCasual::ScaleBuyut() {
    // The flag lets the widening happen once per component; a second pass would widen boxes that
    // are already wide.
    if (GameState::OyunSeviye != OyunSeviye::Easy || easyModeScaleYapildi) return;
    std::vector<engine::GameObject*> kutular;
    for (auto& k : m_CasualKutular) kutular.push_back(k.get());
    KutulariGenislet(kutular, KolayModeScale);
    easyModeScaleYapildi = true;
}

void GameManagerCasual::WaterMarkAyarla() {
    GameManager* g = gm.get();
    if (!g) return;
    // Every difficulty other than Easy shows the Pro badge.
    engine::GameObject* badge = GameState::OyunSeviye == OyunSeviye::Easy ? g->btnEasy.get() : g->btnPro.get();
    if (badge) badge->SetActive(true);
}

void GameManagerCasual::StartGame() {
    // Cleared before the session check, so the completed state is dropped even if no run can
    // start.
    GameState::b_levelTamamlandi = false;
    GameManager* g = Oturum("no run starts");
    if (!g) return;
    if (!Yerles()) {
        Log::Error("GameManagerCasual: the player cannot be placed, no run starts");
        return;
    }
    g->StartGame();
    WaterMarkAyarla();
}

void GameManagerCasual::baslangicAyarlama() { Yerles(); }

bool GameManagerCasual::Yerles() {
    // Once between two run starts: the fall path placed the player already when a retry follows.
    if (GameState::b_casualBaslangicAyarlandi) return true;
    const int count = static_cast<int>(CasualBaslangiclar.size());
    bool rastgele = false;
    const int idx = CasualBaslangicSec(GameState::mapIdx, GameState::randomMap, playerDustu, count, rastgele);
    if (rastgele) {
        if (GameState::randomMap) Log::Info("GameState.OyunMode == OyunMode.Casual");
        else Log::Warning("GameManagerCasual: Casual map -1 outside random mode; a random map is chosen");
    }
    if (idx < 0) {
        Log::Error("GameManagerCasual: no start point for Casual map " + std::to_string(GameState::mapIdx) + " (" +
                   std::to_string(count) + " start points)");
        return false;
    }
    if (!Yerlestir(CasualBaslangiclar[static_cast<size_t>(idx)], "CasualBaslangiclar[" + std::to_string(idx) + "]"))
        return false;
    // Written only after the placement succeeded. A selection of -1 thereby becomes the chosen
    // map, while a failed placement keeps the old selection and leaves the flag unset for another
    // try.
    GameState::mapIdx = idx;
    GameState::b_casualBaslangicAyarlandi = true;
    NotifyMapChanged();
    return true;
}

void GameManagerCasual::SkyBoxAyarla() {
    Kar(true);
    OrtakSkyBox(randomSkybox.get(), playerDustu, "GameManagerCasual");
}

void GameManagerCasual::Olay_OyuncuDustu(engine::Object* gonderen, const std::any& veri) {
    // Set first: the respawn inside the fall path already picks a random map in random mode.
    playerDustu = true;
    if (GameManager* g = gm.get()) g->Olay_OyuncuDustu(gonderen, veri);
}

void GameManagerCasual::Olay_LevelTamamlandi(engine::Object* gonderen, const std::any& veri) {
    if (GameManager* g = gm.get()) g->Olay_LevelTamamlandi(gonderen, veri);
    // Ends in this class's fall handler, so after a completion the next map choice is made with
    // playerDustu set, just as after a fall.
    Olay_OyuncuDustu(nullptr, {});
}

}  // namespace zelto
