#pragma once
// The splits of a run: the run's time at each checkpoint, compared with the personal best's split at
// the same checkpoint. The best of a map is the finished run with the lowest time; its splits are kept
// with its time under one store key per map, so the two can never disagree.
#include <optional>
#include <string>
#include <vector>

namespace zelto {

struct Split {
    std::string id;     // CheckpointId: stable within the map
    std::string label;  // the box's name as shown
    float time = 0.0f;  // the run's HUD time there, seconds
    bool levelEnd = false;
    friend bool operator==(const Split&, const Split&) = default;
};

struct SplitRecord {
    float time = 0.0f;  // the finished run's time
    std::vector<Split> splits;
    const Split* Find(const std::string& id) const;
};

enum class SplitTone { None, Ahead, Behind, Even };
const char* SplitToneName(SplitTone tone);  // "none" | "ahead" | "behind" | "even"

struct SplitDiff {
    SplitTone tone = SplitTone::None;
    float diff = 0.0f;  // time - best, rounded to the hundredth
    std::string text;   // "-0.42", "+0.42", "0.00"; empty without a best split
};

// `time` against the best's split at the same checkpoint (none when the best never reached it).
// Compared on hundredths, as shown: a difference that shows as 0.00 is even, not ahead.
SplitDiff CompareSplit(float time, std::optional<float> best);

// "12.34" below a minute, "1:02.34" from a minute on.
std::string FormatSplitTime(float seconds);

// The store key of a map's best ("BestSplits_<map>").
std::string BestSplitsKey(const std::string& map);

// Reading and writing a map's best in the preference store. An unreadable value counts as no best.
std::optional<SplitRecord> LoadBestSplits(const std::string& map);
// Keeps `run` as the map's best when it finished faster than the stored best (or there is none);
// an equal or slower run leaves the best alone. True when stored.
bool OfferBestSplits(const std::string& map, const SplitRecord& run);

std::string SplitRecordToText(const SplitRecord& r);
std::optional<SplitRecord> SplitRecordFromText(const std::string& text);

}  // namespace zelto
