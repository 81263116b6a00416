/*
 * Start gives up when no target resolves, and the delayed call tests the handle again because the
 * object may be gone by then.
 */
#include "movement/TouchDebugHide.h"

#include "movement/SceneRefs.h"
#include "platform/core/GameObject.h"

namespace zelto {

void TouchDebugHide::Start() {
    if (!target) ResolveInto(*this, "target", targetPath, target);
    if (!target) return;
    target->SetActive(false);
    Invoke(
        [this] {
            if (target) target->SetActive(true);
        },
        2.0f, "show");
}

}  // namespace zelto
