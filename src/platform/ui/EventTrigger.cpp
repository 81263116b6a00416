/*
 * Translates trigger types to names and back, and sums up what is bound across the per-type
 * entries. Handler names come out in enum order, and a name bound to two types is listed twice.
 */
#include "platform/ui/EventTrigger.h"

#include <algorithm>

namespace engine {
namespace {
// The order must match EventTriggerType, because the enum value is the index: PointerClick is 4 in
// both.
const char* kNames[kEventTriggerTypes] = {"PointerEnter", "PointerExit", "PointerDown", "PointerUp",
                                          "PointerClick", "BeginDrag",   "Drag",        "EndDrag"};
}

const char* EventTriggerTypeName(EventTriggerType t) { return kNames[static_cast<int>(t)]; }

bool ParseEventTriggerType(const std::string& s, EventTriggerType& out) {
    for (int i = 0; i < kEventTriggerTypes; ++i)
        if (s == kNames[i]) {
            out = static_cast<EventTriggerType>(i);
            return true;
        }
    // An unknown name, or one in different letter case, leaves out untouched.
    return false;
}

std::vector<std::string> EventTrigger::HandlerNames() const {
    std::vector<std::string> out;
    for (auto& e : entries_) {
        auto n = e.HandlerNames();
        out.insert(out.end(), n.begin(), n.end());
    }
    return out;
}

bool EventTrigger::HasHandler(const std::string& name) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.HasHandler(name); });
}

bool EventTrigger::HandlesDrag() const {
    // One listener on any of the three drag types is enough.
    return On(EventTriggerType::BeginDrag).Count() + On(EventTriggerType::Drag).Count() +
               On(EventTriggerType::EndDrag).Count() > 0;
}

}  // namespace engine
