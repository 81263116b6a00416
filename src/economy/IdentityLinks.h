#pragma once
// What the identity screens (avatar strip and pickers, flag picker, showcase panel) reach in
// subsystems above the economy: the room client and the session's rank ladder. Those fill the
// entries when they register; an empty entry means the part is absent and its step is skipped.
#include <functional>
#include <optional>
#include <vector>

#include "platform/core/Event.h"

namespace zelto {

struct IdentityLinks {
    // Room client: the avatar index of every player of its list, in list order; nullopt while it
    // holds no list.
    std::function<std::optional<std::vector<int>>()> onlineAvatarIds;
    // Room client: send the player's information (avatar index, flag name) to the room.
    std::function<void()> sendPlayerInfo;
    // Session: the rank index the saved lifetime counters earn (0 = none yet).
    std::function<int()> currentRankIndex;
    // Raised by the room client after each update of its player list; avatar strips reload.
    engine::Event<> OnPlayersInfoUpdated;
};

IdentityLinks& IdentityHooks();
void ResetIdentityHooksForTests();

}  // namespace zelto
