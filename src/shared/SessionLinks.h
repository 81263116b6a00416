#pragma once
// The session's hooks into the subsystems that may not be running. The table sits at the bottom
// so that those subsystems (and the level objects, which read the room client's entries) fill and
// read it without including the session.
#include <functional>
#include <string>

#include "platform/core/Json.h"

namespace engine {
class GameObject;
}

namespace zelto {

// What the session reaches in subsystems that come later (room client, telemetry, analytics,
// advertising, quests, in-game options, tutorial hints, the view model and the player's sound).
// Each subsystem installs its entries when it registers; an empty entry means the subsystem is
// absent and its step is skipped (with its log line where it has one).
struct SessionLinks {
    std::function<bool()> networkReachable;  // empty: reachable
    // Analytics (engine analytics events and the analytics manager's reports).
    std::function<void()> sendMapEnter;
    std::function<void()> sendMapPlaying;
    std::function<void(const std::string& name, const engine::Json& fields)> analyticsEvent;
    // The own row of the room's score list.
    std::function<void()> ownRowHideRanking;
    std::function<void(const std::string& zpText)> ownRowZp;
    std::function<void(const std::string& timeText)> ownRowTime;
    std::function<void(int rankId)> ownRowRank;
    std::function<void(const std::string& flagSprite)> ownRowFlag;
    // Scoreboard shown / hidden: the room's score list reloads while shown.
    std::function<void()> scoreboardShown;
    std::function<void()> scoreboardHidden;
    // View model, player sound, light.
    std::function<void()> refreshKnife;
    std::function<void(float seconds)> playerAudioFadeOut;
    std::function<void()> playerAudioDisable;
    std::function<void(bool on)> mainLightShadows;
    // Tutorial hints: whether they are over (empty: no hints, over).
    std::function<bool()> hintsFinished;
    // In-game options (GameState::OptionsInGame): showing, close, refresh the hide-the-GUI state.
    std::function<bool()> optionsShowing;
    std::function<void()> closeOptions;
    std::function<void()> optionsRefreshHideGui;
    // Room client.
    std::function<void()> syncAnims;
    std::function<void(const std::string& nick, int score, float seconds)> sendLevelComplete;
    // Telemetry: the player's run ended ("yes" completed, "no" fell).
    std::function<void(int score, int seconds, const std::string& lastPlane, const std::string& completed)>
        telemetryPlayerFell;
    // Interstitial pacing (GameState::ReklamInterstitial): show one when due.
    std::function<void()> showInterstitial;
    // Daily quests.
    std::function<void()> refreshQuests;
    // A remote player's nickname text, when `go` carries the remote-player component.
    std::function<bool(engine::GameObject& go, std::string& nick)> remotePlayerNick;
    // Replays: the file of the run that has just ended, as bytes ("" when it was not recorded).
    // The room client sends it with the run's best time, for the service to play it again.
    std::function<std::string()> runReplay;
    // The run's recording: the player is about to be placed on a start (reseeds the random
    // source), a run has started (end of GameManager::StartGame), the run has ended (a fall, the
    // level end before anything is sent, or leaving the map).
    std::function<void()> runPlacing;
    std::function<void()> runStarted;
    std::function<void()> runEnded;
    // Play seconds per booster case (the booster-case manager's target).
    int boostCaseTimerTarget = 3600;
};

// The one table (GameManager::Links() is the same object).
SessionLinks& SessionHooks();

}  // namespace zelto
