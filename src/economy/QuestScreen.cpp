/*
 * Builds the quest panel from QuestManager::Liste and hands its rows to a new QuestManager. For
 * each quest it creates the widgets, links them into a QuestPanel and a QuestProgressBar, and
 * appends a QuestData that ties the row to its definition. Status text and bar lengths are left
 * for the manager's first refresh to fill. The function returns the manager, whose panel handle
 * gives access to the hidden panel.
 */
#include "economy/QuestScreen.h"

#include "economy/EconomyWidgets.h"
#include "economy/QuestManager.h"

namespace zelto {

using engine::GameObject;

QuestManager* BuildQuestPanel(engine::Transform* canvasRoot) {
    const auto& liste = QuestManager::Liste();
    const float rowH = 120;
    // The panel grows with the list: three quests make it 200 + 3 * 120 = 560 high.
    const float h = 200 + rowH * static_cast<float>(liste.size());
    GameObject* panel =
        &ui::Picture("QuestPanel", canvasRoot, {0.5f, 0.5f}, {0, 0}, {1100, h}, "", {0.05f, 0.06f, 0.09f, 0.96f})
             ->gameObject();
    engine::Transform* p = &panel->transform();
    ui::Label("QuestTitle", p, {0.5f, 1}, {0, -50}, {700, 80}, "DAILY QUESTS", 52);
    ui::ButtonParts close =
        ui::MakeButton("BtnQuestClose", p, {1, 1}, {-70, -50}, {90, 80}, "X", {0.75f, 0.2f, 0.2f, 1});

    // The manager gets its own object under the canvas, next to the panel and not inside it, so
    // hiding the panel does not deactivate the manager.
    GameObject* owner = GameObject::Create("QuestManager", canvasRoot);
    auto* m = owner->AddComponent<QuestManager>();
    m->panel = panel;
    for (size_t n = 0; n < liste.size(); ++n) {
        const QuestTanim& t = liste[n];
        std::string k = std::to_string(n);
        // Row centres step down from the panel's top edge: -150, -270, -390 and so on.
        float y = -150 - rowH * static_cast<float>(n);
        engine::Image* bg =
            ui::Picture("QuestRow" + k, p, {0.5f, 1}, {0, y}, {1020, rowH - 12}, "", {0.1f, 0.11f, 0.16f, 1});
        engine::Transform* r = &bg->gameObject().transform();
        auto* row = bg->gameObject().AddComponent<QuestPanel>();
        row->icon = ui::Picture("QuestIcon" + k, r, {0, 0.5f}, {60, 0}, {80, 80}, t.sprQuest);
        row->txtName = ui::Label("QuestName" + k, r, {0, 1}, {330, -28}, {520, 44}, t.QuestName, 30);
        ui::Label("QuestReward" + k, r, {1, 1}, {-130, -28}, {220, 44}, "+" + std::to_string(t.reward_coin) + " ZP", 28,
                  {1, 0.85f, 0.2f, 1});
        row->txtStatus = ui::Label("QuestStatus" + k, r, {1, 0}, {-130, 30}, {220, 44}, "", 28);
        // Bars grow from the left edge: background, B (previous) behind A (current).
        auto bar = [&](const std::string& name, engine::Color c) {
            engine::Image* img = ui::Picture(name, r, {0, 0}, {110, 30}, {600, 24}, "", c);
            // The bars are decoration and should not catch pointer input.
            img->raycastTarget(false);
            auto* rt = img->gameObject().GetComponent<engine::RectTransform>();
            rt->pivot({0, 0.5f});
            return rt;
        };
        auto* pb = bg->gameObject().AddComponent<QuestProgressBar>();
        // The creation order sets the stacking, so keep background, B, A. The background's width
        // of 600 is also the full length the other two are scaled against.
        pb->pbBg = bar("QuestBarBg" + k, {0.2f, 0.21f, 0.27f, 1});
        pb->pbB = bar("QuestBarB" + k, {0.55f, 0.45f, 0.15f, 1});
        pb->pbA = bar("QuestBarA" + k, {0.0f, 0.68f, 0.18f, 1});
        row->progressBar = pb;
        engine::Text* done =
            ui::Label("QuestDone" + k, r, {1, 0.5f}, {-300, 0}, {110, 40}, "DONE", 26, {0, 0.85f, 0.3f, 1});
        // Stays hidden until QuestComplete activates it through row->completed.
        done->gameObject().SetActive(false);
        row->completed = &done->gameObject();
        // curr and prev keep their -1 start values, which is what makes the manager's first
        // refresh draw this row.
        QuestData d;
        d.tanim = t;
        d.pnlQuest = row;
        m->questDatas.push_back(std::move(d));
    }
    panel->SetActive(false);
    // The close listener may outlive the panel, so it looks the panel up through a handle at each
    // click.
    engine::Handle<GameObject> hp(panel);
    close.button->AddListener(
        [hp] {
            if (auto* g = hp.get()) g->SetActive(false);
        },
        "On_QuestPanelClose");
    return m;
}

}  // namespace zelto
