#pragma once
// One day cell of the daily-reward calendar: the bundle's icons and texts and one badge
// (claimable with its glow, received, missed). The whole cell is the claim button.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace zelto {

class DailyRewardsManager;

class DailyRewardsItem : public engine::Component {
public:
    ZELTO_COMPONENT(DailyRewardsItem)
    int dayId = 0;  // 0-6
    engine::Handle<DailyRewardsManager> manager;

    engine::Handle<engine::GameObject> zpIcon, caseIcon, boosterIcon, knifeIcon;
    engine::Handle<engine::Image> knifePicture;
    engine::Handle<engine::GameObject> claimable, received, missed, glow;
    engine::Handle<engine::Text> txtZp, txtCase, txtKnife, txtBooster;

    void On_ClaimReward();
    // Hides every icon, text and badge.
    void HideAll();
};

}  // namespace zelto
