#pragma once
// Usage counters, the start record and the per-map reports. The reports are assembled and
// logged only (there is no analytics transport); the counters they move are stored.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace zelto {

class AnalyticsManager : public engine::Component {
public:
    ZELTO_COMPONENT(AnalyticsManager)

    static inline engine::Handle<AnalyticsManager> i;
    // The configuration document has been applied; the start record waits for it.
    static inline bool jsonFetched = false;
    // From the configuration document; only mirrored into the debug fields.
    static inline bool analytics_http_enabled = false;

    // Process-wide: the session id, the minute counter and the start record outlive the manager.
    static const std::string& SessionId();
    // Starts 5 s short of a minute: the first minute is counted about 5 s after start.
    static constexpr float kTimeSessionStart = 55.0f;
    static inline float time_session = kTimeSessionStart;
    static inline float minute_session = 0.0f;
    static inline int mapenter_session = 0;
    static inline bool game_started_sent = false;

    std::string deviceId, lang_device;
    // Debug mirrors, refreshed every frame for inspection.
    struct Mirror {
        std::string sessionId, guid;
        float minuteSession = 0;
        int mapenterSession = 0;
        bool gameStartedSent = false, httpEnabled = false;
    } debug;

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void SendGameStarted();
    void SendRoutineInfo();
    void SendMapEnter();
    void SendMapPlaying();
    void SendNewScore(int score, float time);
    void SendRoomConnected(const std::string& roomId, const std::string& mapname, bool featured);
    void AnalyticsCasualTamamlandi();
    void AnalyticsCompetitiveTamamlandi(int score, float seconds);
    void AnalyticsOperationTamamlandi(int score, float seconds, const std::string& name);
    void AnalyticsKutuBicakDusuruldu(const std::string& name, const std::string& baseName, int id);
    void AnalyticsKutuZpDusuruldu(int amount);
    void AnalyticsPlayerDustu();
    void AnalyticsOyunBaslatildi();
    void SendLevelUp();

    static constexpr float kMapPlayingMin = 60.0f;
    static constexpr float kMapPlayingRepeat = 61.0f;

    static void ResetForTests();

private:
    void Register();
    bool started_ = false;
    bool fetchedSeen_ = false;
    float lastMapPlaying_ = -1.0f;  // time of the last accepted SendMapPlaying, < 0: none yet
};

// 16 bytes of the operating system's entropy in standard Base64 (24 characters).
std::string NewSessionId();

}  // namespace zelto
