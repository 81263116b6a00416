#pragma once
// The traps of a map and their triggers, as two parallel lists: entry k of each belongs to trap k,
// the number the room's "trap" event carries.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace zelto {

class Trap;
class TrapTrigger;

class TrapManager : public engine::Component {
public:
    ZELTO_CLONEABLE(TrapManager)

    static inline engine::Handle<TrapManager> i;

    std::vector<engine::Handle<Trap>> ListTraps;
    std::vector<engine::Handle<TrapTrigger>> ListTrapsTriggers;
    // Content: the objects carrying them, by path, resolved when it wakes.
    std::vector<std::string> listTrapsPaths, listTrapsTriggersPaths;

    // The room relayed a "trap" event: plays trap k, then trigger k. False when a list has no
    // live entry k (handling stops there; the caller logs it).
    bool OnNetworkTrap(int k);
    // Position of `t` in ListTraps; -1 when absent.
    int IndexOfTrap(const Trap* t) const;

    // Engine hook: Awake registers `i` and resolves the lists, before any trigger starts.
    void Awake() override;
};

}  // namespace zelto
