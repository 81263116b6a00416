#pragma once
// Trace fields of the room's other players, for runs that follow what another client sees.

namespace zelto {

// "online.remote.count" (avatars) and "online.remote.<i>.pos" ([x, y, z]), ".yaw" (degrees),
// ".nick", ".shown", ".plate" (the name plate's screen rectangle), with i counting avatars in roster
// order; null outside a room scene.
void RegisterRemoteTrace();

}  // namespace zelto
