/*
 * Builds the HUD split line and the splits list, hands their labels to a SplitTracker, and
 * publishes the tracker's state as trace fields. AttachSplits only lays out the widgets and stores
 * pointers to them in the tracker, which is what the rest of the game talks to afterwards. The
 * trace callbacks keep no pointer of their own: they look the tracker up through SplitTracker::i
 * on each call, so they can be registered before a tracker exists. Both fields describe an entry
 * through EntryJson and so share one shape.
 */
#include "session/SplitsPanel.h"

#include <optional>

#include "level/TimeManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/headless/Runner.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "session/SplitTracker.h"

namespace zelto {
using engine::Color;
using engine::GameObject;
using engine::TextAnchor;
using engine::Vector2;

namespace {
constexpr Vector2 kTopLeft{0, 1}, kCenter{0.5f, 0.5f};
// The rows have to fit the panel: they start 54 below its top and step by 16, so the last one
// starts at 54 + 23 * 16 = 422 and ends at 437 of 440. Raising kRows or kRowHeight needs a taller
// panel.
constexpr int kRows = 24;
constexpr float kRowHeight = 15.0f;
constexpr float kPanelWidth = 290.0f, kPanelHeight = 440.0f;
// Column x positions and widths inside a row.
constexpr float kNameX = 10, kNameW = 100, kTimeX = 110, kBestX = 168, kDiffX = 226, kNumW = 54;  // 10 px margins
const Color kDim{1, 1, 1, 0.6f};

// Places one text at column x of a row or heading line; y is 0 because the parent already carries
// the vertical offset.
engine::Text* Cell(const char* name, engine::Transform* parent, float x, float w, const std::string& text,
                   TextAnchor align, Color color = Color::white(), float size = 13) {
    return engine::UI::CreateLabel(name, parent, kTopLeft, {x, 0}, {w, kRowHeight}, text, size, align, color);
}

// "best" is null, not 0, when the entry has no best split, so a reader of the trace can tell the
// two apart.
engine::Json EntryJson(const SplitTracker::Entry& e) {
    return {{"id", e.split.id},
            {"label", e.split.label},
            {"levelEnd", e.split.levelEnd},
            {"time", e.split.time},
            {"text", FormatSplitTime(e.split.time)},
            {"best", e.best ? engine::Json(*e.best) : engine::Json(nullptr)},
            {"diff", e.diff.text},
            {"tone", SplitToneName(e.diff.tone)}};
}
}  // namespace

void AttachSplits(GameObject& hud, GameObject& board, GameObject& session) {
    auto* tracker = session.AddComponent<SplitTracker>();
    // Looked up once and kept, so the TimeManager has to be on the session object before
    // AttachSplits runs.
    tracker->timer = session.GetComponent<TimeManager>();

    // HUD: under the timer (which is 44 high at 16 from the top).
    GameObject* line = engine::UI::CreateAnchored("SplitLine", &hud.transform(), kTopLeft, {20, -62}, {300, 30}, false);
    tracker->line = line;
    // The two labels share the line side by side: the time covers x 0 to 110, the difference 110
    // to 230.
    tracker->lineTime = engine::UI::CreateLabel("SplitTime", &line->transform(), kTopLeft, {0, 0}, {110, 30}, "", 22,
                                                TextAnchor::MiddleLeft);
    tracker->lineDiff = engine::UI::CreateLabel("SplitDiff", &line->transform(), kTopLeft, {110, 0}, {120, 30}, "", 22,
                                                TextAnchor::MiddleLeft);

    // The list: a child of the board (so it shows and hides with it), standing to its left.
    const float boardHalf = 320.0f, gap = 10.0f;
    // The offset from the board's centre is -(320 + 10 + 145) = -475, which puts the panel's right
    // edge at -330, 10 px clear of the board's left edge at -320.
    GameObject* panel =
        engine::UI::CreateAnchored("SplitsPanel", &board.transform(), kCenter,
                                   {-(boardHalf + gap + kPanelWidth / 2), 0}, {kPanelWidth, kPanelHeight});
    engine::UI::AddImage(panel, Color{0.08f, 0.09f, 0.12f, 0.92f});
    engine::Transform* p = &panel->transform();
    engine::UI::CreateLabel("txtSplitsHeader", p, kTopLeft, {10, -8}, {200, 24}, "SPLITS", 18, TextAnchor::MiddleLeft);
    auto* more =
        engine::UI::CreateLabel("SplitsMore", p, kTopLeft, {200, -8}, {80, 24}, "", 13, TextAnchor::MiddleRight, kDim);
    // Starts hidden; showing it is left to the tracker, which gets the pointer below.
    more->gameObject().SetActive(false);
    tracker->moreText = more;
    // The heading line ends at 36 + 15 = 51, 3 px above the first row.
    GameObject* head = engine::UI::CreateAnchored("SplitsColumns", p, kTopLeft, {0, -36}, {kPanelWidth, kRowHeight});
    engine::Transform* hd = &head->transform();
    Cell("txtSplitsTime", hd, kTimeX, kNumW, "TIME", TextAnchor::MiddleRight, kDim, 12);
    Cell("txtSplitsBest", hd, kBestX, kNumW, "BEST", TextAnchor::MiddleRight, kDim, 12);
    Cell("txtSplitsDiff", hd, kDiffX, kNumW, "DIFF", TextAnchor::MiddleRight, kDim, 12);

    for (int k = 0; k < kRows; ++k) {
        GameObject* row = engine::UI::CreateAnchored("SplitRow", p, kTopLeft, {0, -54 - k * (kRowHeight + 1)},
                                                     {kPanelWidth, kRowHeight}, false);
        engine::Transform* r = &row->transform();
        SplitTracker::Row cells;
        cells.go = row;
        cells.name = Cell("SplitName", r, kNameX, kNameW, "", TextAnchor::MiddleLeft);
        cells.time = Cell("SplitTime", r, kTimeX, kNumW, "", TextAnchor::MiddleRight);
        cells.best = Cell("SplitBest", r, kBestX, kNumW, "", TextAnchor::MiddleRight, kDim);
        cells.diff = Cell("SplitDiff", r, kDiffX, kNumW, "", TextAnchor::MiddleRight);
        // Pushed from top to bottom, so the index in rows is the position on screen.
        tracker->rows.push_back(cells);
    }
    // The level end's name is a text of its own, so the language system translates it once; the
    // row that holds the finish borrows it.
    auto* finish = Cell("txtSplitsFinish", &tracker->rows.front().go->transform(), kNameX, kNameW, "FINISH",
                        TextAnchor::MiddleLeft, Color{1, 0.85f, 0.2f, 1});
    // Parented to the first row only as a starting place, which is why the rows must exist before
    // it is made. Hidden until a row needs it in place of its own name.
    finish->gameObject().SetActive(false);
    tracker->finishCaption = finish;
}

// The flag lasts for the process, so a later call adds no second pair of fields, even with another
// runner.
void RegisterSplitsTrace(engine::Runner&) {
    static bool done = false;
    if (done) return;
    done = true;
    // Null covers both cases: no tracker, or a tracker that shows nothing at the moment.
    engine::Runner::AddTraceField("split", []() -> std::optional<engine::Json> {
        const SplitTracker* t = SplitTracker::i.get();
        const SplitTracker::Entry* e = t ? t->Shown() : nullptr;
        return e ? EntryJson(*e) : engine::Json(nullptr);
    });
    // Null means there is no tracker; an empty array means there is one whose run has no splits
    // yet.
    engine::Runner::AddTraceField("splits", []() -> std::optional<engine::Json> {
        const SplitTracker* t = SplitTracker::i.get();
        if (!t) return engine::Json(nullptr);
        engine::Json list = engine::Json::array();
        for (const auto& e : t->Entries()) list.push_back(EntryJson(e));
        return list;
    });
}

}  // namespace zelto
