/*
 * Carries out the steps the mode managers share, on top of the session manager and the player it
 * holds. Awake detects a reload and resolves path references; Baglan must run before the helpers
 * can reach the session through gm. Without a session, the player and camera helpers fall back to
 * the registered player and the engine's main camera, while the event handlers do nothing.
 */
#include "session/modes/ModeManagerBase.h"

#include "level/objects/LevelObjectLinks.h"
#include "movement/SceneRefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Renderer.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "session/GameManager.h"
#include "session/GameManagerHelpers.h"
#include "shared/GameState.h"

namespace zelto {
using engine::Log;

void ModeManagerBase::Awake() {
    // Both managers of a shared map scene see the reload the first one asked for in this frame.
    static int reloadFrame = -1;
    // The flag is read before the fix runs, because the change from false to true marks the
    // manager whose call made the attempt. Say that happens in frame 0: the first manager records
    // 0, and a second one waking in the same frame finds the flag already set but still matches
    // the recorded 0. A manager waking in a later frame no longer matches and starts normally.
    const bool tried = GameManagerHelpers::editorFixTried;
    GameManagerHelpers::EditordenBaslatmaFixi();
    if (!tried && GameManagerHelpers::editorFixTried) reloadFrame = engine::Time::frameCount();
    reloading_ = engine::SceneManager::sceneCount() <= 1 && reloadFrame == engine::Time::frameCount();
    YollariCoz();
}

void ModeManagerBase::Coz(const char* alan, ObjeRef& ref) { ResolveInto(*this, alan, ref.yol, ref.obj); }

// Entries are resolved under indexed names such as "alan[2]", so an entry can be told apart from
// its neighbours.
void ModeManagerBase::Coz(const char* alan, std::vector<ObjeRef>& refs) {
    for (size_t k = 0; k < refs.size(); ++k)
        ResolveInto(*this, std::string(alan) + "[" + std::to_string(k) + "]", refs[k].yol, refs[k].obj);
}

// Registration comes first and stands even when the result is false, so a caller must check the
// result before relying on gm.
bool ModeManagerBase::Baglan(std::string_view hata) {
    RegisterModeManager(this, *this);
    gm = GameState::gameManagerSingle;
    if (!gm) Log::Error(hata);
    return static_cast<bool>(gm);
}

GameManager* ModeManagerBase::Oturum(std::string_view ne) const {
    if (GameManager* g = gm.get()) return g;
    Log::Error(std::string(TypeName()) + ": no session manager, " + std::string(ne));
    return nullptr;
}

engine::GameObject* ModeManagerBase::Oyuncu() const {
    if (GameManager* g = gm.get())
        if (engine::GameObject* p = g->m_player.get()) return p;
    return FindLocalPlayerObject();
}

// Tries the session's body, then the registered local one, and last searches the player object
// itself; null when none of them has a body.
engine::Rigidbody* ModeManagerBase::OyuncuGovdesi() const {
    if (GameManager* g = gm.get())
        if (engine::Rigidbody* rb = g->m_playerRigidBody.get()) return rb;
    if (engine::Rigidbody* rb = LocalPlayerBody()) return rb;
    engine::GameObject* p = Oyuncu();
    return p ? p->GetComponent<engine::Rigidbody>() : nullptr;
}

// Both objects are checked before anything moves, so a false result leaves the player where it
// was.
bool ModeManagerBase::Yerlestir(const ObjeRef& baslangic, std::string_view alan) {
    engine::GameObject* start = baslangic.get();
    if (!start) {
        Log::Error(std::string(TypeName()) + ": no start point " + std::string(alan) + ", please report to dravik");
        return false;
    }
    engine::GameObject* player = Oyuncu();
    if (!player) {
        Log::Error(std::string(TypeName()) + ": no player to place, please report to dravik");
        return false;
    }
    const engine::Transform& s = start->transform();
    player->transform().SetPositionAndRotation(s.position(), s.rotation());
    // Runs after the move because the jitter starts from the new position. Without a session the
    // player stands exactly on the start point, and the placement still counts as done.
    if (GameManager* g = gm.get()) g->RandomizePlayerLocation();
    return true;
}

// The particle object needs a session, but the environment flags are set without one.
void ModeManagerBase::Kar(bool acik) {
    if (GameManager* g = gm.get())
        if (engine::GameObject* kar = g->ParticleKarlar.get()) kar->SetActive(acik);
    // The renderer draws the snow of the active scene's environment; the map's own scene may become
    // the active one later, so both agree.
    engine::Scene* active = engine::SceneManager::GetActiveScene();
    if (active) active->environment().snow = acik;
    if (engine::Scene* own = gameObject().scene(); own && own != active) own->environment().snow = acik;
}

void ModeManagerBase::HaritaSahnesiniEtkinlestir(const std::string& sahne) {
    // An empty name is treated like a scene that is not loaded: it logs the warning and falls back
    // to the scene this manager belongs to.
    engine::Scene* s = sahne.empty() ? nullptr : engine::SceneManager::GetSceneByName(sahne);
    if (!s) {
        s = gameObject().scene();
        Log::Warning(std::string(TypeName()) + ": map scene '" + sahne + "' is not loaded; its own scene '" +
                     (s ? s->name() : std::string()) + "' is made active");
    }
    // The renderer reads the active scene's environment every frame, which refreshes the lighting.
    if (s) engine::SceneManager::SetActiveScene(s);
}

void ModeManagerBase::KameraUzakligi(float uzak) {
    engine::Camera* cam = nullptr;
    if (GameManager* g = gm.get()) cam = g->cameraMain.get();
    if (!cam) cam = engine::Camera::main();
    if (cam) cam->farClipPlane = uzak;
    else Log::Warning(std::string(TypeName()) + ": no main camera to set the far clip distance of");
}

void ModeManagerBase::Olay_CarpismaSkorKutusu(engine::Object* gonderen, const std::any& veri) {
    // Sender and data go through untouched; without a session manager the event is dropped.
    if (GameManager* g = gm.get()) g->Olay_CarpismaSkorKutusu(gonderen, veri);
}

void ModeManagerBase::Olay_CarpismaZiplamaKutusu(engine::Object* gonderen, const std::any& veri) {
    if (GameManager* g = gm.get()) g->Olay_CarpismaZiplamaKutusu(gonderen, veri);
}

}  // namespace zelto
