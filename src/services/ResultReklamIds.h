#pragma once
// The configuration document (GET /zelto-config.json) read key by key. Every key is optional: a
// key that is missing, of the wrong JSON type or outside its range stays empty, so the value of
// the subsystem that owns it stays in force, and the key is named in `kept`.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelto {

// One advertising identifier set of `ids`: interstitial and rewarded unit identifiers per platform.
struct ReklamIdSet {
    int freq = 0;  // weight of the per-launch draw
    std::string alias;
    std::string andinters, andreward, iosinters, iosreward;
    std::string adnet3_and_gameid, adnet3_ios_gameid;  // the third network's game identifiers
};

struct ResultReklamIds {
    std::optional<std::vector<ReklamIdSet>> ids;
    std::optional<int> wait, waitfirst, ads_max_prob;
    std::optional<float> adnet3_inters_factor, adnet3_inters_factor_android, adnet3_inters_factor_ios;
    std::optional<bool> tutorial_enabled;
    std::optional<float> failtime;
    std::optional<bool> reset_playerinfosent;
    std::optional<bool> boost;
    std::optional<int> boosttime;
    std::optional<float> boostfactor;
    std::optional<bool> extracase;
    std::optional<int> extracasecount, extracasetime;
    std::optional<bool> SocketStatsEnabled;
    std::optional<std::string> SocketStatsUrl;
    std::optional<float> SocketStatsFreq, ScoreboardReklamBekle;
    std::optional<bool> tps_button_disabled;
    std::optional<std::string> url_stats_api;
    std::optional<bool> analytics_http_enabled;
    std::optional<float> analog_bunny_mult;
    std::optional<int> maxplayer;
    std::optional<int> controlid;
    std::optional<bool> forcecontrol;
    std::optional<int> JumpForceKolaylastirPuan;
    std::optional<float> JumpForceKolaylastir;

    // Keys left at their defaults, in document-table order ("ids[1]" for a refused set).
    std::vector<std::string> kept;
};

// Largest configuration body read; anything longer is refused whole.
inline constexpr size_t kMaxConfigBytes = 256 * 1024;

// The body, trimmed, read into a record; nothing (and `why` says what) when the body is not a
// JSON object of at most kMaxConfigBytes.
std::optional<ResultReklamIds> ReadResultReklamIds(std::string_view body, std::string& why);

}  // namespace zelto
