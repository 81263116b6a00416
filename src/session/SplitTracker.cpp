/*
 * Turns checkpoint events into timed splits, compares them with the map's stored best and shows
 * them in the HUD line and the list. Awake hooks the tracker into Checkpoints(), and Reached does
 * the recording. Both Update and Reached call SyncRun first, which clears the state once the
 * timer's start value changes. The level end closes the run and offers its splits as the new best;
 * later checkpoints are ignored until the next run.
 */
#include "session/SplitTracker.h"

#include "level/Checkpoints.h"
#include "level/TimeManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"
#include "shared/GameState.h"

namespace zelto {

engine::Color SplitTracker::ToneColor(SplitTone tone) {
    switch (tone) {
        case SplitTone::Ahead: return {0.3f, 1.0f, 0.4f, 1};
        case SplitTone::Behind: return {1.0f, 0.35f, 0.3f, 1};
        case SplitTone::Even:
        case SplitTone::None: break;
    }
    return engine::Color::white();
}

void SplitTracker::Awake() {
    i = this;
    // The callback captures nothing and finds the tracker through the handle, so an event without
    // a live tracker does nothing.
    Checkpoints().reached = [](const std::string& id, const std::string& label, bool levelEnd) {
        if (SplitTracker* t = SplitTracker::i.get()) t->Reached(id, label, levelEnd);
    };
    RefreshLine();
    RefreshList();
}

void SplitTracker::OnDestroy() {
    // If another tracker has registered itself since, its handle and callback must survive the end
    // of this one.
    if (i.get() != this) return;
    i.reset();
    Checkpoints().reached = nullptr;
}

void SplitTracker::SyncRun() {
    TimeManager* t = timer.get();
    if (!t) return;
    // haveRun_ is needed because runStart_ begins at 0, which alone could be mistaken for a run
    // already seen.
    if (haveRun_ && t->unixTime == runStart_) return;
    // The timer restarted: a new run.
    haveRun_ = true;
    runStart_ = t->unixTime;
    entries_.clear();
    finished_ = false;
    best_.reset();
    map_.clear();
    lineShown_ = false;
    RefreshLine();
    RefreshList();
}

void SplitTracker::Reached(const std::string& id, const std::string& label, bool levelEnd) {
    // A checkpoint can arrive before this frame's Update; without this call it would land in the
    // previous run's list.
    SyncRun();
    TimeManager* t = timer.get();
    if (!t || !haveRun_ || finished_) return;
    // The level end arrives after the session stopped the run; a box only counts during one.
    if (!levelEnd && !GameState::gameStarted) return;
    const float now = t->ElapsedSeconds();
    // A box at 0.3 s is skipped and one at 0.5 s counts. The level end is exempt from the limit.
    if (!levelEnd && now < kStartGrace) return;
    for (const Entry& e : entries_)
        if (e.split.id == id) return;  // only the first landing on a box counts
    if (entries_.empty()) {
        // The map is known for certain once the run is under way.
        map_ = GameState::ServerMapIsimGetir();
        // Loaded once per run, with its first split, so the comparison stays on the old best even
        // after this run replaces it in the store.
        best_ = LoadBestSplits(map_);
    }
    Entry e;
    e.split = Split{id, label, now, levelEnd};
    if (best_)
        if (const Split* b = best_->Find(id)) e.best = b->time;
    e.diff = CompareSplit(e.split.time, e.best);
    entries_.push_back(e);
    lineEntry_ = e;
    lineShown_ = true;
    // Unscaled time lets the line expire even while the game time is slowed or stopped.
    lineUntil_ = engine::Time::unscaledTime() + kLineSeconds;
    RefreshLine();
    RefreshList();
    if (!levelEnd) return;
    finished_ = true;
    SplitRecord run;
    run.time = e.split.time;
    for (const Entry& x : entries_) run.splits.push_back(x.split);
    if (OfferBestSplits(map_, run)) engine::Log::Info("splits: new best on " + map_ + ": " + FormatSplitTime(run.time));
}

void SplitTracker::Update() {
    SyncRun();
    if (lineShown_ && engine::Time::unscaledTime() >= lineUntil_) {
        lineShown_ = false;
        RefreshLine();
    }
}

void SplitTracker::RefreshLine() {
    if (engine::GameObject* go = line.get()) go->SetActive(lineShown_);
    if (!lineShown_) return;
    if (engine::Text* tx = lineTime.get()) tx->text(FormatSplitTime(lineEntry_.split.time));
    if (engine::Text* tx = lineDiff.get()) {
        tx->text(lineEntry_.diff.text);
        tx->color(ToneColor(lineEntry_.diff.tone));
    }
}

void SplitTracker::RefreshList() {
    const size_t shown = entries_.size() < rows.size() ? entries_.size() : rows.size();
    engine::Text* finish = finishCaption.get();
    // The one caption object is moved between rows, so it is hidden first and comes back only if a
    // visible row holds the level end.
    if (finish) finish->gameObject().SetActive(false);
    for (size_t k = 0; k < rows.size(); ++k) {
        Row& row = rows[k];
        engine::GameObject* go = row.go.get();
        if (!go) continue;
        go->SetActive(k < shown);
        if (k >= shown) continue;
        // Too many splits for the rows: the earliest make way, the latest stay in view.
        const Entry& e = entries_[entries_.size() - shown + k];
        // The row's own name is blanked where the caption takes its place; without a caption the
        // split's label is used.
        if (engine::Text* tx = row.name.get()) tx->text(e.split.levelEnd && finish ? "" : e.split.label);
        if (e.split.levelEnd && finish) {
            finish->transform().SetParent(&go->transform(), false);
            finish->gameObject().SetActive(true);
        }
        if (engine::Text* tx = row.time.get()) tx->text(FormatSplitTime(e.split.time));
        if (engine::Text* tx = row.best.get()) tx->text(e.best ? FormatSplitTime(*e.best) : "-");
        if (engine::Text* tx = row.diff.get()) {
            tx->text(e.diff.text);
            tx->color(ToneColor(e.diff.tone));
        }
    }
    if (engine::Text* more = moreText.get()) {
        // With 10 splits and 8 rows, shown is 8 and hidden is 2: the rows hold entries 2 to 9 and
        // the text reads "+2".
        const size_t hidden = entries_.size() - shown;
        more->gameObject().SetActive(hidden > 0);
        if (hidden > 0) more->text("+" + std::to_string(hidden));
    }
}

}  // namespace zelto
