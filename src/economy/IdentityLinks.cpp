/*
 * Holds the shared identity hooks, built on first use and resettable.
 */
#include "economy/IdentityLinks.h"

namespace zelto {

IdentityLinks& IdentityHooks() {
    static IdentityLinks links;
    return links;
}

void ResetIdentityHooksForTests() { IdentityHooks() = IdentityLinks{}; }

}  // namespace zelto
