#pragma once
// The game's web addresses: the information service's base and the configuration host come from
// the deployment settings ("infoBase", "configHost", "altInfoHost", "makerSite"); the paths are
// fixed. Read once, on first use, so the table stays the same for the whole process.
#include <string>
#include <vector>

namespace zelto {

class ConfigApi {
public:
    static const std::string& apiBase();           // information service, no trailing "/"
    static const std::string& urlMainConfig();     // configuration host + "/zelto-config.json"
    static const std::string& urlServers();        // "/servers"
    static const std::string& InfoServerMapURL();  // "/map/" (a room name is appended)
    static const std::string& urlInfoTotal();      // "/infototal"
    static const std::string& urlGetCode();        // "/code/{0}/{1}"
    static const std::string& urlJoinCode();       // "/room/{0}"
    static const std::string& urlUpdateCheck();    // "/zelto-update.json"
    static const std::string& urlOffers();         // "/zelto-offers.json"
    static const std::string& urlDate();           // "/date"
    static const std::string& urlGdrpLearnMode();  // maker's site + "/gdprlearnmore.html"
    // Empty until the configuration document's `url_stats_api` replaces it.
    static const std::string& urlStatsApi();
    static void urlStatsApi(std::string v);

    // Whether the game talks to the game service at all (setting "online"; headless runs default
    // to false so a scenario never depends on a service that happens to run on this machine).
    static bool Online();

    // The information host over plain HTTP on its three alternative ports, in probe order.
    static const std::vector<std::string>& WebApiUrls();

    // `text` percent-encoded as one URL path segment (letters, digits, "-._~" pass unchanged).
    static std::string PathSegment(const std::string& text);

    // Tests: read the settings again on next use.
    static void ResetForTests();
};

}  // namespace zelto
