#pragma once
// The reference bot "finish": plays the map to its level end the way a player would. It follows
// the route hints of the map scene (BotRoutes), holds forward, turns the view with a finger on the
// right half of the screen, jumps at platform edges, in front of steps and bars and where the
// route says, and bunny-hops (holding jump while swinging the view) on the hop lanes. Everything
// goes through the scripted input source: keys, touches and, on the scoreboard or a tutorial
// video, button clicks; it never writes the input record or the player's body.
#include <string>

#include "headless/BotRoute.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/input/KeyCode.h"

namespace engine {
class ScriptedInput;
}

namespace zelto {

class BotFinish : public engine::Component {
public:
    ZELTO_COMPONENT(BotFinish)
    static constexpr int FingerId = 32;

    struct Options {
        float seconds = -1.0f;  // give up after this long (below 0: never)
        int retries = 2;        // runs restarted from the scoreboard after a fall
        std::string map;        // the route to follow ("": the one starting nearest to the player)
    };

    // What the last bot did (read by tests and the runner's summary).
    struct Outcome {
        bool finished = false;   // the level end was reached
        int runs = 0;            // runs started
        int falls = 0;
        int score = 0;           // the score when the level was completed
        float seconds = 0.0f;    // game time from the first run start to the completion
        std::string route;       // scene/map of the route followed last
        std::string stoppedBy;   // why it stopped without finishing
    };
    static Outcome& Last();

    // Starts a bot in the active scene, replacing one already running.
    static BotFinish* Launch(engine::ScriptedInput& input, const Options& options);

    Options options;

    void Update() override;     // one frame of input for the next frame (main thread)
    void OnDestroy() override;  // lets go of every key and the finger

private:
    void Key(engine::KeyCode key, bool down);
    void ReleaseAll();
    bool PickRoute(const engine::Vector3& pos);
    void Advance(const engine::Vector3& pos);
    float Heading(const engine::Vector3& pos, float speed) const;  // yaw to steer to, degrees
    void Steer(float errorDeg);
    bool EdgeAhead(const engine::Vector3& pos, const engine::Vector3& dir, float speed) const;
    bool WallAhead(const engine::Vector3& pos, const engine::Vector3& dir) const;
    void PressJump();
    void Stop(const std::string& why);

    engine::ScriptedInput* input_ = nullptr;
    const BotRouteData* route_ = nullptr;
    size_t next_ = 1;           // index of the waypoint steered to
    bool wasStarted_ = false;
    bool keysDown_ = false;
    bool fwdHeld_ = false, jumpHeld_ = false;
    int jumpFrames_ = 0;        // frames the jump key stays down
    int jumpCooldown_ = 0;
    bool fingerDown_ = false;
    engine::Vector2 finger_;
    float idle_ = 0.0f;         // seconds since the run ended (scoreboard)
    float frozen_ = 0.0f;       // seconds the player has stood frozen during a run
    float stuck_ = 0.0f;        // seconds without moving during a run
    float elapsed_ = 0.0f;
    float hopPhase_ = 0.0f;
    float firstStart_ = -1.0f;
    engine::Vector3 lastPos_;
    bool havePos_ = false;
    bool done_ = false;
};

// Registers the bots of the reference set with the headless runner: "finish" (this bot). The
// scenario action's "seconds" limits it; "target" names the map whose route to follow.
void RegisterBots();

// The bots' statics back at process start (the learnt routes, the last outcome), for test
// fixtures.
void ResetHeadlessForTests();

}  // namespace zelto
