#pragma once
// The desktop client's window: SDL2 with an OpenGL 3.3 core context, the frame loop that drives the
// engine with real frame times, the renderer and the interface overlay. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GlRenderer;
class SdlInputSource;

struct DesktopOptions {
    int width = 1280, height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool touch = false;   // the mouse is a finger; on-screen controls are used
    bool hidden = false;  // no visible window (screenshots in tests)
    std::string title = "Zelto";
};

class DesktopWindow {
public:
    // Whether a window can be opened here (a display is reachable); `why` says what is missing.
    static bool CanOpen(std::string& why);
    // Drawn after the 3D scene each frame, with Dear ImGui current (the interface layer sets it).
    static void SetOverlay(std::function<void(int width, int height)> fn);
    static const std::function<void(int width, int height)>& overlay();
    static DesktopWindow* Current();

    DesktopWindow();
    ~DesktopWindow();
    bool Open(const DesktopOptions& opt, std::string& error);
    // One frame: events, Engine::Tick(dt) (which renders), buffer swap. False once quitting.
    bool Frame(float dt);
    // Frames with real frame time until the window closes or `quitAfter` seconds have passed.
    // `beforeFrame` runs first each frame (scripted scenarios feed input there).
    void Run(double quitAfter = -1, std::function<void(double t)> beforeFrame = {});
    void RequestQuit();

    // The last drawn frame as RGBA, top row first. Reliable after the loop ends only when
    // keepLastFrame was set (the frame is read before each swap).
    std::vector<uint8_t> Capture(int& width, int& height);
    bool keepLastFrame = false;
    // False: Frame only draws (Engine::Present), nothing simulates.
    bool simulate = true;
    // False: ticks outside Frame draw nothing (a replay simulated ahead at full speed).
    void Drawing(bool on);
    // Frame and renderer times of every frame so far (milliseconds), for the frame-time benchmark.
    const std::vector<float>& frameTimes() const;
    const std::vector<float>& renderTimes() const;
    int width() const;
    int height() const;
    GlRenderer& renderer();
    SdlInputSource& input();
    std::shared_ptr<SdlInputSource> inputSource();
    // Where F12 screenshots go; the file name is chosen per shot.
    std::function<void(const std::vector<uint8_t>& rgba, int w, int h)> onScreenshot;
    // Interface presses when not looking around; true when a widget took it.
    std::function<bool(float x, float y, bool down)> onPointer;
    // Every key press as it arrives (an SDL scancode; repeat: held down), before the frame runs.
    std::function<void(int scancode, bool repeat)> onKeyDown;
    // Mouse wheel notches over a point (interface scrolling); positive scrolls up.
    std::function<void(float x, float y, float notches)> onWheel;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
