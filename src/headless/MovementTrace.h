#pragma once
// The movement subsystem's part of the headless runner: trace fields of the local player and of
// the input record, and the "strafe" bot.
namespace engine {
class Runner;
}

namespace zelto {

// Adds the trace fields player.pos, player.vel, player.speed, player.grounded, player.yaw,
// player.camPitch and input, and the bot "strafe". Idempotent.
void RegisterMovementTrace(engine::Runner& runner);

}  // namespace zelto
