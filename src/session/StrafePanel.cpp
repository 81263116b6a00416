/*
 * Builds the HUD speedometer and the strafe panel beside the score board, then shows, hides and
 * fills that panel as the board comes and goes. AttachStrafeStats creates the widgets and puts a
 * StrafePanel on the StrafeMeter's object. From then on LateUpdate polls the board: when it comes
 * up, Fill copies the meter's analysis into the graph and table once, and while it stays up only
 * visibility and tab colours are kept current. The tab buttons just set showStrafe, which the next
 * LateUpdate acts on.
 */
#include "session/StrafePanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "session/BarGraph.h"
#include "session/StrafeMeter.h"

namespace zelto {
using engine::Color;
using engine::TextAnchor;
using engine::Vector2;
using engine::UI;

namespace {
constexpr Vector2 kCenter{0.5f, 0.5f}, kTop{0.5f, 1}, kTopLeft{0, 1};
// Each column starts where the one before it ends: 14 + 40 = 54, 54 + 70 = 124, and so on to 294
// of the panel's 300. The two arrays and the five headings and cells per row go by the same index,
// so a new column has to be added to all of them.
constexpr float kColX[] = {14, 54, 124, 194, 244};
constexpr float kColW[] = {40, 70, 70, 50, 50};

// The format must take exactly one double, which is why callers cast their floats. Text beyond 31
// characters is cut off, not overrun.
std::string Fmt(const char* f, double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, f, v);
    return buf;
}
}  // namespace

void AttachStrafeStats(engine::Transform& hud, engine::Transform& sbCanvas, engine::GameObject& board) {
    StrafeMeter* meter = StrafeMeter::Ensure();
    // The meter writes to this label from its own LateUpdate; the text given here only stands
    // until then.
    meter->speedometer = UI::CreateLabel("StrafeSpeedometer", &hud, kCenter, {0, -44}, {220, 30}, "0 u/s", 22);

    // To the right of the 640-wide score board.
    engine::GameObject* panel = UI::CreateAnchored("StrafePanel", &sbCanvas, kCenter, {480, 0}, {300, 440}, false);
    UI::AddImage(panel, Color{0.08f, 0.09f, 0.12f, 1.0f});  // opaque: the room list lies under it
    engine::Transform* p = &panel->transform();
    UI::CreateLabel("txtStrafeTitle", p, kTop, {0, -10}, {280, 28}, "STRAFE", 22);
    UI::CreateLabel("txtStrafeSpeedGraph", p, kTopLeft, {14, -40}, {140, 18}, "speed", 14, TextAnchor::MiddleLeft,
                    Color{1, 1, 1, 0.6f});
    engine::Text* peak = UI::CreateLabel("StrafePeak", p, kTopLeft, {146, -40}, {140, 18}, "", 14,
                                         TextAnchor::MiddleRight, Color{1, 1, 1, 0.6f});
    // 272 wide at x 14 leaves the same 14 px margin on the right of the 300 px panel.
    engine::GameObject* g = UI::CreateAnchored("StrafeGraph", p, kTopLeft, {14, -60}, {272, 110});
    UI::AddImage(g, Color{0, 0, 0, 0.35f})->raycastTarget(false);
    auto* graph = g->AddComponent<BarGraph>();
    graph->Build(68, {272, 110});

    // This component switches the panel on and off, so it sits on the meter's object and not on
    // the panel it hides.
    auto* sp = meter->gameObject().AddComponent<StrafePanel>();
    sp->board = &board;
    sp->panel = panel;
    // ROOM | STRAFE above the right column, shown only when the room's list is there too.
    engine::GameObject* tabs = UI::CreateAnchored("StrafeTabs", &sbCanvas, kCenter, {480, 242}, {300, 36}, false);
    // With a height of 36 around y 242 the tabs span 224 to 260, just above the panel's top edge
    // at 220.
    sp->tabs = tabs;
    // The button callbacks hold a handle instead of a raw pointer, so a click after the component
    // is gone does nothing.
    engine::Handle<StrafePanel> self(sp);
    const char* tabNames[] = {"btnStrafeTabRoom", "btnStrafeTabStrafe"};
    const char* tabTexts[] = {"txtStrafeTabRoom", "txtStrafeTabStrafe"};
    const char* tabCaptions[] = {"ROOM", "STRAFE"};
    // Centres at -76 and 76 with a width of 146 give -149 to -3 and 3 to 149: a 6 px gap inside
    // the 300 px strip.
    for (int k = 0; k < 2; ++k) {
        engine::GameObject* b =
            UI::CreateAnchored(tabNames[k], &tabs->transform(), kCenter, {k == 0 ? -76.0f : 76.0f, 0}, {146, 34});
        UI::AddImage(b, Color{0.15f, 0.55f, 0.95f, 1.0f}, "button");
        const bool strafe = k == 1;
        b->AddComponent<engine::Button>()->AddListener(
            [self, strafe] {
                if (auto* me = self.get()) me->ShowTab(strafe);
            },
            strafe ? "OnStrafeTabStrafe" : "OnStrafeTabRoom");
        engine::Text* t = UI::CreateLabel(tabTexts[k], &b->transform(), kCenter, {0, 0}, {146, 34}, tabCaptions[k], 17);
        (strafe ? sp->tabStrafe : sp->tabRoom) = t;
    }
    sp->graph = graph;
    sp->peak = peak;
    const char* heads[] = {"txtStrafeColJump", "txtStrafeColAir", "txtStrafeColGain", "txtStrafeColSync",
                           "txtStrafeColEff"};
    const char* captions[] = {"#", "air", "gain", "sync", "eff"};
    for (int c = 0; c < 5; ++c)
        UI::CreateLabel(heads[c], p, kTopLeft, {kColX[c], -180}, {kColW[c], 20}, captions[c], 14,
                        TextAnchor::MiddleLeft, Color{1, 1, 1, 0.6f});
    // Rows step down by 22 from -202; the tenth starts at -400 and ends at -420, within the
    // panel's 440.
    for (int r = 0; r < StrafePanel::kRows; ++r) {
        std::vector<engine::Text*> row;
        for (int c = 0; c < 5; ++c)
            row.push_back(UI::CreateLabel("StrafeCell" + std::to_string(r) + "_" + std::to_string(c), p, kTopLeft,
                                          {kColX[c], -202.0f - 22.0f * static_cast<float>(r)}, {kColW[c], 20}, "", 15,
                                          TextAnchor::MiddleLeft));
        sp->rows.push_back(std::move(row));
    }
}

void StrafePanel::LateUpdate() {
    const bool up = board && board->activeInHierarchy();
    // The room client builds its list on the board's right side; without it the stats stand alone.
    // Looked up once each time the board comes up, not every frame.
    if (up && !shown_) {
        // Filled before the panel is switched on below, so it never appears with the previous
        // run's numbers while a meter exists. Jumps added while the board stays up are not shown
        // until it comes up again.
        Fill();
        room_ = engine::Handle<engine::GameObject>(engine::GameObject::Find("GameScoreBoard"));
    }
    // The handle is asked on each frame, so if the room's list goes away the tabs disappear and
    // the stats are shown regardless of the chosen tab.
    const bool both = up && room_.get() != nullptr;
    if (tabs && tabs->activeSelf() != both) tabs->SetActive(both);
    // Only the strafe panel is switched: choosing ROOM hides it and uncovers the list beneath.
    // With no list, showStrafe is ignored.
    const bool strafe = up && (!both || showStrafe);
    if (panel && panel->activeSelf() != strafe) panel->SetActive(strafe);
    if (both) {
        const Color on{1, 1, 1, 1}, off{1, 1, 1, 0.45f};
        if (tabStrafe) tabStrafe->color(showStrafe ? on : off);
        if (tabRoom) tabRoom->color(showStrafe ? off : on);
    }
    shown_ = up;
}

// Records the choice only. It is static, so a panel built later starts with the same tab.
void StrafePanel::ShowTab(bool strafe) { showStrafe = strafe; }

void StrafePanel::Fill() {
    const StrafeMeter* m = StrafeMeter::i.get();
    if (!m) return;
    const StrafeAnalysis& a = m->analysis();
    const auto& h = a.speedHistory();
    // max_element returns end() for an empty history, which must not be dereferenced. A peak of
    // 437 gives a graph scale of 500; an empty history gives 100, so the scale is never zero.
    const float top = h.empty() ? 0.0f : *std::max_element(h.begin(), h.end());
    // The scale rounds up to the next hundred, so the bars keep some headroom.
    if (graph) graph->Show(h, std::max(100.0f, std::ceil(top / 100.0f) * 100.0f));
    if (peak) peak->text(Fmt("%.0f u/s", static_cast<double>(top)));
    const auto& jumps = a.jumps();
    // With 13 jumps and 10 rows this is 3, so the table shows entries 3 to 12 with the newest at
    // the bottom.
    const size_t first = jumps.size() > kRows ? jumps.size() - kRows : 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        const size_t k = first + r;
        auto& row = rows[r];
        // Rows are reused between fills, so those past the last jump have to be blanked or they
        // would keep an earlier run's text.
        if (k >= jumps.size()) {
            for (auto* t : row) t->text("");
            continue;
        }
        const JumpStats& j = jumps[k];
        row[0]->text(std::to_string(j.index));
        row[1]->text(Fmt("%.2f s", static_cast<double>(j.airTime)));
        row[2]->text(Fmt("%+.0f", static_cast<double>(j.gain)));
        // A gain within the neutral band, its limits included, is white. The colour is set in
        // every case because the cell may still carry that of an earlier jump.
        row[2]->color(j.gain > StrafeAnalysis::kNeutralBand    ? Color{0.35f, 1, 0.45f, 1}
                      : j.gain < -StrafeAnalysis::kNeutralBand ? Color{1, 0.35f, 0.3f, 1}
                                                               : Color::white());
        // Sync and efficiency are held as fractions: 0.85 is shown as "85%".
        row[3]->text(Fmt("%.0f%%", static_cast<double>(j.sync * 100.0f)));
        row[4]->text(Fmt("%.0f%%", static_cast<double>(j.efficiency * 100.0f)));
    }
}

}  // namespace zelto
