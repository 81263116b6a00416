#pragma once
// The windowed client: opens the window, plays the start scene (or a scenario, at a fixed step),
// takes screenshots, and returns the exit code.
#include <optional>
#include <string>

#include "platform/headless/Scenario.h"

namespace zelto::app {

struct DesktopArgs {
    std::string dataDir;
    bool touch = false;
    bool fullscreen = false;
    std::string screenshot;      // write the last frame here before quitting
    double quitAfter = -1;       // seconds; < 0 plays until the window closes
    std::optional<engine::Scenario> scenario;
    std::string tracePath;       // the scenario's trace goes here, one flushed line at a time
    std::string startScene;      // used when no scenario names one
    bool frameStats = false;     // print frame and renderer time medians at the end
    std::string replayPath;      // watch this replay instead of playing
};

// Whether this build has a window and a display is reachable; `why` explains a no.
bool DesktopAvailable(std::string& why);
int RunDesktop(const DesktopArgs& args);

}  // namespace zelto::app
