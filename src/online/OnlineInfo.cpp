/*
 * Polls the count document, checks it as a whole and shows its numbers on the menu tiles.
 * Request() fetches the body, Read() turns it into an InfoTotal or a reason for refusal, and
 * Apply() stores the result in GameState and has OnlineSayManager redraw. The tiles take their
 * counts from GameState, so that has to be filled first, and InitPanels() must have collected them
 * before a redraw can reach them.
 */
#include "online/OnlineInfo.h"

#include "online/InfoBody.h"
#include "persistence/Util.h"
#include "platform/core/Log.h"
#include "shared/ConfigApi.h"
#include "shared/GameState.h"

namespace zelto {

using engine::Log;

namespace {

// Returns the number, or nothing with the reason in `why`. An "online" of -1 gives: "online" is
// -1, not a whole number in 0..10000000.
std::optional<int> Count(const engine::Json& doc, const char* key, int min, int max, std::string& why) {
    auto it = doc.find(key);
    if (it == doc.end()) {
        why = std::string("\"") + key + "\" missing";
        return std::nullopt;
    }
    auto v = ReadInt32(*it);
    if (!v || *v < min || *v > max) {
        // Only the first 40 characters of the value are quoted, which keeps a huge wrong value out
        // of the log.
        why = std::string("\"") + key + "\" is " + it->dump().substr(0, 40) + ", not a whole number in " +
              std::to_string(min) + ".." + std::to_string(max);
        return std::nullopt;
    }
    return v;
}

}  // namespace

void OnlineInfoApiManager::Start() {
    if (!osm) osm = OnlineSayManager::i;
    if (!ConfigApi::Online()) return;
    InvokeRepeating([this] { Request(); }, 0.0f, kPeriod, "Request");
}

void OnlineInfoApiManager::Request() {
    // Offline picked in the server panel: no counts, so a game starts without a room lookup.
    if (GameState::ServerURL.empty()) return;
    // The answer comes later, when this component may be gone; the handle then yields null and the
    // answer is dropped.
    engine::Handle<OnlineInfoApiManager> self(this);
    Util::InfoGet(ConfigApi::urlInfoTotal(), kTimeout)->Then([self](const engine::HttpRequest& r) {
        auto* m = self.get();
        if (!m) return;
        if (r.IsError()) {
            // The service is away: without counts a game starts on the server already chosen.
            Log::Warning("infototal: " + (r.error().empty() ? "HTTP " + std::to_string(r.status()) : r.error()));
            GameState::dictMapOnline.clear();
            return;
        }
        Log::Info(r.body().size() > 2000 ? r.body().substr(0, 2000) + "..." : r.body());
        m->Apply(r.body());
    });
}

// Stops at the first fault and leaves its reason in `why`. A half-filled InfoTotal is never
// returned, so Apply() either has all the counts or none.
std::optional<InfoTotal> OnlineInfoApiManager::Read(const std::string& body, std::string& why) {
    auto doc = ReadInfoObject(body, kMaxBodyBytes, why);
    if (!doc) return std::nullopt;
    InfoTotal t;
    auto total = Count(*doc, "totaluser", 0, kMaxCount, why);
    if (!total) return std::nullopt;
    auto limit = Count(*doc, "roomlimit", 1, kMaxRoomLimit, why);
    if (!limit) return std::nullopt;
    t.totaluser = *total;
    t.roomlimit = *limit;
    auto maps = doc->find("mapstotal");
    if (maps == doc->end() || !maps->is_array()) {
        why = "\"mapstotal\" missing or not a list";
        return std::nullopt;
    }
    // Checked before the loop, so an oversized list is refused without its entries being read.
    if (maps->size() > kMaxRooms) {
        why = "\"mapstotal\" lists " + std::to_string(maps->size()) + " rooms";
        return std::nullopt;
    }
    for (size_t n = 0; n < maps->size(); ++n) {
        const auto& e = (*maps)[n];
        std::string at = "mapstotal[" + std::to_string(n) + "]: ";
        if (!e.is_object() || !e.contains("map") || !IsShortText(e["map"], 64)) {
            why = at + "no room name";
            return std::nullopt;
        }
        auto online = Count(e, "online", 0, kMaxCount, why);
        if (!online) {
            // Count() names only the key, so the position is put in front: mapstotal[2]: "online"
            // missing.
            why = at + why;
            return std::nullopt;
        }
        // emplace() leaves an existing key alone and reports false, which is how a repeated room
        // is caught.
        if (!t.mapstotal.emplace(e["map"].get<std::string>(), *online).second) {
            why = at + "room " + e["map"].get<std::string>() + " listed twice";
            return std::nullopt;
        }
    }
    return t;
}

bool OnlineInfoApiManager::Apply(const std::string& body) {
    std::string why;
    auto t = Read(body, why);
    if (!t) {
        Log::Error("infototal refused, counts unchanged: " + why);
        return false;
    }
    // Nothing is stored until the whole body has been accepted, and all three values are in place
    // before ReloadPanels() reads them.
    GameState::totalOnline = t->totaluser;
    GameState::dictMapOnline = std::move(t->mapstotal);
    GameState::maxplayer = t->roomlimit;
    if (auto* o = osm.get() ? osm.get() : OnlineSayManager::i.get()) o->ReloadPanels();
    return true;
}

void PnlOnlineSay::Reload() {
    // Without mainmenuElle the tile keeps the room name it was given; with it, a lookup that finds
    // no room leaves the former name standing.
    if (!mainmenuElle) return;
    if (auto room = GameState::GetServerMapIsim(gameMode, ServerMapIsim, 0, 0)) ServerMapIsimKontrol = *room;
}

void PnlOnlineSay::SetOnlineSayisi(int n) {
    if (auto* t = txt_onlinesay.get()) t->text(std::to_string(n) + " players");
}

void OnlineSayManager::Start() {
    if (auto* t = txtTotalOnline.get()) t->gameObject().SetActive(false);
    InitPanels();
}

void OnlineSayManager::InitPanels() {
    Log::Info("InfoBas");
    auto tiles = engine::GameObject::FindObjectsOfType<PnlOnlineSay>(true);
    Log::Info("InfoBas2: " + std::to_string(tiles.size()));
    listPnlOnlineSay.clear();
    for (auto* p : tiles) {
        // Resolves the room name here, so the test below does not depend on the tile's own Start()
        // having run.
        p->Reload();
        if (p->ServerMapIsimKontrol.empty()) continue;
        listPnlOnlineSay.emplace_back(p);
        // Hidden until ReloadPanels() finds a count for its room.
        p->gameObject().SetActive(false);
    }
    Log::Info("InfoBas3: " + std::to_string(listPnlOnlineSay.size()));
}

void OnlineSayManager::ReloadPanels() {
    if (auto* t = txtTotalOnline.get()) {
        t->text(std::to_string(GameState::totalOnline) + " GAMERS ONLINE");
        t->gameObject().SetActive(true);
    }
    for (auto& h : listPnlOnlineSay) {
        auto* p = h.get();
        // A tile destroyed since InitPanels() leaves an empty handle in the list.
        if (!p) continue;
        auto it = GameState::dictMapOnline.find(p->ServerMapIsimKontrol);
        if (it == GameState::dictMapOnline.end()) {
            // A room missing from the latest document has no count to show, so its tile is hidden.
            p->gameObject().SetActive(false);
        } else if (it->second > 0) {
            if (auto* t = p->txt_onlinesay.get()) t->text(std::to_string(it->second) + " Players");
            p->gameObject().SetActive(true);
        }
    }
}

// Hides the tiles but keeps the list, so the next ReloadPanels() can bring them back without
// another InitPanels().
void OnlineSayManager::EmptyPanels() {
    Log::Info("+++ EmptyPanels");
    if (auto* t = txtTotalOnline.get()) {
        t->text("---");
        t->gameObject().SetActive(false);
    }
    for (auto& h : listPnlOnlineSay)
        if (auto* p = h.get()) p->gameObject().SetActive(false);
    Log::Info("--- EmptyPanels");
}

}  // namespace zelto
