// Every way back to "mainmenu" ends in the game's own menu.
#include <gtest/gtest.h>

#include <string>

#include "SessionFixture.h"
#include "app/App.h"
#include "economy/EconomyRegistration.h"
#include "frontend/OptionsIngameManager.h"
#include "level/objects/LevelObjectContent.h"
#include "movement/presentation/PresentationContent.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/UI.h"
#include "session/GameManager.h"
#include "shared/GameState.h"
#include "session/modes/ModeContent.h"

namespace {
using namespace engine;
using zelto::GameState;

// Go leaves for the menu by one of four ways, each from its own starting scene, and InMainMenu
// then judges where the player ended up.
class MainMenuStandIn : public sessiontest::SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        GameState::Paused = false;
        zelto::RegisterEconomy();
        zelto::RegisterLevelObjectContent();
        zelto::RegisterModeContent();
        zelto::RegisterPresentationContent();
        zelto::app::RegisterScenes();
        RegisterMap("gameHighline");
    }
    // The numbers follow the order of the names in the test's ways array; keep both in step, or a
    // failure is reported under the wrong name.
    void Go(int way) {
        std::string why;
        switch (way) {
            case 0:  // the scoreboard after a fall
                EnterGame();
                gm().Olay_OyuncuDustu(nullptr, {});
                Seconds(3);  // its buttons come up after a moment
                ASSERT_TRUE(UI::Click("BtnMenu", why)) << why;
                break;
            case 1:  // the tutorial's completion panel
                // This way loads the scene directly, so the map is chosen before the load.
                GameState::ParkourMap = zelto::ParkourMap::Tutorial;
                ASSERT_NE(SceneManager::LoadSceneImmediate("game2"), nullptr);
                Frames(10);
                ASSERT_TRUE(UI::InvokeHandler("OnCloseTutorial", {}));
                break;
            case 2:  // the case screen's close button
                ASSERT_NE(SceneManager::LoadSceneImmediate(std::string(GameState::KutuSceneName)), nullptr);
                Frames(5);
                ASSERT_TRUE(UI::Click("On_BtnClose", why)) << why;
                break;
            default:  // the in-game options
                EnterGame();
                zelto::OptionsIngameManager::i->ShowOptions();
                ASSERT_TRUE(UI::Click("BtnBackToMenu", why)) << why;
        }
    }
    // The scene's name alone isn't enough: the menu's own object must be there and no DevMenu
    // beside it.
    bool InMainMenu() {
        Scene* s = SceneManager::GetActiveScene();
        return s && s->name() == "mainmenu" && GameObject::Find("MainMenu") && !GameObject::Find("DevMenu");
    }
};

TEST_F(MainMenuStandIn, EveryWayBackReachesTheMainMenu) {
    const char* ways[] = {"scoreboard MENU", "tutorial MAIN MENU", "case screen X", "options MAIN MENU"};
    for (int w = 0; w < 4; ++w) {
        SCOPED_TRACE(ways[w]);
        // These are static and outlive a scene: the tutorial way, for one, leaves ParkourMap on
        // Tutorial for the way after it.
        GameState::gameStarted = false;
        GameState::ParkourMap = zelto::ParkourMap::Highline;
        // Cleared for each way, so that the two log checks below blame the right one.
        Log::ClearCaptured();
        Go(w);
        Frames(5);
        EXPECT_TRUE(InMainMenu());
        EXPECT_FALSE(Logged("does not exist"));
        EXPECT_FALSE(Logged("no scene"));
        // Nothing from this way may remain, or the next one could find an old button or menu
        // object by name.
        SceneManager::UnloadAll();
        Frames(1);
    }
}

}  // namespace
