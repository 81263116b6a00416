#pragma once
// Registration of the session and level-mechanics parts with the engine: content types, the
// headless trace fields and the code-built base game scene.
namespace engine {
class Runner;
class Scene;
}  // namespace engine

namespace zelto {

// Component factories of src/level and src/session (fields in docs/session.md). Idempotent.
void RegisterSessionContent();

// Trace fields "score" (the run's score), "time" (the HUD timer text) and "rank" (the rank
// title). Idempotent.
void RegisterSessionTrace(engine::Runner& runner);

// The base game scene "game2": the player, the HUD (timer, score, death feed, minimap, rank-up
// display), the session manager with its timer, score and scoreboard. Loading it loads the map of
// the selection on top.
void BuildGame2Scene(engine::Scene& scene);

// The session's statics back at process start (the session links, the minimap and scoreboard
// handles, the minimap's picture hook, the editor-start flag), for test fixtures.
void ResetSessionForTests();

}  // namespace zelto
