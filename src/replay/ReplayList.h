#pragma once
// The replays/ folder as a list: what each file's name and header say, newest first, each map's
// personal best (its fastest finished run) marked.
#include <string>
#include <vector>

namespace zelto::replay {

struct ReplayEntry {
    std::string file;  // name in the folder
    std::string path;
    std::string map;   // the map scene (the header's last map scene, else the name's)
    std::string room;  // the header's room name ("Parkour-Highline"), "" when none
    std::string date;  // "YYYY-mm-dd HH:MM:SS" from the name, "" when it carries none
    bool readable = false;  // the header could be read
    bool finished = false;
    double time = 0;  // claimed HUD time, seconds
    int score = 0;
    bool best = false;
};

std::vector<ReplayEntry> ListReplays(const std::string& dir);
// The path of the personal best of `mapScene` in `dir`, "" when none.
std::string BestReplay(const std::string& dir, const std::string& mapScene);

}  // namespace zelto::replay
