// The replays/ folder's rotation.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/core/Settings.h"
#include "platform/replay/ReplayFormat.h"
#include "replay/RunRecording.h"

namespace zelto::replay {
namespace fs = std::filesystem;
using engine::Json;

namespace {
constexpr int kDefaultKeep = 50;

struct Entry {
    fs::path path;
    fs::file_time_type mtime;
    std::string map;
    bool finished = false;
    double time = 0;
};

bool ReadHeader(const fs::path& p, Json& header) {
    std::ifstream f(p, std::ios::binary);
    if (!f) return false;
    // The magic line and the header line are all a listing needs.
    std::string magic, line;
    if (!std::getline(f, magic) || !std::getline(f, line)) return false;
    std::string err;
    return engine::DecodeReplayHeader(magic + "\n" + line + "\n", header, err);
}
}  // namespace

int ReplaysKeep(std::string& why) {
    why.clear();
    if (!engine::Settings::Has("replays.keep")) return kDefaultKeep;
    const Json v = engine::Settings::Get("replays.keep");
    if (!v.is_number_integer() || v.get<long long>() < 1 || v.get<long long>() > 1000000) {
        why = "replays.keep " + v.dump() + " is not a positive whole number; keeping " + std::to_string(kDefaultKeep);
        return kDefaultKeep;
    }
    return static_cast<int>(v.get<long long>());
}

std::vector<std::string> RotateReplays(const std::string& dir, int keep) {
    std::vector<std::string> removed;
    std::error_code ec;
    std::vector<Entry> all;
    for (auto& de : fs::directory_iterator(dir, ec)) {
        if (!de.is_regular_file(ec) || de.path().extension() != ".zrp") continue;
        Entry e;
        e.path = de.path();
        e.mtime = de.last_write_time(ec);
        Json h;
        if (ReadHeader(e.path, h) && h.is_object()) {
            const Json map = h.value("map", Json::object());
            const Json scenes = map.is_object() ? map.value("scenes", Json::array()) : Json::array();
            if (scenes.is_array() && !scenes.empty() && scenes.back().is_string()) e.map = scenes.back();
            const Json claim = h.value("claim", Json::object());
            if (claim.is_object()) {
                e.finished = claim.value("finished", false);
                e.time = claim.value("time", 0.0);
            }
        }
        all.push_back(std::move(e));
    }
    // Each map's fastest finished run stays whatever the cap.
    std::map<std::string, size_t> best;
    for (size_t i = 0; i < all.size(); ++i) {
        if (!all[i].finished || all[i].map.empty()) continue;
        auto it = best.find(all[i].map);
        if (it == best.end() || all[i].time < all[it->second].time) best[all[i].map] = i;
    }
    std::vector<size_t> others;
    for (size_t i = 0; i < all.size(); ++i) {
        bool isBest = false;
        for (auto& [m, b] : best) isBest = isBest || b == i;
        if (!isBest) others.push_back(i);
    }
    // Newest first (the name carries the local time when clocks tie).
    std::sort(others.begin(), others.end(), [&](size_t a, size_t b) {
        if (all[a].mtime != all[b].mtime) return all[a].mtime > all[b].mtime;
        return all[a].path.filename() > all[b].path.filename();
    });
    for (size_t k = static_cast<size_t>(std::max(keep, 0)); k < others.size(); ++k) {
        if (fs::remove(all[others[k]].path, ec)) removed.push_back(all[others[k]].path.filename().string());
    }
    return removed;
}

}  // namespace zelto::replay
