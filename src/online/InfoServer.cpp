/*
 * Turns a room name into a game server address. A lookup fetches JSON over HTTP, reads it into map
 * entries and hands them to a callback; the scene-start path and the menu path both take the first
 * entry. What they choose goes into GameState's ServerURL and ServerName, which the room client
 * reads when it connects. A failed request or unreadable answer is only logged, so a caller that
 * must go on needs its own timeout.
 */
#include "online/InfoServer.h"

#include "online/InfoBody.h"
#include "online/ServerAddress.h"
#include "persistence/Util.h"
#include "platform/core/Log.h"
#include "session/GameManagerHelpers.h"
#include "shared/ConfigApi.h"
#include "shared/GameState.h"

namespace zelto {

using engine::Log;

namespace {
// Refuses spaces, control bytes and the characters that would start a path, query, fragment or
// user part, so the entry can only name a host and port. The unsigned type keeps bytes from 0x80
// up from comparing as negative and falling under the 0x20 test.
bool IsIpport(const std::string& s) {
    if (s.empty() || s.size() > 255) return false;
    for (unsigned char c : s)
        if (c <= 0x20 || c == 0x7f || c == '/' || c == '?' || c == '#' || c == '@' || c == '\\') return false;
    return IsSocketUrl(GameServerSocketUrl(s));
}
}  // namespace

// All or nothing: one malformed entry rejects the whole list, and `why` names its index. An empty
// list is a valid answer, which callers take as no server found.
std::optional<MapInfoResult> InfoServer::Read(const std::string& body, std::string& why) {
    auto doc = ReadInfoObject(body, kMaxBodyBytes, why);
    if (!doc) return std::nullopt;
    auto list = doc->find("mapinfos");
    if (list == doc->end() || !list->is_array()) {
        why = "\"mapinfos\" missing or not a list";
        return std::nullopt;
    }
    MapInfoResult r;
    for (size_t n = 0; n < list->size(); ++n) {
        const auto& e = (*list)[n];
        std::string at = "mapinfos[" + std::to_string(n) + "]: ";
        if (!e.is_object()) {
            why = at + "not an object";
            return std::nullopt;
        }
        MapInfo m;
        // All three texts are required, but an empty one passes here; TakeFirst checks the content
        // of the address and the server name.
        for (auto [key, out] : {std::pair{"map", &m.map}, {"ipport", &m.ipport}, {"server", &m.server}}) {
            auto it = e.find(key);
            if (it == e.end() || !it->is_string()) {
                why = at + "\"" + key + "\" missing or not a text";
                return std::nullopt;
            }
            *out = it->get<std::string>();
        }
        // The count is optional: a value that is not a whole 32-bit number becomes 0 instead of
        // rejecting the entry.
        if (auto u = e.find("user"); u != e.end()) m.user = ReadInt32(*u).value_or(0);
        r.mapinfos.push_back(std::move(m));
    }
    return r;
}

void InfoServer::MapInfoGetir(const std::string& map, MapInfoCallBack callback) {
    engine::Handle<InfoServer> self = i;
    if (!self) {
        Log::Error("InfoServer not found, please report to dravik");
        return;
    }
    std::string url = ConfigApi::InfoServerMapURL() + ConfigApi::PathSegment(map);
    Log::Info("mapUrl: " + url);
    // The answer arrives later, so the lambda holds a handle rather than a pointer and drops the
    // answer once the component is gone.
    Util::InfoGet(url, kTimeout)->Then([self, callback = std::move(callback)](const engine::HttpRequest& r) {
        if (!self) return;  // the scene is gone
        Log::Info("mapUrl extra: " + (r.body().size() > 2000 ? r.body().substr(0, 2000) + "..." : r.body()));
        if (r.IsError()) {
            Log::Error("mapUrl: " + (r.error().empty() ? "HTTP " + std::to_string(r.status()) : r.error()));
            return;
        }
        std::string why;
        auto result = Read(r.body(), why);
        if (!result) {
            Log::Error("mapUrl answer unreadable: " + why);
            return;
        }
        if (callback) callback(*result);
    });
}

// Both fields are checked before either is written, so ServerURL and ServerName change together or
// stay as they were.
bool InfoServer::TakeFirst(const MapInfoResult& r) {
    if (r.mapinfos.empty()) return false;
    const MapInfo& m = r.mapinfos.front();
    if (!IsIpport(m.ipport) || !IsShortText(engine::Json(m.server), 64)) {
        Log::Error("map lookup entry unusable (ipport \"" + m.ipport.substr(0, 80) + "\"); server unchanged");
        return false;
    }
    GameState::ServerURL = GameServerSocketUrl(m.ipport);
    GameState::ServerName = m.server;
    return true;
}

void InfoServer::StartLoad() {
    if (!getInfoOnStart) return;
    std::string room = GameState::ServerMapIsimGetir();
    // `room` is captured by value because StartLoad has returned by the time the answer comes.
    MapInfoGetir(room, [room](const MapInfoResult& r) { OnMapInfo(room, r); });
}

void InfoServer::OnMapInfo(const std::string& room, const MapInfoResult& r) {
    if (r.mapinfos.empty()) {
        Log::Warning("Uygun Sunucu Bulunamadi: " + room);
        return;
    }
    const MapInfo& m = r.mapinfos.front();
    Log::Info("InfoServer mapisim: " + m.map);
    Log::Info("InfoServer server: " + m.server);
    Log::Info("InfoServe ipportr: " + m.ipport);
    Log::Info("InfoServer user: " + std::to_string(m.user));
    if (!TakeFirst(r)) return;
    // Entered straight into the scene: the room client may have connected with the older address.
    if (GameManagerHelpers::editorFixTried && restartRoomClient) restartRoomClient();
}

// An empty dictMapOnline means no online counts, so the game loads at once with the current
// server. Otherwise `loadGame` runs only after TakeFirst has stored an address, since the loaded
// scene connects with it.
void InfoServer::ServerForGame(const std::string& room, const std::function<void(const std::string&)>& show,
                               const std::function<void()>& loadGame) {
    if (GameState::dictMapOnline.empty()) {
        loadGame();
        return;
    }
    show("looking for best server please wait");
    MapInfoGetir(room, [room, show, loadGame](const MapInfoResult& r) {
        if (r.mapinfos.empty()) {
            Log::Warning("Uygun Sunucu Bulunamadi");
            show("All servers full for " + room);
            return;
        }
        const MapInfo& m = r.mapinfos.front();
        show("Connecting to " + m.server + " " + room);
        if (!TakeFirst(r)) return;
        loadGame();
    });
}

}  // namespace zelto
