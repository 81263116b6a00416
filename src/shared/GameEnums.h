#pragma once
// The enumerations of modes, maps, difficulty, case kinds and control schemes. Member names are
// the texts of room names, control scheme texts and analytics, so they must not change.
#include "shared/EnumNames.h"

namespace zelto {

#define ZELTO_OYUNMODE(X) X(Casual) X(Competitive) X(Surf) X(Showcase) X(Parkour) X(Infinite) X(Speedrun)
ZELTO_NAMED_ENUM(OyunMode, ZELTO_OYUNMODE)

// Difficulty of a Casual run.
#define ZELTO_OYUNSEVIYE(X) X(Easy) X(Normal) X(Unset)
ZELTO_NAMED_ENUM(OyunSeviye, ZELTO_OYUNSEVIYE)

#define ZELTO_PARKOURMAP(X)                                                                          \
    X(Highline) X(Infinity) X(Iceworld) X(Safebounce) X(BeyondSpace) X(Airdrop) X(OnTheClouds)      \
    X(Alter) X(Alter2) X(Tutorial) X(Eztrap) X(Arena) X(Skyscraper) X(TrapTest) X(Danger) X(Square) \
    X(DontFall) X(Magma) X(Pool) X(Edge) X(Survival) X(SurfMood) X(SurfWoodboard) X(SurfSki)        \
    X(SurfToon) X(SurfDeep) X(SurfNova) X(SurfRainbow) X(SurfNight) X(SurfNorthern) X(SurfSnow)     \
    X(SurfNeon) X(SurfTundra) X(SurfMaori) X(SurfHyde) X(SurfAlp) X(SurfThrone)
ZELTO_NAMED_ENUM(ParkourMap, ZELTO_PARKOURMAP)

#define ZELTO_SPEEDRUNMAP(X)                                                                       \
    X(Careful) X(Mood) X(SpeedTrip) X(Draft) X(Serenity) X(Ether) X(Fearless) X(Niwa) X(Blocks)   \
    X(Pillar) X(Starlight) X(MoodNight) X(Go) X(Chess) X(Speed4Run) X(LowPoly) X(River) X(HyperCasual)
ZELTO_NAMED_ENUM(SpeedrunMap, ZELTO_SPEEDRUNMAP)

#define ZELTO_INFINITEMAP(X) X(Columns) X(Helena) X(Cyberpunk) X(Lava)
ZELTO_NAMED_ENUM(InfiniteMap, ZELTO_INFINITEMAP)

// Kind of case shown by the case screen.
#define ZELTO_KUTUCESIDI(X) X(Knife) X(Glove) X(Spinner) X(Booster)
ZELTO_NAMED_ENUM(KutuCesidi, ZELTO_KUTUCESIDI)

// Control scheme; stored as its value under ControlType and as its name under ControlTypeStr.
#define ZELTO_CONTROLTYPES(X) X(SplitTouch) X(Joystick) X(Tap) X(Both) X(Standart) X(Autowalk) X(Analog)
ZELTO_NAMED_ENUM(ControlTypes, ZELTO_CONTROLTYPES)

}  // namespace zelto
