/*
 * Connects the session and level code to the engine by name: component types with the fields that
 * content may set, then trace fields that read live session state. Both registration functions
 * guard themselves with a function-local flag, so repeated calls return at once. The trace
 * callbacks look up the game manager each time they run and have a fallback when there is none.
 * The test reset clears links, handles and hooks but leaves the registrations in place.
 */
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
#include "platform/core/FieldTable.h"
#include "platform/headless/Runner.h"
#include "session/GameManager.h"
#include "session/GameManagerHelpers.h"
#include "shared/GameState.h"
#include "session/MinimapManager.h"
#include "session/ScoreBoardManager.h"

namespace zelto {
using engine::Json;

using engine::FieldTable;
using engine::RegisterComponent;

void RegisterSessionContent() {
    static bool done = false;
    if (done) return;
    done = true;

    // Map content.
    RegisterComponent("ScoreCollision", FieldTable<ScoreCollision>().add("SkorCarpani", &ScoreCollision::SkorCarpani));
    // An empty table registers the type's name without any content fields.
    RegisterComponent("LevelSonu", FieldTable<LevelSonu>());
    RegisterComponent("BaslangicKutu", FieldTable<BaslangicKutu>());
    // The content key "txtWallCountDown" fills the member txtWallCountDownPath, and is bound with
    // path instead of add.
    RegisterComponent("WallCountDown", FieldTable<WallCountDown>()
                                           .add("CountDown", &WallCountDown::CountDown)
                                           .path("txtWallCountDown", &WallCountDown::txtWallCountDownPath));
    RegisterComponent("PlatformCatcher", FieldTable<PlatformCatcher>());
    RegisterComponent("LevelResetY", FieldTable<LevelResetY>().add("ResetY", &LevelResetY::ResetY));
    RegisterComponent("DebugPuan", FieldTable<DebugPuan>());

    // Player and remote players.
    RegisterComponent("PlayerDownControl", FieldTable<PlayerDownControl>().add("ResetY", &PlayerDownControl::ResetY));
    RegisterComponent("TpsGroundCheck", FieldTable<TpsGroundCheck>()
                                            .add("dist", &TpsGroundCheck::dist)
                                            .add("distRayCast", &TpsGroundCheck::distRayCast)
                                            .add("mag2mult", &TpsGroundCheck::mag2mult));
    RegisterComponent(
        "MpGroundCheck",
        FieldTable<MpGroundCheck>().add("dist", &MpGroundCheck::dist).add("dist3", &MpGroundCheck::dist3));

    // Base game scene parts (their references are wired by BuildGame2Scene).
    RegisterComponent("DeathControlPanel",
                      FieldTable<DeathControlPanel>().add("DestroyTime", &DeathControlPanel::DestroyTime));
    RegisterComponent("DeathControlPanelItem", FieldTable<DeathControlPanelItem>());
    RegisterComponent("TimeManager", FieldTable<TimeManager>());
    RegisterComponent("ScoreManager", FieldTable<ScoreManager>());
    RegisterComponent(
        "GameManager",
        FieldTable<GameManager>().add("ZpCarpan", &GameManager::ZpCarpan).add("SkorCarpan", &GameManager::SkorCarpan));
    // A list given here survives Awake, which puts in the default names just when it finds the
    // list empty.
    RegisterComponent("ScoreBoardManager",
                      FieldTable<ScoreBoardManager>().add("replaceImages", &ScoreBoardManager::replaceImages));
    RegisterComponent("MinimapManager", FieldTable<MinimapManager>());
}

// The fields are added through a static call, so one registration serves the whole process and the
// runner passed in is not read.
void RegisterSessionTrace(engine::Runner&) {
    static bool done = false;
    if (done) return;
    done = true;
    // Without a game manager the score is traced as JSON null, which keeps "no session" apart from
    // a score of 0.
    engine::Runner::AddTraceField("score", []() -> std::optional<Json> {
        if (GameManager* gm = GameState::gameManagerSingle.get()) return Json(gm->CurrentScore());
        return Json(nullptr);
    });
    engine::Runner::AddTraceField("time", []() -> std::optional<Json> { return Json(TimeManager::hudTime); });
    // Before a game manager exists, the title comes from the helper's own calculation instead of
    // null.
    engine::Runner::AddTraceField("rank", []() -> std::optional<Json> {
        if (GameManager* gm = GameState::gameManagerSingle.get()) return Json(gm->rank_str);
        return Json(GameManagerHelpers::RankBelirle());
    });
}

// The flags inside the two registration functions are out of reach here, so calling those
// functions again after a reset adds nothing.
void ResetSessionForTests() {
    GameManager::Links() = SessionLinks{};
    GameManagerHelpers::editorFixTried = false;
    MinimapManager::i.reset();
    // The hook is static and outlives any one manager; left set, it could call into a fixture that
    // is already gone.
    MinimapManager::pictureRenderer = nullptr;
    ScoreBoardManager::i.reset();
}

}  // namespace zelto
