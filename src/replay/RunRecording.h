#pragma once
// The game's own runs as replays: every run from GameManager::StartGame to its end (a fall, the
// level end, leaving the map) is recorded with a "run" header that sets it up again alone, kept
// in <data>/replays/ and handed to the room client through SessionHooks().runReplay. In playback
// the same hooks set the recorded run up at its start and note its outcome at its end.
// Rules: docs/replay.md.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Json.h"
#include "platform/core/Math.h"

namespace zelto::replay {

class RunRecording {
public:
    // Fills the session's run hooks and runReplay (App registration).
    static void Install();
    // The base the run seeds are derived from: the scenario's seed headless, a system random
    // number on the desktop. Resets the run count.
    static void SetSeedBase(uint32_t base);
    // The n-th seed of a process with `base` (n counts placements and run starts from 0).
    static uint32_t DeriveSeed(uint32_t base, uint64_t n);
    // Where finished files go ("" : none, the files only live in memory).
    static void SetFolder(const std::string& dir);
    static const std::string& Folder();
    // The desktop's mouse look: finger pixels per mouse count, read at each run start so the run's
    // file stores the counts as small integers (none: headless, the deltas stay as they are).
    static void SetLookScale(std::function<engine::Vector2()> pixelsPerCount);
    // The game version written into headers.
    static void SetGameVersion(const std::string& v);
    // The file of the run that has just ended ("" when none).
    static const std::string& LastFile();

    // What the room changed in the level during the run being recorded, noted by the room
    // client as it applies it ({"trap": index}, {"servertime": seconds}, {"fall": true}); the
    // playback applies each at the same frame, with no connection. Outside a run: ignored.
    static void NoteRoomEvent(const engine::Json& event);
    static bool recording();

    // Playback: nothing is recorded or written; the first run start applies `header`'s run record,
    // the run's end notes the outcome.
    static void BeginPlayback(const engine::Json& header);
    static void EndPlayback();
    static bool playbackStarted();
    static std::optional<engine::Json> playbackOutcome();

    // Tests.
    static void ResetForTests();
};

// The replays/ folder: keeps each map's personal best (its fastest finished run) and the newest
// `keep` others; older files go. Returns the names removed.
std::vector<std::string> RotateReplays(const std::string& dir, int keep);
// The setting replays.keep (default 50); a value that is no positive whole number is refused:
// `why` says so and the default stands.
int ReplaysKeep(std::string& why);

// What the run header records about the game before the run started, and its application.
engine::Json CaptureRunSetup();
void ApplyRunSetup(const engine::Json& run);
// Sets the player controller's tuning from a header's tuning.movement record.
void ApplyMovementTuning(const engine::Json& movement);

}  // namespace zelto::replay
