/*
 * Copies the level's record into the registered player controller, the world gravity and
 * GameState's two surf mode flags on every Update. Start takes the player if it is already
 * registered; otherwise Apply picks it up later. Values other code writes to these fields last
 * only until the next Apply.
 */
#include "movement/LevelFizik.h"

#include "movement/RigidbodyFirstPersonController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/Physics.h"
#include "shared/GameState.h"

namespace zelto {

void LevelFizik::Start() {
    player = GameState::playerRigidBody;
    rb = player ? player->RigidBody() : nullptr;
}

void LevelFizik::Update() { Apply(); }

void LevelFizik::Apply() {
    // Cleared before the check below, so a level without a record runs with both surf flags off
    // while the controller and gravity keep their current values.
    GameState::b_SurfModeFizik = false;
    GameState::b_SurfModeAnim = false;
    if (!levelFizik) {
        engine::Scene* s = engine::SceneManager::GetActiveScene();
        engine::Log::Error("levelFizik == null " + (s ? s->name() : std::string()));
        return;
    }
    const LevelFizikConfig& c = *levelFizik;
    // The player may register after this component started.
    if (!player && GameState::playerRigidBody) {
        player = GameState::playerRigidBody;
        rb = player->RigidBody();
    }
    if (RigidbodyFirstPersonController* p = player.get()) {
        p->YerdeMaxHiz = c.YerdeMaxHiz;
        p->BunnyMaxHiz = c.BunnyMaxHiz;
        p->MaxHizY = c.MaxHizY;
        p->BunnyMaxHizTap = c.BunnyMaxHizTap;
        p->SurfMaxHiz = c.SurfMaxHiz;
        p->SurfMaxHizDikey = c.SurfMaxHizDikey;
        p->Don180MaxHiz = c.Don180MaxHiz;
        p->YerdeHizlanma = c.YerdeHizlanma;
        p->YerdeYavaslama = c.YerdeYavaslama;
        p->movementSettings.JumpForce = c.JumpForce;
        p->SurfSlideMaxSpeed = c.SurfSlideMaxSpeed;
        p->BunnyArtisHizi = c.BunnyArtisHizi;
        p->BunnysizYavaslamaHizi = c.BunnysizYavaslamaHizi;
        p->HavadaGazKesme = c.HavadaGazKesme;
    }
    // Gravity is stored as a downward magnitude: 9.8 becomes (0, -9.8, 0). It is set even while no
    // player is registered.
    engine::Physics::gravity(engine::Vector3{0.0f, -c.Gravity, 0.0f});
    GameState::b_SurfModeAnim = c.SurfModeAnim;
    GameState::b_SurfModeFizik = c.SurfModeFizik;
}

}  // namespace zelto
