#pragma once
// The headless runner's replays: `--record FILE` plays a scenario and writes the run's replay,
// `--replay FILE` sets the same run up again and plays the recorded input instead of the
// scenario's actions, `--verify` re-simulates and judges the header's claim (docs/replay.md).
#include <iosfwd>
#include <string>

#include "platform/headless/Runner.h"
#include "platform/headless/Scenario.h"

namespace zelto {

// Exit codes of --verify.
inline constexpr int kReplayVerified = 0, kReplayRefused = 2, kReplayTampered = 3;

// Plays `sc` (its actions, bots) as RunParsed does and writes the replay to `path`.
int RecordScenario(const engine::Scenario& sc, engine::Runner::Options opt, const std::string& path,
                   const std::string& gameVersion);
// Plays the replay at `path`: the original's trace and summary on opt.trace (or stdout); with
// `verify` only the verdict object on `verdictOut`.
int PlayReplayFile(const std::string& path, bool verify, engine::Runner::Options opt, std::ostream& verdictOut);

}  // namespace zelto
