#include "replay/GhostPath.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/core/Json.h"

namespace zelto::replay {

bool GhostPath::Parse(const std::string& text, std::string& err) {
    samples_.clear();
    std::istringstream in(text);
    std::string line;
    size_t n = 0;
    while (std::getline(in, line)) {
        ++n;
        if (line.empty()) continue;
        const engine::Json j = engine::Json::parse(line, nullptr, false);
        if (!j.is_object()) {
            err = "line " + std::to_string(n) + " is no JSON object";
            return false;
        }
        if (!j.contains("t")) continue;  // the summary and other lines
        const engine::Json& p = j.value("pos", engine::Json());
        if (!j["t"].is_number() || !p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() ||
            !p[2].is_number() || !j.value("yaw", engine::Json()).is_number()) {
            err = "line " + std::to_string(n) + " is no pose";
            return false;
        }
        Sample s{j["t"].get<double>(),
                 {{p[0].get<float>(), p[1].get<float>(), p[2].get<float>()}, j["yaw"].get<float>()}};
        // Time never runs back within a run; a line that says so is not part of it.
        if (!samples_.empty() && s.t < samples_.back().t) {
            err = "line " + std::to_string(n) + " goes back in time";
            return false;
        }
        samples_.push_back(s);
    }
    if (samples_.empty()) {
        err = "no poses";
        return false;
    }
    return true;
}

std::optional<GhostPose> GhostPath::At(double t) const {
    if (samples_.empty() || t < samples_.front().t || t > samples_.back().t) return std::nullopt;
    // The first frame at or after t; frames sharing a time (the timer stands) show the first.
    auto it = std::lower_bound(samples_.begin(), samples_.end(), t, [](const Sample& s, double v) { return s.t < v; });
    if (it->t == t || it == samples_.begin()) return it->pose;
    const Sample& b = *it;
    const Sample& a = *(it - 1);
    const float k = static_cast<float>((t - a.t) / (b.t - a.t));
    GhostPose p;
    p.pos = a.pose.pos + (b.pose.pos - a.pose.pos) * k;
    // The short way round.
    float d = std::fmod(b.pose.yaw - a.pose.yaw, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    p.yaw = a.pose.yaw + d * k;
    return p;
}

}  // namespace zelto::replay
