// The replays/ folder's rotation.
#include <algorithm>
#include <filesystem>

#include "platform/core/Settings.h"
#include "replay/ReplayList.h"
#include "replay/RunRecording.h"

namespace zelto::replay {
namespace fs = std::filesystem;
using engine::Json;

namespace {
constexpr int kDefaultKeep = 50;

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
    // The listing's order (newest first) and best marks (each map's fastest finished run, kept
    // whatever the cap) are the store's too.
    std::vector<std::string> removed;
    size_t others = 0;
    std::error_code ec;
    for (const ReplayEntry& e : ListReplays(dir)) {
        if (e.best || others++ < static_cast<size_t>(std::max(keep, 0))) continue;
        if (fs::remove(e.path, ec)) removed.push_back(e.file);
    }
    return removed;
}

}  // namespace zelto::replay
