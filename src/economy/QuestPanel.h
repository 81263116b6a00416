#pragma once
// One row of the quest panel (icon, name, status "curr / max", progress bar, completed mark) and
// its two-bar progress: bar A the current value, bar B the value shown before the last change.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace zelto {

class QuestProgressBar : public engine::Component {
public:
    ZELTO_COMPONENT(QuestProgressBar)

    engine::Handle<engine::RectTransform> pbBg, pbA, pbB;

    // progress in 0-1 (clamped): the bar's width is that share of the background's.
    void setProgressA(float progress);
    void setProgressB(float progress);
    float ProgressA() const { return a_; }
    float ProgressB() const { return b_; }

private:
    void Set(engine::RectTransform* bar, float progress);
    float a_ = 0, b_ = 0;
};

class QuestPanel : public engine::Component {
public:
    ZELTO_COMPONENT(QuestPanel)

    engine::Handle<engine::Image> icon;
    engine::Handle<engine::Text> txtName, txtStatus;
    engine::Handle<QuestProgressBar> progressBar;
    engine::Handle<engine::GameObject> completed;

    void setQuestStatus(int curr, int prev, int max);
};

}  // namespace zelto
