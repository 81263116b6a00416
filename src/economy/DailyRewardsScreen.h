#pragma once
// The daily-reward calendar of the main menu, built in code: its own canvas above the menu (hidden
// until due or asked for) and the manager on an object of its own, so the pop-up routine lives
// while the panel is hidden.
#include <vector>

#include "platform/ui/Text.h"

namespace zelto {

class DailyRewardsManager;

// `balanceTexts`: the menu's balance texts, refreshed after a claim.
DailyRewardsManager* BuildDailyRewards(const std::vector<engine::Text*>& balanceTexts);

// Trace fields "daily.*" (docs/economy.md).
void RegisterDailyRewardsTrace();
void ResetDailyRewardsForTests();

}  // namespace zelto
