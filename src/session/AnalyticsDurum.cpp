/*
 * Turns the selection held in GameState into report texts at the moment of the call, for
 * GameManager::AnalyticsBolumdenCikildi to send.
 */
#include "session/AnalyticsDurum.h"

#include "shared/GameState.h"

namespace zelto {

AnalyticsDurum AnalyticsDurum::FromState() {
    AnalyticsDurum d;
    const OyunMode mode = GameState::OyunMode;
    d.mode = EnumToString(mode);
    d.seviye = mode == OyunMode::Casual ? EnumToString(GameState::OyunSeviye) : "-";
    if (mode == OyunMode::Casual || mode == OyunMode::Surf) {
        d.randomMap = GameState::randomMap ? "True" : "False";
        d.map = GameState::randomMap ? "RANDOM" : "-";
    } else {
        d.randomMap = "-";
        d.map = "-";
    }
    // Replaces the "-" set above for the modes with a named map; Parkour thus reports its
    // ParkourMap with randomMap "-", while Competitive keeps "-" in both.
    if (mode == OyunMode::Parkour) d.map = EnumToString(GameState::ParkourMap);
    else if (mode == OyunMode::Infinite) d.map = EnumToString(GameState::InfiniteMap);
    else if (mode == OyunMode::Speedrun) d.map = EnumToString(GameState::SpeedrunMap);
    return d;
}

}  // namespace zelto
