#pragma once
// The splits' parts of "game2": the HUD split line under the timer, the splits list to the left of
// the scoreboard, the tracker on the session object, and the trace fields "split" and "splits".
namespace engine {
class GameObject;
class Runner;
}  // namespace engine

namespace zelto {

// `hud`: the HUD canvas (its "TimeText" sits top left), `board`: "ScoreboardCanvas/ScoreBoard",
// `session`: the object carrying the TimeManager.
void AttachSplits(engine::GameObject& hud, engine::GameObject& board, engine::GameObject& session);

// Trace fields "split" (the HUD line, null while hidden) and "splits" (this run's list); idempotent.
void RegisterSplitsTrace(engine::Runner& runner);

}  // namespace zelto
