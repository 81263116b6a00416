#include "level/WallCountDown.h"

#include <string>

#include "movement/SceneRefs.h"
#include "platform/media/Animator.h"
#include "platform/ui/Text.h"

namespace zelto {

void WallCountDown::Awake() {
    if (!anim) anim = GetComponent<engine::Animator>();
    if (!txtWallCountDown) {
        if (!txtWallCountDownPath.empty()) txtWallCountDown = ResolveComponent<engine::Text>(*this, txtWallCountDownPath);
        else txtWallCountDown = GetComponentInChildren<engine::Text>(true);
    }
    ShowCount();
    InvokeRepeating([this] { Tick(); }, 1.0f, 1.0f, "CountDown");
}

void WallCountDown::Tick() {
    CountDown -= 1;
    ShowCount();
    // A count set to 0 or below in the map opens at the first tick instead of never.
    if (CountDown <= 0) {
        if (anim) anim->enabled(true);
        CancelInvoke("CountDown");
    }
}

void WallCountDown::ShowCount() {
    if (txtWallCountDown) txtWallCountDown->text(std::to_string(CountDown));
}

}  // namespace zelto
