#include "session/SessionContent.h"

#include <optional>

#include "level/BaslangicKutu.h"
#include "level/DeathControlPanel.h"
#include "level/DebugPuan.h"
#include "level/LevelSonu.h"
#include "level/MpGroundCheck.h"
#include "level/PlatformCatcher.h"
#include "level/PlayerDownControl.h"
#include "level/ScoreCollision.h"
#include "level/ScoreManager.h"
#include "level/TimeManager.h"
#include "movement/presentation/TpsGroundCheck.h"
#include "level/WallCountDown.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneLoader.h"
#include "platform/headless/Runner.h"
#include "session/GameManager.h"
#include "session/GameManagerHelpers.h"
#include "shared/GameState.h"
#include "session/MinimapManager.h"
#include "session/ScoreBoardManager.h"

namespace zelto {
using engine::Component;
using engine::ComponentRegistry;
using engine::Fields;
using engine::GameObject;
using engine::Json;

namespace {
template <class T>
void Plain(const char* type) {
    ComponentRegistry::Register(type, [](GameObject& go, Fields&) -> Component* { return go.AddComponent<T>(); });
}
}  // namespace

void RegisterSessionContent() {
    static bool done = false;
    if (done) return;
    done = true;

    // Map content.
    ComponentRegistry::Register("ScoreCollision", [](GameObject& go, Fields& f) -> Component* {
        auto* c = go.AddComponent<ScoreCollision>();
        f.get("SkorCarpani", c->SkorCarpani);
        return c;
    });
    Plain<LevelSonu>("LevelSonu");
    Plain<BaslangicKutu>("BaslangicKutu");
    ComponentRegistry::Register("WallCountDown", [](GameObject& go, Fields& f) -> Component* {
        auto* c = go.AddComponent<WallCountDown>();
        f.get("CountDown", c->CountDown);
        f.get("txtWallCountDown", c->txtWallCountDownPath);
        return c;
    });
    Plain<PlatformCatcher>("PlatformCatcher");
    ComponentRegistry::Register("LevelResetY", [](GameObject& go, Fields& f) -> Component* {
        auto* c = go.AddComponent<LevelResetY>();
        f.get("ResetY", c->ResetY);
        return c;
    });
    Plain<DebugPuan>("DebugPuan");

    // Player and remote players.
    ComponentRegistry::Register("PlayerDownControl", [](GameObject& go, Fields& f) -> Component* {
        auto* c = go.AddComponent<PlayerDownControl>();
        f.get("ResetY", c->ResetY);
        return c;
    });
    ComponentRegistry::Register("TpsGroundCheck", [](GameObject& go, Fields& f) -> Component* {
        auto* c = go.AddComponent<TpsGroundCheck>();
        f.get("dist", c->dist);
        f.get("distRayCast", c->distRayCast);
        f.get("mag2mult", c->mag2mult);
        return c;
    });
    ComponentRegistry::Register("MpGroundCheck", [](GameObject& go, Fields& f) -> Component* {
        auto* c = go.AddComponent<MpGroundCheck>();
        f.get("dist", c->dist);
        f.get("dist3", c->dist3);
        return c;
    });

    // Base game scene parts (their references are wired by BuildGame2Scene).
    ComponentRegistry::Register("DeathControlPanel", [](GameObject& go, Fields& f) -> Component* {
        auto* c = go.AddComponent<DeathControlPanel>();
        f.get("DestroyTime", c->DestroyTime);
        return c;
    });
    Plain<DeathControlPanelItem>("DeathControlPanelItem");
    Plain<TimeManager>("TimeManager");
    Plain<ScoreManager>("ScoreManager");
    ComponentRegistry::Register("GameManager", [](GameObject& go, Fields& f) -> Component* {
        auto* c = go.AddComponent<GameManager>();
        f.get("ZpCarpan", c->ZpCarpan);
        f.get("SkorCarpan", c->SkorCarpan);
        return c;
    });
    ComponentRegistry::Register("ScoreBoardManager", [](GameObject& go, Fields& f) -> Component* {
        auto* c = go.AddComponent<ScoreBoardManager>();
        f.get("replaceImages", c->replaceImages);
        return c;
    });
    Plain<MinimapManager>("MinimapManager");
}

void RegisterSessionTrace(engine::Runner&) {
    static bool done = false;
    if (done) return;
    done = true;
    engine::Runner::AddTraceField("score", []() -> std::optional<Json> {
        if (GameManager* gm = GameState::gameManagerSingle.get()) return Json(gm->CurrentScore());
        return Json(nullptr);
    });
    engine::Runner::AddTraceField("time", []() -> std::optional<Json> { return Json(TimeManager::hudTime); });
    engine::Runner::AddTraceField("rank", []() -> std::optional<Json> {
        if (GameManager* gm = GameState::gameManagerSingle.get()) return Json(gm->rank_str);
        return Json(GameManagerHelpers::RankBelirle());
    });
}

void ResetSessionForTests() {
    GameManager::Links() = SessionLinks{};
    GameManagerHelpers::editorFixTried = false;
    MinimapManager::i.reset();
    MinimapManager::pictureRenderer = nullptr;
    ScoreBoardManager::i.reset();
}

}  // namespace zelto
