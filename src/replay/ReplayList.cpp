/*
 * Builds the replay listing by scanning a folder for .zrp files and combining what each name says
 * with what its header says. The name is parsed first and the header, when it decodes, overrides
 * the map, so a file with a broken header still appears with its name's map and stamp. Best marks
 * are set by index while entries are in directory order, and only then is the list sorted.
 * BestReplay searches the finished listing, so each call reads the folder and its headers again.
 */
#include "replay/ReplayList.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/core/Json.h"
#include "platform/replay/ReplayFormat.h"

namespace zelto::replay {
namespace fs = std::filesystem;
using engine::Json;

namespace {
// Reads just the first two lines and puts back the newlines that getline drops, so listing a
// folder never loads the frames.
bool ReadHeader(const fs::path& p, Json& header) {
    std::ifstream f(p, std::ios::binary);
    if (!f) return false;
    std::string magic, line;
    if (!std::getline(f, magic) || !std::getline(f, line)) return false;
    std::string err;
    return engine::DecodeReplayHeader(magic + "\n" + line + "\n", header, err) && header.is_object();
}

bool Digits(const std::string& s, size_t at, size_t n) {
    if (at + n > s.size()) return false;
    return std::all_of(s.begin() + static_cast<long>(at), s.begin() + static_cast<long>(at + n),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// "<map>-YYYYmmdd-HHMMSS[-n].zrp": the map and the stamp.
void FromName(const std::string& stem, std::string& map, std::string& date) {
    // Searches from the end so dashes in the map name survive. For "a-b-20240102-030405-2" the
    // last two dashes fail the eight-digit test, and the third from the end gives map "a-b" and
    // date "2024-01-02 03:04:05".
    for (size_t i = stem.size(); i-- > 0;) {
        if (stem[i] == '-' && Digits(stem, i + 1, 8) && i + 9 < stem.size() && stem[i + 9] == '-' &&
            Digits(stem, i + 10, 6)) {
            map = stem.substr(0, i);
            const std::string d = stem.substr(i + 1, 8), t = stem.substr(i + 10, 6);
            date = d.substr(0, 4) + "-" + d.substr(4, 2) + "-" + d.substr(6, 2) + " " + t.substr(0, 2) + ":" +
                   t.substr(2, 2) + ":" + t.substr(4, 2);
            return;
        }
    }
    // Without a stamp the whole stem is the map and the date stays empty.
    map = stem;
}
}  // namespace

std::vector<ReplayEntry> ListReplays(const std::string& dir) {
    struct Found {
        ReplayEntry e;
        fs::file_time_type mtime;
    };
    std::vector<Found> all;
    std::error_code ec;
    // With the error code a missing folder gives an empty list instead of an exception.
    for (auto& de : fs::directory_iterator(dir, ec)) {
        if (!de.is_regular_file(ec) || de.path().extension() != ".zrp") continue;
        Found f;
        f.mtime = de.last_write_time(ec);
        ReplayEntry& e = f.e;
        e.file = de.path().filename().string();
        e.path = de.path().string();
        FromName(de.path().stem().string(), e.map, e.date);
        Json h;
        if (ReadHeader(de.path(), h)) {
            e.readable = true;
            const Json room = h.value("room", Json());
            if (room.is_string()) e.room = room;
            const Json map = h.value("map", Json::object());
            const Json scenes = map.is_object() ? map.value("scenes", Json::array()) : Json::array();
            if (scenes.is_array() && !scenes.empty() && scenes.back().is_string()) e.map = scenes.back();
            const Json claim = h.value("claim", Json::object());
            if (claim.is_object()) {
                e.finished = claim.value("finished", false);
                e.time = claim.value("time", 0.0);
                e.score = claim.value("score", 0);
            }
        }
        all.push_back(std::move(f));
    }
    // The best as the store keeps it: each map's fastest finished run.
    std::map<std::string, size_t> best;
    // Unfinished runs never compete. On equal times the strict comparison keeps the entry met
    // first.
    for (size_t i = 0; i < all.size(); ++i) {
        const ReplayEntry& e = all[i].e;
        if (!e.finished || e.map.empty()) continue;
        auto it = best.find(e.map);
        if (it == best.end() || e.time < all[it->second].e.time) best[e.map] = i;
    }
    // Must come before the sort, which would make these indexes point at other entries.
    for (auto& [m, i] : best) all[i].e.best = true;
    // Newest first: the files' times, the names (their stamps) when those tie.
    std::sort(all.begin(), all.end(), [](const Found& a, const Found& b) {
        if (a.mtime != b.mtime) return a.mtime > b.mtime;
        return a.e.file > b.e.file;
    });
    std::vector<ReplayEntry> list;
    for (auto& f : all) list.push_back(std::move(f.e));
    return list;
}

std::string BestReplay(const std::string& dir, const std::string& mapScene) {
    for (const ReplayEntry& e : ListReplays(dir))
        if (e.best && e.map == mapScene) return e.path;
    return "";
}

}  // namespace zelto::replay
