/*
 * Moves a player who enters a portal to one of the configured exits. Awake turns path texts into
 * handles and Start publishes the manager, after which a portal event picks an exit, switches to
 * its Surf map, places the player, starts slow motion and sets the exit velocity. Update then
 * eases the time scale back to normal, and OnDisable ends slow motion early if it is still
 * running. The exit index ties the steps together, since it selects both the exit object and its
 * PortalHarita entry.
 */
#include "level/objects/PortalManager.h"

#include <cctype>

#include "level/objects/ISurfHaritalar.h"
#include "level/objects/LevelObjectLinks.h"
#include "movement/SceneRefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "shared/GameState.h"
#include "shared/IGameManager.h"

namespace zelto {

namespace {
// Compares byte by byte. The cast to unsigned char is required because std::tolower is undefined
// for negative char values.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(a[k])) != std::tolower(static_cast<unsigned char>(b[k]))) return false;
    return true;
}

// Six digits at most keeps std::stoi from overflowing: "12" gives 12, while "-1" and "1234567" are
// refused and leave `out` untouched.
bool ParseIndex(const std::string& s, int& out) {
    if (s.empty() || s.size() > 6) return false;
    for (char ch : s)
        if (!std::isdigit(static_cast<unsigned char>(ch))) return false;
    out = std::stoi(s);
    return true;
}

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// The handle needs the life token of the owning engine::Object, which the interface pointer has to
// be cast across to reach. Without an owner the handle is empty.
engine::Handle<ISurfHaritalar> HandleOf(ISurfHaritalar* s) {
    auto* owner = dynamic_cast<engine::Object*>(s);
    if (!s || !owner) return {};
    return engine::Handle<ISurfHaritalar>(s, owner->Life());
}

ISurfHaritalar* FindIn(const engine::GameObject& go) {
    for (auto& c : go.components())
        if (!c->destroyed())
            if (auto* s = dynamic_cast<ISurfHaritalar*>(c.get())) return s;
    return nullptr;
}
}  // namespace

// A missing exit is logged but still takes a slot with an empty handle, so later exits keep the
// index that matches their PortalHarita entry.
void PortalManager::Awake() {
    for (const std::string& p : portalCikisPaths) {
        engine::GameObject* go = ResolveObject(*this, p);
        if (!go) engine::Log::Error("PortalManager: exit '" + p + "' not found");
        PortalCikis.emplace_back(go);
    }
    if (!gameManagerSurfPath.empty()) {
        engine::GameObject* go = ResolveObject(*this, gameManagerSurfPath);
        gameManagerSurf = go ? HandleOf(FindIn(*go)) : engine::Handle<ISurfHaritalar>();
        if (!gameManagerSurf)
            engine::Log::Error("PortalManager: gameManagerSurf '" + gameManagerSurfPath + "' is no Surf mode manager");
    }
    if (PortalHarita.size() != PortalCikis.size())
        engine::Log::Warning("PortalManager: " + std::to_string(PortalCikis.size()) + " exits but " +
                             std::to_string(PortalHarita.size()) + " PortalHarita entries");
}

void PortalManager::Start() { GameState::portalManager = this; }

// Tries the stored handle, then the active mode manager, then every object in the scene. The
// result is stored, so the scene scan is repeated only when the handle no longer yields a manager.
ISurfHaritalar* PortalManager::SurfManager() {
    if (ISurfHaritalar* s = gameManagerSurf.get()) return s;
    if (IGameManager* gm = GameState::GameManager.get())
        if (auto* s = dynamic_cast<ISurfHaritalar*>(gm)) {
            gameManagerSurf = HandleOf(s);
            return s;
        }
    if (engine::Scene* scene = gameObject().scene())
        for (engine::GameObject* go : scene->Objects())
            if (ISurfHaritalar* s = FindIn(*go)) {
                gameManagerSurf = HandleOf(s);
                return s;
            }
    return nullptr;
}

// An exact name beats one that differs in case, and both beat a number. With maps "Neon" and
// "neon", the text "neon" gives 1, not 0. A numeric text such as "40" is returned without a check
// against the number of maps; SurfHaritaAc does that check.
int PortalManager::SurfHaritaIdxBul(int portalIdx) const {
    if (portalIdx < 0 || static_cast<size_t>(portalIdx) >= PortalHarita.size()) return -1;
    const std::string text = Trim(PortalHarita[static_cast<size_t>(portalIdx)]);
    if (text.empty()) return -1;
    const std::vector<std::string>& names = GameState::SurfMapNames();
    for (size_t k = 0; k < names.size(); ++k)
        if (names[k] == text) return static_cast<int>(k);
    for (size_t k = 0; k < names.size(); ++k)
        if (SameIgnoringCase(names[k], text)) return static_cast<int>(k);
    int idx = -1;
    if (ParseIndex(text, idx)) return idx;
    return -1;
}

void PortalManager::SurfSkybox(int mapIdx) {
    if (const auto& skybox = LevelLinks().surfSkybox) skybox(mapIdx);
}

void PortalManager::SurfHaritaAc(int e) {
    ISurfHaritalar* surf = SurfManager();
    if (!surf) {
        engine::Log::Error("PortalManager: no Surf mode manager, the Surf maps are left as they are");
        return;
    }
    const auto& maps = surf->SurfHaritaListesi();
    const int idx = SurfHaritaIdxBul(e);
    if (idx < 0 || static_cast<size_t>(idx) >= maps.size() || !maps[static_cast<size_t>(idx)]) {
        // Switching everything off with nothing to switch on would drop the player into the void.
        engine::Log::Error("PortalManager: exit " + std::to_string(e) + " leads to no Surf map (PortalHarita '" +
                           (static_cast<size_t>(e) < PortalHarita.size() ? PortalHarita[static_cast<size_t>(e)] : "") +
                           "'), the Surf maps are left as they are");
        return;
    }
    // The target was checked above, so it is fine to switch every map off first; exactly the
    // chosen one of the list is then switched on.
    for (const auto& m : maps)
        if (engine::GameObject* go = m.get()) go->SetActive(false);
    maps[static_cast<size_t>(idx)]->SetActive(true);
}

void PortalManager::Olay_PortalGirildi(engine::Object*, const std::any& veri) {
    engine::GameObject* player = nullptr;
    // A pointer any_cast returns nullptr for an empty or differently typed value instead of
    // throwing, which leads to the remembered player below.
    if (auto* c = std::any_cast<engine::Collider*>(&veri); c && *c) player = BodyObject(&(*c)->gameObject());
    if (player) playerCollided = player;
    else player = playerCollided.get();

    engine::Rigidbody* body = LocalPlayerBody();
    if (!body && player) body = player->GetComponent<engine::Rigidbody>();
    engine::Log::Info("Portal player velocity z: " + std::to_string(body ? body->velocity().z : 0.0f));
    SurfSkybox(0);

    const int n = static_cast<int>(PortalCikis.size());
    if (n == 0) {
        engine::Log::Error("PortalManager: no exits, please report to dravik");
        return;
    }
    int e = engine::Random::Range(0, n);
    // With 4 exits, a TestPortal of 0 to 3 fixes the exit, while -1 or 4 keeps the random draw.
    if (TestPortal >= 0 && TestPortal < n) e = TestPortal;
    engine::GameObject* exit = PortalCikis[static_cast<size_t>(e)].get();
    if (!exit) {
        engine::Log::Error("PortalManager: exit " + std::to_string(e) + " is missing, please report to dravik");
        return;
    }

    SurfSkybox(-1);
    // Runs before the player is placed, so the exit's map is already active on arrival.
    SurfHaritaAc(e);

    if (player) {
        player->transform().SetPositionAndRotation(exit->transform().position(), exit->transform().rotation());
    } else {
        engine::Log::Error("PortalManager: no player to carry through the portal");
    }

    engine::Time::timeScale(SlowMoTimeScale);
    slowMo_ = true;
    engine::Log::Info("slow mo basla");

    // Replaces the velocity instead of adding to it, so the entry speed is lost and the player
    // leaves at 15 units per second along the exit's forward.
    if (body) body->velocity(exit->transform().forward() * CikisHizi);

    // Set before the notification, so a callback that reads mapIdx sees the new value.
    GameState::mapIdx = -1;
    NotifyMapChanged();
}

// Closes a share of the remaining gap to 1 each frame: from 0.3 with a delta time of 0.02 the
// share is 0.04, giving 0.328. Since the steps shrink as the gap does, anything above 0.95 snaps
// to 1. While the game is paused the time scale is left alone.
void PortalManager::Update() {
    float ts = engine::Time::timeScale();
    if (!(ts < 1.0f) || GameState::Paused) return;
    ts = ts + (1.0f - ts) * engine::Mathf::Clamp01(2.0f * engine::Time::deltaTime());
    if (static_cast<double>(ts) > 0.95) {
        engine::Time::timeScale(1.0f);
        slowMo_ = false;
        engine::Log::Info("slow mo bitti");
        return;
    }
    engine::Time::timeScale(ts);
}

// slowMo_ limits this to a slowdown the manager started itself, so disabling it does not undo a
// time scale set elsewhere.
void PortalManager::OnDisable() {
    if (!slowMo_) return;
    slowMo_ = false;
    if (engine::Time::timeScale() < 1.0f) {
        engine::Time::timeScale(1.0f);
        engine::Log::Info("slow mo bitti");
    }
}

}  // namespace zelto
