#pragma once
// The room's shared screens in a game scene (chat column, the scoreboard's room list and own row,
// player list, rating prompt) and the hooks that feed them from the room client and the session.
namespace engine {
class Scene;
}

namespace zelto {

// Builds the screens; after BuildGame2Scene (the scoreboard's panel is found by name).
void BuildRoomSocial(engine::Scene& scene);
// Fills Network::Links() (chat, king, info, ranking), the session's own-row and scoreboard
// entries and the room code's chat notification. Safe to call again (after a reset of the statics).
void LinkRoomSocial();

}  // namespace zelto
