/*
 * Passes a click on a day cell to the calendar manager, which decides what is paid, and blanks the
 * cell's icons, texts and badges for a redraw.
 */
#include "economy/DailyRewardsItem.h"

#include "economy/DailyRewardsManager.h"

namespace zelto {

void DailyRewardsItem::On_ClaimReward() {
    if (auto* m = manager.get()) m->ClaimReward(dayId);
}

void DailyRewardsItem::HideAll() {
    for (auto* h : {&zpIcon, &caseIcon, &boosterIcon, &knifeIcon, &claimable, &received, &missed, &glow})
        if (auto* g = h->get()) g->SetActive(false);
    for (auto* t : {&txtZp, &txtCase, &txtKnife, &txtBooster})
        if (auto* x = t->get()) x->gameObject().SetActive(false);
}

}  // namespace zelto
