// The in-game navigation buttons: menu, try again, rewarded restart, random map, the back key.
#include <map>
#include <set>

#include "MovementFixture.h"
#include "movement/ButonManager.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "shared/GameState.h"

using namespace movetest;
using engine::KeyCode;
using zelto::ButonManager;
using zelto::GameState;

namespace {

// The tests use ButonManager::i without a check, so loading the flat scene and running one frame
// must leave a live manager behind.
class NavigationButtons : public MovementFixture {
protected:
    void SetUp() override {
        MovementFixture::SetUp();
        FlatWithPlayer({0, 1, 0});
        Frames(1);
    }
};

}  // namespace

TEST_F(NavigationButtons, NavigationToAMissingSceneLogsAndChangesNothing) {
    auto& b = *ButonManager::i;
    // A marker value: it shows that a refused navigation does not even record its target.
    b.hedefSahne = "before";
    int hidden = 0;
    ButonManager::hooks().hideScoreboard = [&] { ++hidden; };
    // Taken before the clicks, because a successful random pick writes all three of these.
    const auto mode = GameState::OyunMode;
    const int idx = GameState::mapIdx;
    const bool random = GameState::ScoreboardRandom;
    engine::Log::ClearCaptured();
    b.OnMainMenu();
    b.OnRandomClicked();
    // A load follows its click with a delay, so a few frames have to pass before the unchanged
    // scene proves anything.
    Frames(3);
    EXPECT_TRUE(engine::Log::Contains("'mainmenu' does not exist"));
    EXPECT_TRUE(engine::Log::Contains("'game2' does not exist"));
    EXPECT_EQ(b.hedefSahne, "before");
    EXPECT_EQ(hidden, 0);
    EXPECT_EQ(GameState::OyunMode, mode);
    EXPECT_EQ(GameState::mapIdx, idx);
    EXPECT_EQ(GameState::ScoreboardRandom, random);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "flat");
    // The hooks are shared by all tests and hold references to this test's locals, so they are
    // emptied before those go out of scope.
    ButonManager::hooks() = {};
}

TEST_F(NavigationButtons, NavigationLoadsTheSceneShortlyAfter) {
    // An empty scene is enough: navigation only needs the name to exist.
    engine::SceneManager::Register("mainmenu", [](engine::Scene&) {});
    std::string loading;
    int hidden = 0, exits = 0;
    ButonManager::hooks().showLoading = [&](const std::string& t) { loading = t; };
    ButonManager::hooks().hideScoreboard = [&] { ++hidden; };
    ButonManager::hooks().reportLevelExit = [&] { ++exits; };
    ButonManager::i->OnMainMenu();
    // The text, the hooks and the target are all in place as soon as the click returns; only the
    // scene change waits for the frames below.
    EXPECT_EQ(loading, "Loading menu, please wait.");
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(ButonManager::i->hedefSahne, "mainmenu");
    Frames(3);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "mainmenu");
    ButonManager::hooks() = {};
}

TEST_F(NavigationButtons, RandomMapPicksAModeAndMap) {
    engine::SceneManager::Register("game2", [](engine::Scene&) {});
    std::set<zelto::OyunMode> seen;
    // With a fifth of the draws for each of five modes, the chance that 60 draws miss one is about
    // 5 x 0.8^60, under one in a hundred thousand.
    for (int k = 0; k < 60; ++k) {
        ButonManager::i->OnRandomClicked();
        seen.insert(GameState::OyunMode);
        EXPECT_TRUE(GameState::ScoreboardRandom);
        if (GameState::OyunMode == zelto::OyunMode::Casual) {
            EXPECT_GE(GameState::mapIdx, 0);
            EXPECT_LE(GameState::mapIdx, 16);
        }
        if (GameState::OyunMode == zelto::OyunMode::Surf) {
            // Surf gets -1 in place of a map number.
            EXPECT_EQ(GameState::mapIdx, -1);
        }
        // Going to the menu may have ended the manager with its scene.
        if (ButonManager* b = ButonManager::i.get()) b->CancelInvoke();
    }
    EXPECT_EQ(seen.size(), 5u) << "Casual, Parkour, Surf, Infinite, Speedrun";
    EXPECT_EQ(seen.count(zelto::OyunMode::Competitive), 0u);
}

TEST_F(NavigationButtons, TheBackKeyGoesToTheMenuOnlyOnAPhone) {
    engine::SceneManager::Register("mainmenu", [](engine::Scene&) {});
    struct Case {
        bool mobile, editor, goes;
    };
    // A desktop, a phone build inside the editor, and a real phone: the key counts only when
    // mobile is set and editor is not.
    for (const Case k : {Case{false, false, false}, Case{true, true, false}, Case{true, false, true}}) {
        SCOPED_TRACE(testing::Message() << "mobile " << k.mobile << " editor " << k.editor);
        int shown = 0;
        // The counter lives for one pass of the loop, so the hook is set again each time; the
        // previous one refers to a variable that is gone.
        ButonManager::hooks().showLoading = [&](const std::string&) { ++shown; };
        engine::Input::IsMobilePlatform(k.mobile);
        engine::Input::IsEditor(k.editor);
        input().Key(KeyCode::Escape, true);
        Frames(1);
        // The key is released for a whole frame so that the next case starts with a fresh press.
        input().Key(KeyCode::Escape, false);
        Frames(1);
        // Drops the load the key may have scheduled, so the flat scene and its manager stay for
        // what follows.
        if (ButonManager* b = ButonManager::i.get()) b->CancelInvoke();
        EXPECT_EQ(shown, k.goes ? 1 : 0);
    }
    ButonManager::hooks() = {};
}

TEST_F(NavigationButtons, RandomMapSharesAndRanges) {
    // r in [0, 100]: a fifth each for Casual, Parkour, Surf, Infinite and Speedrun; Casual maps 0..16.
    engine::SceneManager::Register("game2", [](engine::Scene&) {});
    std::string loading;
    ButonManager::hooks().showLoading = [&](const std::string& t) { loading = t; };
    std::map<zelto::OyunMode, int> count;
    std::set<int> casualMaps;
    const int n = 1000;
    for (int k = 0; k < n; ++k) {
        ButonManager::i->OnRandomClicked();
        ++count[GameState::OyunMode];
        if (GameState::OyunMode == zelto::OyunMode::Casual) casualMaps.insert(GameState::mapIdx);
        // Cancelling the pending load after each draw keeps the manager's scene in place for the
        // next one.
        if (ButonManager* b = ButonManager::i.get()) b->CancelInvoke();
    }
    // 1000 draws give about 200 per mode with a standard deviation near 12.6, so 150 and 250 lie
    // roughly four deviations away and chance rarely breaks them.
    for (auto [mode, c] : count) {
        SCOPED_TRACE(zelto::EnumToString(mode));
        EXPECT_GT(c, 150);
        EXPECT_LT(c, 250);
    }
    // The set is ordered, so its first and last elements are the smallest and largest map drawn.
    // About 200 Casual draws over 17 maps leave both ends very likely to appear.
    EXPECT_EQ(*casualMaps.begin(), 0);
    EXPECT_EQ(*casualMaps.rbegin(), 16);
    EXPECT_EQ(loading, "Loading, please wait.");
    ButonManager::hooks() = {};
}

TEST_F(NavigationButtons, TryAgainClearsTheFlagsAndStartsTheGame) {
    int started = 0;
    ButonManager::hooks().startGame = [&] { ++started; };
    GameState::scoreBoardRewarded = true;
    GameState::b_levelTamamlandi = true;
    ButonManager::i->OnTryAgain();
    EXPECT_FALSE(GameState::scoreBoardRewarded);
    EXPECT_FALSE(GameState::b_levelTamamlandi);
    // The rewarded restart also starts the game but leaves scoreBoardRewarded raised, where
    // OnTryAgain lowers it. The count of 2 is one start from each button.
    ButonManager::i->OnRewardedButton();
    EXPECT_TRUE(GameState::scoreBoardRewarded);
    EXPECT_EQ(started, 2);
    ButonManager::hooks() = {};
}
