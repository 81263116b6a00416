// Built once per set of game folders (tests/support/CMakeLists.txt): ZELTO_TEST_RESET_<FOLDER>
// names the folders the test program links above shared.
#include "support/GameFixture.h"

#include "shared/GameState.h"
#ifdef ZELTO_TEST_RESET_PERSISTENCE
#include "persistence/Prefs.h"
#endif
#ifdef ZELTO_TEST_RESET_ECONOMY
#include "economy/EconomyRegistration.h"
#endif
#ifdef ZELTO_TEST_RESET_MOVEMENT
#include "movement/MovementContent.h"
#endif
#ifdef ZELTO_TEST_RESET_PRESENTATION
#include "movement/presentation/PresentationContent.h"
#endif
#ifdef ZELTO_TEST_RESET_LEVEL
#include "level/objects/LevelObjectContent.h"
#endif
#ifdef ZELTO_TEST_RESET_SESSION
#include "session/SessionContent.h"
#include "level/Checkpoints.h"
#include "session/SplitTracker.h"
#endif
#ifdef ZELTO_TEST_RESET_MODES
#include "session/modes/ModeContent.h"
#endif
#ifdef ZELTO_TEST_RESET_ONLINE
#include "online/OnlineMenu.h"
#endif
#ifdef ZELTO_TEST_RESET_HEADLESS
#include "headless/BotFinish.h"
#endif
#ifdef ZELTO_TEST_RESET_ONLINE
#include "online/SocketStatsManager.h"
#include "online/RoomCodes.h"
#endif
#ifdef ZELTO_TEST_RESET_REPLAY
#include "replay/RunRecording.h"
#endif
#ifdef ZELTO_TEST_RESET_ADS
#include "ads/AdsRegistration.h"
#endif
#ifdef ZELTO_TEST_RESET_SERVICES
#include "services/ConfigRegistration.h"
#include "services/ServiceTraffic.h"
#endif
#ifdef ZELTO_TEST_RESET_FRONTEND
#include "frontend/LanguageSystem.h"
#include "frontend/OptionsIngameManager.h"
#endif

namespace zelto::test {

// GameFixture runs this twice per test: in SetUp before any content is registered, and in TearDown
// after the engine's reset. The resets therefore cannot count on registered content. GameState is
// reset in every build; the other calls compile only with their folder's macro, which also guards
// the matching include above. A new folder needs both under the same name.
void ResetGameStatics() {
    GameState::ResetForTests();
#ifdef ZELTO_TEST_RESET_PERSISTENCE
    Prefs::ResetForTests();
#endif
#ifdef ZELTO_TEST_RESET_ECONOMY
    ResetEconomyForTests();
#endif
#ifdef ZELTO_TEST_RESET_MOVEMENT
    ResetMovementForTests();
#endif
#ifdef ZELTO_TEST_RESET_PRESENTATION
    ResetPresentationForTests();
#endif
#ifdef ZELTO_TEST_RESET_LEVEL
    ResetLevelForTests();
#endif
#ifdef ZELTO_TEST_RESET_SESSION
    ResetSessionForTests();
    // Assigns a default-built value, so links set by one test do not reach the next.
    Checkpoints() = CheckpointLinks{};
    SplitTracker::i.reset();
#endif
#ifdef ZELTO_TEST_RESET_MODES
    ResetModesForTests();
#endif
#ifdef ZELTO_TEST_RESET_REPLAY
    replay::RunRecording::ResetForTests();
#endif
#ifdef ZELTO_TEST_RESET_ONLINE
    ResetOnlineForTests();
#endif
#ifdef ZELTO_TEST_RESET_HEADLESS
    ResetHeadlessForTests();
#endif
#ifdef ZELTO_TEST_RESET_ONLINE
    // Under the same macro as ResetOnlineForTests, but placed after the headless reset.
    SocketStatsManager::ResetForTests();
    ResetRoomCodesForTests();
#endif
#ifdef ZELTO_TEST_RESET_ADS
    ResetAdsForTests();
#endif
#ifdef ZELTO_TEST_RESET_SERVICES
    ResetAnalyticsForTests();
    ResetConfigForTests();
#endif
#ifdef ZELTO_TEST_RESET_FRONTEND
    OptionsIngameManager::ResetForTests();
    LanguageSystem::ResetForTests();
#endif
}

#ifdef ZELTO_TEST_RESET_PERSISTENCE
// Defined only with persistence, because the nick is written through Prefs. The header declares it
// regardless, so a program without that folder that calls it fails at link time, not when
// compiling. Call it after the fixture's SetUp, whose ResetGameStatics would otherwise undo the
// selection.
void SelectHighlineRun() {
    GameState::OyunMode = OyunMode::Parkour;
    GameState::ParkourMap = ParkourMap::Highline;
    GameState::ActiveBoost = 1.0f;
    // Goes through Prefs, unlike the three plain statics above, so the store in use at the time of
    // the call matters.
    Prefs::ServerNick("Tester");
}
#endif

}  // namespace zelto::test
