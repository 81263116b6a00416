#pragma once
// Records of the information service's answers: which server hosts a room (MapInfo) and the
// server directory (GameServer). Read from JSON; a missing field keeps its default, a field of the
// wrong type throws nlohmann::json::exception for the caller to log.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace zelto {

struct MapInfo {
    std::string map;     // server map name
    std::string ipport;  // host and port
    std::string server;  // display name of the server
    int user = 0;        // players
};

struct MapInfoResult {
    std::vector<MapInfo> mapinfos;
};

struct GameServer {
    std::string name;  // display name
    std::string url;   // complete socket address
    int online = 0;    // players on it
};

void from_json(const nlohmann::json& j, MapInfo& v);
void from_json(const nlohmann::json& j, MapInfoResult& v);
void from_json(const nlohmann::json& j, GameServer& v);

}  // namespace zelto
