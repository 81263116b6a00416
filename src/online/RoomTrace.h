#pragma once
// Trace fields of the headless runner for the room: the connection, the remote avatars, the chat
// column, the king banner and the room's score list as the player sees them (docs/headless.md).

namespace zelto {

void RegisterRoomTrace();

}  // namespace zelto
