#pragma once
// Names of the sound clips the game plays (content/audio/<name>.wav, written by tools/audiogen).
#include <array>
#include <string_view>

namespace zelto::GameClips {

inline constexpr const char* Movement = "movement";      // the player's running loop
inline constexpr const char* MenuSong = "menusong";      // main-menu music
inline constexpr const char* GameMusic = "gamemusic";    // a game scene's music
inline constexpr const char* Ambient = "ambient";        // wind bed of the maps
inline constexpr const char* CaseOpen = "caseopen";      // a knife comes out of a case
inline constexpr const char* CaseRoll = "caseroll";      // the case strip slides
inline constexpr const char* Claim = "claim";            // a daily reward is claimed
inline constexpr const char* JumpPad = "jumppad";        // a jump pad throws the player
inline constexpr const char* Trap = "trap";              // a trap fires
inline constexpr const char* WheelTurn = "wheelturn";    // the lucky wheel turns

inline constexpr std::array<std::string_view, 10> All = {Movement, MenuSong, GameMusic, Ambient, CaseOpen,
                                                         CaseRoll, Claim,    JumpPad,   Trap,    WheelTurn};

}  // namespace zelto::GameClips
