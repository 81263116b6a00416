#pragma once
// `zelto --replay FILE` in the window: the run is simulated once to its end (a progress bar
// shows how far), every frame's look kept; then it is watched from those kept frames with
// pause, speed and seeking, never simulated again. Keys and layout: docs/replay.md, "Viewer".
#include <string>

namespace engine {
class DesktopWindow;
}

namespace zelto::app {

// Returns the exit code: 0 after watching, 2 when the file is refused (message on stderr).
int WatchReplay(engine::DesktopWindow& window, const std::string& path, double quitAfter);

}  // namespace zelto::app
