#pragma once
// Which game server hosts a room: asks the information service (GET /map/<room>) and takes the
// first answer. One lives in every scene that may look a room up.
#include <functional>
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "shared/MapInfo.h"

namespace zelto {

class InfoServer : public engine::Component {
public:
    ZELTO_COMPONENT(InfoServer)

    using MapInfoCallBack = std::function<void(const MapInfoResult&)>;
    static inline engine::Handle<InfoServer> i;
    bool getInfoOnStart = false;  // look the current room up when the scene starts
    static constexpr double kTimeout = 10.0;
    static constexpr size_t kMaxBodyBytes = 64u << 10;
    // Asks the room client to restart its connection on its next frame; the room client sets it.
    static inline std::function<void()> restartRoomClient;

    void Awake() override { i = this; }
    void Start() override { StartLoad(); }

    // Looks up room `map`; `callback` runs with the answer, never when the request or the answer fails.
    static void MapInfoGetir(const std::string& map, MapInfoCallBack callback);
    void StartLoad();
    // The scene-start answer for `room`.
    static void OnMapInfo(const std::string& room, const MapInfoResult& r);
    // GameState's server from the answer's first entry; false (logged) when it is unusable.
    static bool TakeFirst(const MapInfoResult& r);
    // The answer read strictly: nothing (and `why`) when any entry has the wrong form.
    static std::optional<MapInfoResult> Read(const std::string& body, std::string& why);

    // The menu starting a game in `room`: with online counts, a lookup first ("looking for best
    // server please wait"), then `loadGame` once a server is chosen; without counts, at once.
    // `show` puts a text on the menu.
    static void ServerForGame(const std::string& room, const std::function<void(const std::string&)>& show,
                              const std::function<void()>& loadGame);
};

}  // namespace zelto
