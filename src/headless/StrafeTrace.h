#pragma once
// The strafe analysis in the headless runner: the trace fields "strafe.speedometer" and
// "strafe.jumps", and the bots "strafesync", "strafehalf" and "strafestill" (StrafeBot.h, working the strafe keys).
namespace engine {
class Runner;
}

namespace zelto {

// Idempotent; also puts the strafe meter into every scene that loads.
void RegisterStrafeTrace(engine::Runner& runner);

}  // namespace zelto
