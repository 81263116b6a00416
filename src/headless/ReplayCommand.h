#pragma once
// The headless runner's replays: `--record FILE` plays a scenario and writes the run's replay,
// `--replay FILE` sets the same run up again and plays the recorded input instead of the
// scenario's actions, `--verify` re-simulates and judges the header's claim (docs/replay.md).
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "platform/headless/Runner.h"
#include "platform/headless/Scenario.h"

namespace engine {
class ReplayPlayer;
}

namespace zelto {

// Exit codes of --verify.
inline constexpr int kReplayVerified = 0, kReplayRefused = 2, kReplayTampered = 3;

// A game run's (header kind "run") setup as a scenario: its scene loaded with the run's state,
// prefs and seed; the run's own start (pose, seed, clocks) is applied when the scene starts the
// run (RunRecording::BeginPlayback).
bool RunScenario(const engine::Json& header, engine::Scenario& sc, std::string& err);

// The frame times of a game run's playback (RunRecording::BeginPlayback called): empty frames
// until the scene starts its run, then `player` (installed there) and its recorded steps, none
// once the run has ended or when the scene never starts one. `*installed` tells whether it was.
std::function<std::optional<float>()> GameRunFrames(std::shared_ptr<engine::ReplayPlayer> player,
                                                    std::shared_ptr<bool> installed);

// Plays `sc` (its actions, bots) as RunParsed does and writes the replay to `path`.
int RecordScenario(const engine::Scenario& sc, engine::Runner::Options opt, const std::string& path,
                   const std::string& gameVersion);
// Plays the replay at `path`: the original's trace and summary on opt.trace (or stdout); with
// `verify` only the verdict object on `verdictOut`. `ghostPath` (a game run only): instead, one
// line per frame of the run on `verdictOut`, {"t": HUD seconds, "pos": [x,y,z], "yaw": degrees},
// the path the ghost follows (docs/replay.md "Ghost").
int PlayReplayFile(const std::string& path, bool verify, engine::Runner::Options opt, std::ostream& verdictOut,
                   bool ghostPath = false);

}  // namespace zelto
