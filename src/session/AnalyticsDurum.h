#pragma once
// The selection as the level-exit report names it: mode, map, difficulty and the random flag,
// each a text ("-" where it does not apply).
#include <string>

namespace zelto {

struct AnalyticsDurum {
    std::string mode;
    std::string map;
    std::string seviye;
    std::string randomMap;

    // From the current selection in GameState.
    static AnalyticsDurum FromState();
};

}  // namespace zelto
