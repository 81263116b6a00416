/*
 * Turns the information service's list of game servers into the one the main menu connects to.
 * Fetch starts the request, and its completion hands the body to Apply, which keeps the usable
 * entries, draws one at random and stores it in GameState. An unreadable answer, or one with no
 * usable entry, leaves the earlier list, choice and fetched flag as they were, so the request can
 * simply be repeated.
 */
#include "online/ServerDirectory.h"

#include "online/InfoBody.h"
#include "online/ServerAddress.h"
#include "online/ServerListPanel.h"
#include "persistence/Util.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "shared/ConfigApi.h"
#include "shared/GameState.h"

namespace zelto {

using engine::Log;

namespace {

// One directory entry, or nothing (and why) when it cannot be used.
std::optional<GameServer> ReadEntry(const engine::Json& e, std::string& why) {
    if (!e.is_object()) {
        why = "not an object";
        return std::nullopt;
    }
    GameServer s;
    auto name = e.find("name");
    if (name == e.end() || !IsShortText(*name, 64)) {
        why = "no usable name";
        return std::nullopt;
    }
    s.name = name->get<std::string>();
    auto url = e.find("url");
    // The text test runs first, because get throws on a value that is not a string.
    if (url == e.end() || !IsShortText(*url, 512) || !IsSocketUrl(url->get<std::string>())) {
        why = "address is not ws:// or wss://";
        return std::nullopt;
    }
    s.url = url->get<std::string>();
    // Logged only: an unreadable count is 0.
    if (auto on = e.find("online"); on != e.end()) s.online = ReadInt32(*on).value_or(0);
    return s;
}

}  // namespace

void ServerDirectory::Fetch() {
    if (inFlight_) return;
    inFlight_ = true;
    Log::Info("server routineGetInfoServers www get");
    Util::InfoGet(ConfigApi::urlServers(), timeoutSeconds)->Then([](const engine::HttpRequest& r) {
        // Cleared before the error test, so a failed request also lets the next Fetch through.
        inFlight_ = false;
        if (r.IsError()) {
            Log::Error("routineGetInfoServers");
            Log::Error(r.error().empty() ? "HTTP " + std::to_string(r.status()) : r.error());
            return;
        }
        Apply(r.body());
    });
}

void ServerDirectory::Apply(const std::string& body) {
    std::string why;
    auto doc = ReadInfoObject(body, kMaxBodyBytes, why);
    if (!doc) {
        Log::Error("routineGetInfoServers unreadable answer: " + why);
        return;
    }
    auto it = doc->find("servers");
    // A missing list and an explicit null are treated alike: both are logged and change nothing.
    if (it == doc->end() || it->is_null()) {
        Log::Error("routineGetInfoServers resultServers.servers == null");
        return;
    }
    if (!it->is_array()) {
        Log::Error(std::string("routineGetInfoServers servers is a ") + it->type_name() + ", not a list");
        return;
    }
    std::vector<GameServer> servers;
    for (size_t n = 0; n < it->size(); ++n) {
        // The limit counts usable entries, not positions: if 10 of 70 entries are skipped, the
        // other 60 are all kept. The warning needs a further entry after the 64th usable one, so a
        // list of exactly 64 passes silently.
        if (servers.size() == kMaxServers) {
            Log::Warning("routineGetInfoServers more than " + std::to_string(kMaxServers) +
                         " servers; the rest are left out");
            break;
        }
        // ReadEntry sets why each time it returns nothing, so the warning gives this entry's
        // reason and not that of an earlier one.
        if (auto s = ReadEntry((*it)[n], why)) servers.push_back(std::move(*s));
        else Log::Warning("routineGetInfoServers entry " + std::to_string(n) + " skipped: " + why);
    }
    // A directory without a usable server changes nothing; the check asks again.
    if (servers.empty()) {
        Log::Warning("routineGetInfoServers no usable server in the directory; nothing changes");
        return;
    }
    GameState::GameServers = servers;
    for (const auto& s : servers) {
        Log::Info("server name " + s.name);
        Log::Info("server url " + s.url);
        Log::Info("server online " + std::to_string(s.online));
    }
    // The list cannot be empty here, so the draw has at least one index to pick.
    const GameServer& drawn = servers[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(servers.size())))];
    Log::Info("random Server url: " + drawn.url);
    Log::Info("random Server name: " + drawn.name);
    Log::Info("random Server online: " + std::to_string(drawn.online));
    menuRandomSocketServerFetched = true;
    // The panel builds its buttons from GameState::GameServers, so the list has to be stored
    // before this call. If there is no panel yet, its own Start does the same later.
    if (auto* panel = ServerListPanelManager::i.get()) panel->ReloadServerButtons();
    GameState::ServerURL = drawn.url;
    GameState::ServerName = drawn.name;
}

void ServerDirectory::ResetForTests() {
    menuRandomSocketServerFetched = false;
    inFlight_ = false;
    timeoutSeconds = 5.0;
}

}  // namespace zelto
