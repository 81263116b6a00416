/*
 * Builds the table of service addresses from the settings and hands out references into it. The
 * first accessor call triggers the build, so settings must be in place before then. Later calls
 * share the same table, in which the statistics address alone can be replaced.
 */
#include "shared/ConfigApi.h"

#include "platform/core/Settings.h"
#include "platform/net/Url.h"

namespace zelto {

namespace {

// Strips every trailing slash, so "base//" becomes "base" and the paths appended later, which
// begin with "/", do not double it.
std::string TrimSlash(std::string s) {
    while (!s.empty() && s.back() == '/') s.pop_back();
    return s;
}

struct Table {
    std::string apiBase, urlMainConfig, urlServers, InfoServerMapURL, urlInfoTotal, urlGetCode, urlJoinCode,
        urlUpdateCheck, urlOffers, urlDate, urlGdrpLearnMode, urlStatsApi;
    std::vector<std::string> webApiUrls;
    bool online = true;
};

Table Build() {
    using engine::Settings;
    Table t;
    t.apiBase = TrimSlash(Settings::GetString("infoBase", "http://127.0.0.1:8890"));
    // The trimmed information base is the default here and for the maker's site, so setting
    // "infoBase" alone moves all three together.
    std::string config = TrimSlash(Settings::GetString("configHost", t.apiBase));
    std::string alt = TrimSlash(Settings::GetString("altInfoHost", "http://127.0.0.1"));
    std::string maker = TrimSlash(Settings::GetString("makerSite", t.apiBase));
    t.urlMainConfig = config + "/zelto-config.json";
    t.urlServers = t.apiBase + "/servers";
    t.InfoServerMapURL = t.apiBase + "/map/";
    t.urlInfoTotal = t.apiBase + "/infototal";
    // The numbered braces stay in the string as placeholders for the caller to fill.
    t.urlGetCode = t.apiBase + "/code/{0}/{1}";
    t.urlJoinCode = t.apiBase + "/room/{0}";
    t.urlUpdateCheck = t.apiBase + "/zelto-update.json";
    t.urlOffers = t.apiBase + "/zelto-offers.json";
    t.urlDate = t.apiBase + "/date";
    t.urlGdrpLearnMode = maker + "/gdprlearnmore.html";
    t.online = Settings::GetBool("online", true);
    // The order of this list is the probe order: 60007, then 60009, then 60008.
    for (const char* port : {"60007", "60009", "60008"}) t.webApiUrls.push_back(alt + ":" + port);
    return t;
}

// Returns a reference to the pointer itself, so Get can fill it and the test reset can clear it.
Table*& Slot() {
    static Table* table = nullptr;
    return table;
}

Table& Get() {
    Table*& t = Slot();
    if (!t) t = new Table(Build());  // lives for the process, as a static table would
    return *t;
}

}  // namespace

const std::string& ConfigApi::apiBase() { return Get().apiBase; }
const std::string& ConfigApi::urlMainConfig() { return Get().urlMainConfig; }
const std::string& ConfigApi::urlServers() { return Get().urlServers; }
const std::string& ConfigApi::InfoServerMapURL() { return Get().InfoServerMapURL; }
const std::string& ConfigApi::urlInfoTotal() { return Get().urlInfoTotal; }
const std::string& ConfigApi::urlGetCode() { return Get().urlGetCode; }
const std::string& ConfigApi::urlJoinCode() { return Get().urlJoinCode; }
const std::string& ConfigApi::urlUpdateCheck() { return Get().urlUpdateCheck; }
const std::string& ConfigApi::urlOffers() { return Get().urlOffers; }
const std::string& ConfigApi::urlDate() { return Get().urlDate; }
const std::string& ConfigApi::urlGdrpLearnMode() { return Get().urlGdrpLearnMode; }
const std::string& ConfigApi::urlStatsApi() { return Get().urlStatsApi; }
// Changes the string in place, so a reference handed out earlier shows the new value.
void ConfigApi::urlStatsApi(std::string v) { Get().urlStatsApi = std::move(v); }
bool ConfigApi::Online() { return Get().online; }
const std::vector<std::string>& ConfigApi::WebApiUrls() { return Get().webApiUrls; }

std::string ConfigApi::PathSegment(const std::string& text) { return engine::Url::EscapePathSegment(text); }

// References taken before the reset are invalid afterwards and must be fetched again. A replaced
// statistics address is lost too, since the next build leaves it empty.
void ConfigApi::ResetForTests() {
    delete Slot();
    Slot() = nullptr;
}

}  // namespace zelto
