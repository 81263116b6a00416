/*
 * Draws a quest row's status text and its two progress bars. setQuestStatus turns counts into
 * fractions, and Set turns each fraction into a width measured against the background bar.
 */
#include "economy/QuestPanel.h"

#include <algorithm>
#include <string>

namespace zelto {

void QuestProgressBar::Set(engine::RectTransform* bar, float progress) {
    if (!bar) return;
    // With a background 600 wide, progress 0.4 gives 240; without a background the width is 0.
    float w = pbBg ? pbBg->sizeDelta().x : 0.0f;
    // Both bars keep bar A's height.
    float h = pbA ? pbA->sizeDelta().y : bar->sizeDelta().y;
    bar->sizeDelta({w * std::clamp(progress, 0.0f, 1.0f), h});
}

void QuestProgressBar::setProgressA(float progress) {
    a_ = std::clamp(progress, 0.0f, 1.0f);
    Set(pbA.get(), a_);
}

void QuestProgressBar::setProgressB(float progress) {
    b_ = std::clamp(progress, 0.0f, 1.0f);
    Set(pbB.get(), b_);
}

void QuestPanel::setQuestStatus(int curr, int prev, int max) {
    if (auto* t = txtStatus.get()) t->text(std::to_string(curr) + " / " + std::to_string(max));
    if (auto* bar = progressBar.get()) {
        // Guards the divisions below against a target of 0 or less.
        float m = max > 0 ? static_cast<float>(max) : 1.0f;
        bar->setProgressA(static_cast<float>(curr) / m);
        bar->setProgressB(static_cast<float>(prev) / m);
    }
}

}  // namespace zelto
