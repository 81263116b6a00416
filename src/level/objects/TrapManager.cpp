/*
 * Turns a trap number from the room into two animations, the trap's and its trigger's. Awake fills
 * both lists from content paths; TrapTrigger::Start then asks IndexOfTrap for the number it will
 * send, and OnNetworkTrap uses that same number to find both entries. Reordering one list alone
 * therefore pairs traps with the wrong triggers.
 */
#include "level/objects/TrapManager.h"

#include "level/objects/Trap.h"
#include "level/objects/TrapTrigger.h"
#include "movement/SceneRefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace zelto {

namespace {
template <class T>
void ResolveList(const TrapManager& m, const char* field, const std::vector<std::string>& paths,
                 std::vector<engine::Handle<T>>& out) {
    for (const std::string& p : paths) {
        T* c = ResolveComponent<T>(m, p);
        if (!c) engine::Log::Error("TrapManager: " + std::string(field) + " entry '" + p + "' not found");
        // An unresolved entry keeps its place, so the numbers of the later traps stay right.
        out.emplace_back(c);
    }
}
}  // namespace

void TrapManager::Awake() {
    i = this;
    ResolveList(*this, "ListTraps", listTrapsPaths, ListTraps);
    ResolveList(*this, "ListTrapsTriggers", listTrapsTriggersPaths, ListTrapsTriggers);
    if (ListTraps.size() != ListTrapsTriggers.size())
        engine::Log::Warning("TrapManager: " + std::to_string(ListTraps.size()) + " traps but " +
                             std::to_string(ListTrapsTriggers.size()) + " triggers");
}

bool TrapManager::OnNetworkTrap(int k) {
    // The negative test must come before the cast to size_t. With 3 traps, k = -1 and k = 3 both
    // return false without touching the list.
    if (k < 0 || static_cast<size_t>(k) >= ListTraps.size() || !ListTraps[static_cast<size_t>(k)]) return false;
    ListTraps[static_cast<size_t>(k)]->Oynat();
    // The trap is already playing at this point, so false does not mean that nothing happened:
    // with 3 traps and 2 triggers, k = 2 plays the trap and returns false.
    if (static_cast<size_t>(k) >= ListTrapsTriggers.size() || !ListTrapsTriggers[static_cast<size_t>(k)]) return false;
    ListTrapsTriggers[static_cast<size_t>(k)]->Oynat();
    return true;
}

int TrapManager::IndexOfTrap(const Trap* t) const {
    // Unresolved entries hold null, so a null `t` would otherwise match the first of them and
    // yield a number.
    if (!t) return -1;
    for (size_t k = 0; k < ListTraps.size(); ++k)
        if (ListTraps[k].get() == t) return static_cast<int>(k);
    return -1;
}

}  // namespace zelto
