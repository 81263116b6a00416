#pragma once
// The booster's widgets: the offer inside the menu's booster pop-up, the booster-case count and
// bar, the menu's badge while a boost runs, and the in-game badge of a boosted run.
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace zelto {

class BoostCaseManager;
class RewardedAdsManager;

struct BoosterMenuParts {
    RewardedAdsManager* offer = nullptr;
    BoostCaseManager* cases = nullptr;
};

// `popup`: the menu's booster window (hidden; the video's end closes it); `casesParent`: where the
// booster-case count and bar go; `badgeParent`: the menu's always-visible badge of a running boost.
BoosterMenuParts BuildBoosterMenu(engine::GameObject* popup, engine::Transform* casesParent,
                                  engine::Transform* badgeParent);
// The game scene's badge: "SCORE 3x" while the run is boosted.
void BuildBoosterHud();

}  // namespace zelto
