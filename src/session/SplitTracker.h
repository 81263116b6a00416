#pragma once
// Follows the checkpoints of each run in "game2": shows the split under the HUD timer for two
// seconds, fills the splits list beside the scoreboard and keeps the map's best splits when a
// finished run beats the best time. A new run is told by the timer's restart, so the session's
// run start needs no hook of its own.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "session/Splits.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace zelto {

class TimeManager;

class SplitTracker : public engine::Component {
public:
    ZELTO_COMPONENT(SplitTracker)
    static inline engine::Handle<SplitTracker> i;

    static constexpr float kLineSeconds = 2.0f;  // how long the HUD split stays (real seconds)
    // A box landed on this early in a run is the one the run starts on (the player is placed on it),
    // not a split: the first run of a visit never scores it, later runs would.
    static constexpr float kStartGrace = 0.5f;

    struct Row {
        engine::Handle<engine::GameObject> go;
        engine::Handle<engine::Text> name, time, best, diff;
    };

    engine::Handle<TimeManager> timer;
    engine::Handle<engine::GameObject> line;  // HUD split line (under the timer)
    engine::Handle<engine::Text> lineTime, lineDiff;
    std::vector<Row> rows;                       // the list beside the scoreboard
    engine::Handle<engine::Text> finishCaption;  // the level end's row name (translated)
    engine::Handle<engine::Text> moreText;       // "+N" when the run has more splits than rows

    // One checkpoint of this run compared with the best.
    struct Entry {
        Split split;
        std::optional<float> best;
        SplitDiff diff;
    };
    const std::vector<Entry>& Entries() const { return entries_; }
    // The split on the HUD now, if any.
    const Entry* Shown() const { return lineShown_ && !entries_.empty() ? &lineEntry_ : nullptr; }
    const std::string& Map() const { return map_; }

    // A checkpoint reached by the local player (Checkpoints().reached).
    void Reached(const std::string& id, const std::string& label, bool levelEnd);

    static engine::Color ToneColor(SplitTone tone);

    // Engine hooks (main thread).
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void SyncRun();
    void RefreshLine();
    void RefreshList();

    bool haveRun_ = false;
    float runStart_ = 0.0f;
    std::string map_;
    std::optional<SplitRecord> best_;
    std::vector<Entry> entries_;
    bool finished_ = false;
    bool lineShown_ = false;
    float lineUntil_ = 0.0f;
    Entry lineEntry_;
};

}  // namespace zelto
