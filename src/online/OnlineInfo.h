#pragma once
// Online counts: the poll of the information service's count document (every 5 s), and the count
// tiles on the menu's mode and map buttons with the total label.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/ui/Text.h"

namespace zelto {

class OnlineSayManager;

// An accepted count document.
struct InfoTotal {
    int totaluser = 0;
    int roomlimit = 0;
    std::map<std::string, int, std::less<>> mapstotal;
};

class OnlineInfoApiManager : public engine::Component {
public:
    ZELTO_COMPONENT(OnlineInfoApiManager)

    engine::Handle<OnlineSayManager> osm;
    static constexpr float kPeriod = 5.0f;
    static constexpr double kTimeout = 5.0;
    static constexpr size_t kMaxBodyBytes = 256u << 10;
    static constexpr int kMaxCount = 10'000'000;  // players; more is not a real count
    static constexpr int kMaxRoomLimit = 10'000;
    static constexpr size_t kMaxRooms = 4096;

    void Start() override;
    // One count request; its answer replaces the counts in GameState and redraws the tiles.
    void Request();
    // Applies a count body: false (and a log line) when it is refused, with nothing changed.
    bool Apply(const std::string& body);
    // The document read strictly: every field present and in range, each room once.
    static std::optional<InfoTotal> Read(const std::string& body, std::string& why);
};

class PnlOnlineSay : public engine::Component {
public:
    ZELTO_CLONEABLE(PnlOnlineSay)

    engine::Handle<engine::Text> txt_onlinesay;
    std::string gameMode;              // an OyunMode member name
    std::string ServerMapIsim;         // map name
    bool mainmenuElle = false;         // room name from the two above
    std::string ServerMapIsimKontrol;  // the room whose count the tile shows

    void Start() override { Reload(); }
    void Reload();
    void SetOnlineSayisi(int n);
};

class OnlineSayManager : public engine::Component {
public:
    ZELTO_COMPONENT(OnlineSayManager)

    static inline engine::Handle<OnlineSayManager> i;
    std::vector<engine::Handle<PnlOnlineSay>> listPnlOnlineSay;
    engine::Handle<engine::Text> txtTotalOnline;

    void Awake() override { i = this; }
    void Start() override;
    void InitPanels();
    void ReloadPanels();
    void EmptyPanels();
};

}  // namespace zelto
