#pragma once
// What every mode manager does the same way: the map-scene start fix when it is created, wiring to
// the session manager, placing the player on a start point, snow, making the map's own scene the
// drawn one, and passing the score-box and jump-pad events on unchanged. Each mode manager adds
// its own order of steps on top (one class per mode).
#include <any>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "shared/IGameManager.h"
#include "session/modes/ObjeRef.h"

namespace engine {
class GameObject;
class Rigidbody;
}  // namespace engine

namespace zelto {

class GameManager;

class ModeManagerBase : public engine::Component, public IGameManager {
public:
    // The session manager (GameState::gameManagerSingle), taken at wiring.
    engine::Handle<GameManager> gm;

    void Olay_CarpismaSkorKutusu(engine::Object* gonderen, const std::any& veri) override;
    void Olay_CarpismaZiplamaKutusu(engine::Object* gonderen, const std::any& veri) override;

    // Engine hook, main thread, once when the map scene is built: the start fix (a map scene
    // opened alone reloads through the base game scene), then the references named by path.
    void Awake() override;

protected:
    // The map scene is being reloaded through the base game scene: the first frame does nothing.
    bool Yeniden() const { return reloading_; }
    // Resolves the subclass's references named by path (called from Awake).
    virtual void YollariCoz() {}
    void Coz(const char* alan, ObjeRef& ref);
    void Coz(const char* alan, std::vector<ObjeRef>& refs);

    // Registers as the active mode manager and takes the session manager; logs `hata` without one.
    bool Baglan(std::string_view hata);
    // The session manager, or nullptr with "<Type>: no session manager, <what>" logged.
    GameManager* Oturum(std::string_view ne) const;
    // The player object (the session's, else the registered controller's).
    engine::GameObject* Oyuncu() const;
    engine::Rigidbody* OyuncuGovdesi() const;
    // Moves the player onto `baslangic`, turns it to its rotation and jitters it around it. False
    // (and an error naming `alan`) when there is no start point or no player.
    bool Yerlestir(const ObjeRef& baslangic, std::string_view alan);
    // Snow particles of the base game scene, and the snow of the drawn environment.
    void Kar(bool acik);
    // Makes the named map scene (else the own one) the active scene: its sky, fog and ambient light
    // are drawn from then on.
    void HaritaSahnesiniEtkinlestir(const std::string& sahne);
    void KameraUzakligi(float uzak);

private:
    bool reloading_ = false;
};

}  // namespace zelto
