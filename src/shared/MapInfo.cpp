/*
 * Fills the service's records from JSON, each field going through the same helper.
 */
#include "shared/MapInfo.h"

#include <nlohmann/json.hpp>

namespace zelto {

namespace {
template <class T>
void Read(const nlohmann::json& j, const char* key, T& out) {
    auto it = j.find(key);
    // A JSON null counts as missing. For mapinfos, get_to builds each element through the MapInfo
    // overload above.
    if (it != j.end() && !it->is_null()) it->get_to(out);
}
}  // namespace

void from_json(const nlohmann::json& j, MapInfo& v) {
    Read(j, "map", v.map);
    Read(j, "ipport", v.ipport);
    Read(j, "server", v.server);
    Read(j, "user", v.user);
}

void from_json(const nlohmann::json& j, MapInfoResult& v) { Read(j, "mapinfos", v.mapinfos); }

void from_json(const nlohmann::json& j, GameServer& v) {
    Read(j, "name", v.name);
    Read(j, "url", v.url);
    Read(j, "online", v.online);
}

}  // namespace zelto
