/*
 * Moves the stored usage counters, times the periodic reports and publishes three callbacks in
 * SessionHooks(), so other code can trigger map reports without holding the manager. Update drives
 * the minute report; LateUpdate waits for both Start and jsonFetched before the start record goes
 * out. The session counters are static and outlive a destroyed manager, while the started, fetched
 * and last-map-report states belong to one instance. Reports go through Record, which sends
 * nothing; only the analyticsEvent hook reaches the engine's analytics service.
 */
#include "services/AnalyticsManager.h"

#include <sys/random.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>

#include "persistence/CachedPrefs.h"
#include "persistence/Prefs.h"
#include "persistence/Util.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/services/Services.h"
#include "shared/GameState.h"
#include "shared/SessionLinks.h"

namespace zelto {
namespace {

constexpr const char* kMapPlaying = "AnalyticsMapPlaying";

// Packs three bytes into 24 bits and cuts them into four 6-bit indexes; '=' stands in for each
// byte missing at the end. The single byte 0xFF gives v = 0xFF0000, indexes 63 and 48, and so
// "/w==". The 16 bytes of a session id make five full groups and one such short group.
std::string Base64(const uint8_t* data, size_t n) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t k = 0; k < n; k += 3) {
        uint32_t v = uint32_t(data[k]) << 16;
        if (k + 1 < n) v |= uint32_t(data[k + 1]) << 8;
        if (k + 2 < n) v |= data[k + 2];
        out += abc[(v >> 18) & 63];
        out += abc[(v >> 12) & 63];
        out += k + 1 < n ? abc[(v >> 6) & 63] : '=';
        out += k + 2 < n ? abc[v & 63] : '=';
    }
    return out;
}

// The engine's seedable random must not make the id: a fixed seed would give every run the same.
std::array<uint8_t, 16> EntropyBytes() {
    std::array<uint8_t, 16> b{};
    size_t got = 0;
    // getrandom may deliver fewer bytes than asked, so each round continues at b + got. Zero or an
    // error ends the loop and leaves the rest to the fallback.
    while (got < b.size()) {
        ssize_t r = getrandom(b.data() + got, b.size() - got, 0);
        if (r <= 0) break;
        got += static_cast<size_t>(r);
    }
    // The fallback refills the whole array, including bytes already received, with the low byte of
    // each draw.
    if (got < b.size()) {
        std::random_device rd;  // the OS source as well, when getrandom is unavailable
        for (auto& x : b) x = static_cast<uint8_t>(rd());
    }
    return b;
}

// The id lives for the whole process, whichever manager asks for it; an empty string means it has
// not been made yet.
std::string& SessionIdSlot() {
    static std::string id;
    return id;
}

// The record a transport would send; none exists, so the record stays on the device.
void Record(const char* name, const engine::Json&) { (void)name; }

}  // namespace

std::string NewSessionId() {
    auto b = EntropyBytes();
    return Base64(b.data(), b.size());
}

const std::string& AnalyticsManager::SessionId() {
    auto& id = SessionIdSlot();
    if (id.empty()) id = NewSessionId();
    return id;
}

// Runs from both Awake and Start; a repeat only sets the same handle and hooks again. The map
// hooks look the manager up through i when called instead of capturing this, so a call without a
// manager does nothing.
void AnalyticsManager::Register() {
    i = engine::Handle<AnalyticsManager>(this);
    auto& links = SessionHooks();
    links.sendMapEnter = [] {
        if (auto* m = i.get()) m->SendMapEnter();
    };
    links.sendMapPlaying = [] {
        if (auto* m = i.get()) m->SendMapPlaying();
    };
    links.analyticsEvent = [](const std::string& name, const engine::Json& fields) {
        engine::Services::Analytics().CustomEvent(name, fields);
    };
}

void AnalyticsManager::Awake() { Register(); }

void AnalyticsManager::Start() {
    Register();
    SessionId();
    engine::Log::Info("AnalyticsManager started");
    started_ = true;
}

void AnalyticsManager::OnDestroy() {
    // If another manager has registered since, i and the hooks belong to it and must stay.
    if (i.get() != this) return;
    i.reset();
    auto& links = SessionHooks();
    links.sendMapEnter = nullptr;
    links.sendMapPlaying = nullptr;
    links.analyticsEvent = nullptr;
}

void AnalyticsManager::Update() {
    time_session += engine::Time::deltaTime();
    // At most one minute is counted per frame, and the reset to zero drops any overshoot: a frame
    // that takes the timer to 130 still adds one minute, not two.
    if (time_session > 60.0f) {
        time_session = 0;
        minute_session += 1;
        Prefs::MinuteTotal(Prefs::MinuteTotal() + 1);
        SendRoutineInfo();
    }
    debug.sessionId = SessionId();
    // Only an install id that exists: reading Prefs::Guid() would make one.
    debug.guid = CachedPrefs::GetString(PString::Guid, "");
    debug.minuteSession = minute_session;
    debug.mapenterSession = mapenter_session;
    debug.gameStartedSent = game_started_sent;
    debug.httpEnabled = analytics_http_enabled;
}

void AnalyticsManager::LateUpdate() {
    // jsonFetched may be set before or after Start, so both are polled here. fetchedSeen_ makes
    // this run once per instance, and the static game_started_sent keeps a later manager from
    // repeating the start record.
    if (!started_ || fetchedSeen_ || !jsonFetched) return;
    fetchedSeen_ = true;
    engine::Log::Info("jsonFetched done");
    deviceId = Util::DeviceID();
    lang_device = engine::Services::DeviceInfo().SystemLanguage();
    if (!game_started_sent) SendGameStarted();
}

void AnalyticsManager::SendGameStarted() {
    engine::Log::Info("SendGameStarted");
    game_started_sent = true;
    // Read before the flag is stored in the next line; the other way round no player would ever
    // count as new. The session total is also raised before the record is built, so a stored 4 is
    // reported as 5.
    bool newPlayer = !Prefs::FirstStartSent();
    Prefs::FirstStartSent(true);
    Prefs::TotalSession(Prefs::TotalSession() + 1);
    Record("game_started", {{"session_id", SessionId()},
                            {"new_player", newPlayer},
                            {"total_session", Prefs::TotalSession()},
                            {"lang", lang_device}});
}

void AnalyticsManager::SendRoutineInfo() {
    engine::Log::Info("SendRoutineInfo");
    Record("routine_info",
           {{"session_id", SessionId()}, {"minute_session", minute_session}, {"minute_total", Prefs::MinuteTotal()}});
}

void AnalyticsManager::SendMapEnter() {
    engine::Log::Info("SendMapEnter");
    Prefs::MapEnterTotal(Prefs::MapEnterTotal() + 1);
    mapenter_session += 1;
    std::string id = engine::Services::SignIn().UserId();
    // Only an id made entirely of digits gets the prefix: "12345" becomes "socialid 12345", "a12"
    // stays as it is. The empty test is needed because find_first_not_of also returns npos for an
    // empty string.
    bool whole = !id.empty() && id.find_first_not_of("0123456789") == std::string::npos;
    if (whole) id = "socialid " + id;
    std::string room = GameState::ServerMapIsim();
    Record("map_enter", {{"room", room}, {"total", Prefs::MapEnterTotal()}, {"session", mapenter_session}});
    engine::Log::Info("MapEnter sent: " + room + " totalentered: " + std::to_string(Prefs::MapEnterTotal()) +
                      "socialid: " + id);
}

void AnalyticsManager::SendMapPlaying() {
    engine::Log::Info("SendMapPlaying");
    float now = engine::Time::time();
    // After a report at 100 s, a call at 130 s is dropped and logged as "30 < 60". It returns
    // before CancelInvoke, so the repeat already scheduled stays in place.
    if (lastMapPlaying_ >= 0 && now - lastMapPlaying_ < kMapPlayingMin) {
        engine::Log::Info("MapPlaying not send: " + std::to_string(std::lround(now - lastMapPlaying_)) + " < " +
                          std::to_string(static_cast<int>(kMapPlayingMin)));
        return;
    }
    Record("map_playing", {{"room", GameState::ServerMapIsim()}, {"session_id", SessionId()}});
    // Cancelling first leaves a single pending repeat. A report at 100 s schedules one for 161 s;
    // another accepted at 160.5 s moves it to 221.5 s. The repeat delay must stay above
    // kMapPlayingMin, or the repeat would be refused by the check above and the chain would end.
    CancelInvoke(kMapPlaying);
    Invoke([this] { SendMapPlaying(); }, kMapPlayingRepeat, kMapPlaying);
    lastMapPlaying_ = now;
}

void AnalyticsManager::SendNewScore(int score, float time) {
    engine::Log::Info("SendNewScore");
    char t[32];
    // %g keeps six significant digits and no padding: 12.5 is logged as "12.5", where
    // std::to_string would give "12.500000".
    std::snprintf(t, sizeof t, "%g", time);
    engine::Log::Info("NewScore sent: score " + std::to_string(score) + " time: " + t);
}

void AnalyticsManager::SendRoomConnected(const std::string& roomId, const std::string& mapname, bool featured) {
    engine::Log::Info("SendRoomConnected");
    Record("room_connected", {{"room", roomId}, {"map", mapname}, {"featured", featured}});
    engine::Log::Info("Analytics RoomConnected: " + roomId);
}

void AnalyticsManager::AnalyticsCasualTamamlandi() { engine::Log::Warning("AnalyticsCasualTamamlandi"); }

void AnalyticsManager::AnalyticsCompetitiveTamamlandi(int score, float seconds) {
    char t[64];
    std::snprintf(t, sizeof t, "%d %g", score, seconds);
    engine::Log::Warning(std::string("AnalyticsCompetitiveTamamlandi ") + t);
}

void AnalyticsManager::AnalyticsOperationTamamlandi(int score, float seconds, const std::string& name) {
    char t[64];
    std::snprintf(t, sizeof t, "%d %g", score, seconds);
    engine::Log::Warning("AnalyticsOperationTamamlandi " + name + " " + t);
}

void AnalyticsManager::AnalyticsKutuBicakDusuruldu(const std::string& name, const std::string& baseName, int id) {
    engine::Log::Warning("AnalyticsKutuBicakDusuruldu " + name + " " + baseName + " " + std::to_string(id));
}

void AnalyticsManager::AnalyticsKutuZpDusuruldu(int amount) {
    engine::Log::Warning("AnalyticsKutuZpDusuruldu " + std::to_string(amount));
}

void AnalyticsManager::AnalyticsPlayerDustu() { engine::Log::Info("AnalyticsPlayerDustu"); }
void AnalyticsManager::AnalyticsOyunBaslatildi() { engine::Log::Info("AnalyticsOyunBaslatildi"); }
void AnalyticsManager::SendLevelUp() { engine::Log::Info("SendLevelUp"); }

// Resets the static state and the hooks. The session id and the fields of an existing instance,
// such as lastMapPlaying_, keep their values.
void AnalyticsManager::ResetForTests() {
    i.reset();
    SessionHooks().sendMapEnter = nullptr;
    SessionHooks().sendMapPlaying = nullptr;
    SessionHooks().analyticsEvent = nullptr;
    jsonFetched = false;
    analytics_http_enabled = false;
    time_session = kTimeSessionStart;
    minute_session = 0;
    mapenter_session = 0;
    game_started_sent = false;
}

}  // namespace zelto
