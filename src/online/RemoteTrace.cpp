#include "online/RemoteTrace.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "online/Network.h"
#include "online/NetworkPlayer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/headless/Runner.h"
#include "platform/ui/RectTransform.h"

namespace zelto {
using engine::Json;

namespace {

double Round(float v, double scale) { return std::round(static_cast<double>(v) * scale) / scale; }

// The i-th avatar in roster order (the roster lists our own id too, which has no avatar).
engine::GameObject* Avatar(const Network& n, size_t index, std::string* idOut) {
    size_t k = 0;
    for (const auto& id : n.allPlayerIDs) {
        auto it = n.players.find(id);
        if (it == n.players.end() || !it->second.get()) continue;
        if (k++ == index) {
            *idOut = id;
            return it->second.get();
        }
    }
    return nullptr;
}

std::optional<Json> Field(const std::string& rest) {
    const Network* n = Network::i.get();
    if (!n) return Json(nullptr);
    if (rest == "count") {
        // The avatar map itself: a leaver must drop out of it, whatever the roster says.
        size_t count = 0;
        for (const auto& [id, go] : n->players)
            if (go.get()) ++count;
        return Json(count);
    }
    const size_t dot = rest.find('.');
    char* end = nullptr;
    const unsigned long index = std::strtoul(rest.c_str(), &end, 10);
    if (dot == std::string::npos || dot == 0 || end != rest.c_str() + dot) return std::nullopt;
    const std::string what = rest.substr(dot + 1);
    std::string id;
    engine::GameObject* go = Avatar(*n, index, &id);
    if (!go) return Json(nullptr);
    if (what == "id") return Json(id);
    const engine::Transform& t = go->transform();
    auto* np = go->GetComponent<NetworkPlayer>();
    if (what == "pos") {
        // Where it is drawn: a hidden avatar is parked out of sight, which is no position of the player.
        if (!go->activeInHierarchy() || !np || !np->Shown()) return Json(nullptr);
        const engine::Vector3 p = t.position();
        // A new avatar waits far out of sight (RemotePlayers' parking spot) until its first pose.
        if (p.x >= 9999 && p.y >= 9999 && p.z >= 9999) return Json(nullptr);
        return Json::array({Round(p.x, 1e4), Round(p.y, 1e4), Round(p.z, 1e4)});
    }
    if (what == "yaw") return Json(Round(t.eulerAngles().y, 100));
    if (what == "nick") return np ? Json(np->nick) : Json(nullptr);
    if (what == "shown") return Json(go->activeInHierarchy() && np && np->Shown());
    if (what == "plate") {
        // Where the name plate is drawn, in screen pixels (origin bottom-left); null while hidden.
        engine::GameObject* bg = np ? np->goNickbg.get() : nullptr;
        auto* rt = bg ? bg->GetComponent<engine::RectTransform>() : nullptr;
        if (!rt || !bg->activeInHierarchy()) return Json(nullptr);
        const engine::Rect r = rt->GetWorldRect();
        return Json{
            {"x", Round(r.x, 10)}, {"y", Round(r.y, 10)}, {"w", Round(r.width, 10)}, {"h", Round(r.height, 10)}};
    }
    return std::nullopt;
}

}  // namespace

void RegisterRemoteTrace() { engine::Runner::AddTracePrefix("online.remote.", Field); }

}  // namespace zelto
