#pragma once
// The ghost's path: the pose of a recorded run's player at each HUD time, as the re-simulation of
// its replay printed it (one JSON line per played frame: {"t": HUD seconds, "pos": [x,y,z],
// "yaw": degrees}). Rules: docs/replay.md "Ghost".
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace zelto::replay {

struct GhostPose {
    engine::Vector3 pos;
    float yaw = 0;  // degrees
};

class GhostPath {
public:
    // Reads the lines; false (and `err`) when no line is a pose or a line is malformed.
    bool Parse(const std::string& text, std::string& err);
    // The pose at HUD time t: the first frame with that time, blended between two frames; none
    // before the first or after the last frame (the ghost is hidden past its end).
    std::optional<GhostPose> At(double t) const;
    double end() const { return samples_.empty() ? 0 : samples_.back().t; }
    size_t size() const { return samples_.size(); }

private:
    struct Sample {
        double t;
        GhostPose pose;
    };
    std::vector<Sample> samples_;
};

}  // namespace zelto::replay
