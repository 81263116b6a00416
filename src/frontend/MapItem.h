#pragma once
// The entries of the menu's Casual and Surf map lists, and the order the lists are built in.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "shared/GameEnums.h"

namespace zelto {

class HaritaBilgi;
class PnlOnlineSay;

// One Casual list entry: a map at one difficulty.
struct CasualEntry {
    int idx = 0;
    OyunSeviye seviye = OyunSeviye::Easy;
    bool operator==(const CasualEntry&) const = default;
};
// Every Casual map with a picture at Easy, then every one again at Normal ("Pro").
std::vector<CasualEntry> CasualListOrder(const HaritaBilgi& catalogue);
// Surf maps with a picture: the last index down to 10 (newest first), then 0 up to 9.
std::vector<int> SurfListOrder(const HaritaBilgi& catalogue);
// The room a Surf entry counts: "Parkour-Surf" + name; "MoodSurf" counts Parkour-SurfMood.
std::string SurfCountRoom(const std::string& name);

// Children the entries' template carries, found by name in each copy.
struct MapItemParts {
    static constexpr const char* Name = "txtMapName";
    static constexpr const char* Picture = "imgMapPicture";
    static constexpr const char* Online = "pnlOnlineSay";
    static constexpr const char* OnlineText = "txtOnlineSay";
    static constexpr const char* Easy = "btnEasy";
    static constexpr const char* Pro = "btnPro";
};

class MapItem : public engine::Component {
public:
    ZELTO_CLONEABLE(MapItem)
    int MapIdx = 0;
    engine::Handle<engine::Text> Isim;
    engine::Handle<engine::Image> Resim;
    OyunSeviye seviye = OyunSeviye::Easy;
    engine::Handle<engine::GameObject> btnPro, btnEasy;
    engine::Handle<PnlOnlineSay> onlineSay;

    void Awake() override;
    void OnDestroy() override;
    // Takes this copy's own children (a clone's handles still name the template's).
    void Bind();
    void On_MapClicked();
};

class MapItemSurf : public engine::Component {
public:
    ZELTO_CLONEABLE(MapItemSurf)
    int MapIdx = 0;
    engine::Handle<engine::Text> Isim;
    engine::Handle<engine::Image> Resim;
    engine::Handle<PnlOnlineSay> onlineSay;

    void Awake() override;
    void OnDestroy() override;
    void Bind();
    void On_SurfMapClicked();
};

}  // namespace zelto
