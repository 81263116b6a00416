#pragma once
// Carries the player through the surf portals of the Surf scene: an exit is drawn at random (or
// fixed by TestPortal), the Surf map of that exit is switched on and the others off, the player
// comes out of the exit at 15 units per second in slow motion, which wears off by itself.
//
// Which Surf map an exit leads to (SurfHaritaIdxBul): PortalHarita holds one text per exit, the
// name of that map as listed in IsımlerSurf (GameState::SurfMapNames, letter case ignored) or its
// index as a decimal number.
#include <any>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class GameObject;
}

namespace zelto {

class ISurfHaritalar;

class PortalManager : public engine::Component {
public:
    ZELTO_CLONEABLE(PortalManager)

    static constexpr float SlowMoTimeScale = 0.3f;
    static constexpr float CikisHizi = 15.0f;  // exit speed along the exit's forward

    int TestPortal = -1;  // fixed exit for testing; -1 (or any invalid index): random
    // The Surf mode manager; empty: the active mode manager, else the first one in the scene.
    engine::Handle<ISurfHaritalar> gameManagerSurf;
    std::string gameManagerSurfPath;
    std::vector<std::string> PortalHarita;  // per exit: the Surf map it leads to
    std::vector<engine::Handle<engine::GameObject>> PortalCikis;  // exit objects
    std::vector<std::string> portalCikisPaths;
    engine::Handle<engine::GameObject> playerCollided;  // last object carried through

    // `veri` holds the entering engine::Collider* (or nothing: the remembered player is used).
    void Olay_PortalGirildi(engine::Object* gonderen, const std::any& veri);
    // Index into the Surf mode manager's maps for exit `portalIdx`; -1 when the exit names none.
    int SurfHaritaIdxBul(int portalIdx) const;

    // Engine hooks: Awake resolves the paths; Start registers GameState::portalManager; Update
    // wears the slow motion off; OnDisable ends a slow motion still running, so leaving the
    // scene never leaves the game slowed down.
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    ISurfHaritalar* SurfManager();
    void SurfHaritaAc(int exitIdx);
    void SurfSkybox(int mapIdx);

    bool slowMo_ = false;  // this manager slowed the game down and it has not worn off yet
};

}  // namespace zelto
