/*
 * Owns the one hook table, built on the first call.
 */
#include "shared/SessionLinks.h"

namespace zelto {

SessionLinks& SessionHooks() {
    static SessionLinks links;
    return links;
}

}  // namespace zelto
