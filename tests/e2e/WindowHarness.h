#pragma once
// Drives the real desktop client the way a player does: its own Xvfb, the `zelto` window playing a
// scenario that only starts a map and traces it, OS-level mouse and keyboard input through
// xdotool, and waits on the trace file the game flushes line by line.
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "platform/core/Json.h"

namespace zelto::e2e {

class WindowHarness {
public:
    struct Options {
        engine::Json scenario;      // written to the run folder and passed with --scenario
        std::string contentDir;     // ZELTO_CONTENT for the game; empty: the built-in content
        double windowTimeout = 60;  // seconds to wait for the window to map
        std::vector<std::string> extraArgs;  // further flags of `zelto` (--screenshot, --quit-after)
        std::string screen = "1280x720x24";  // the own Xvfb's screen
        // Plays on this display (another harness's X server) instead of starting one; -1: own.
        int display = -1;
        // Where the window is put once mapped (no window manager runs, so it is moved by xdotool);
        // a negative x: where SDL put it. A size of 0 keeps the window's own.
        int windowX = -1, windowY = 0, windowWidth = 0, windowHeight = 0;
    };

    // Whether Xvfb and xdotool are installed; `why` names what is missing.
    static bool Available(std::string& why);

    WindowHarness();
    ~WindowHarness();  // stops the game and the X server
    WindowHarness(const WindowHarness&) = delete;
    WindowHarness& operator=(const WindowHarness&) = delete;

    // Starts Xvfb and the game, and waits for the window and the first trace line.
    bool Start(const Options& opt, std::string& error);
    void Stop();
    // Waits for the game to end by itself; its exit code, or -1 after `timeout` seconds.
    int WaitExit(double timeout);
    const std::string& runDir() const { return dir_; }
    pid_t gamePid() const { return game_; }
    int display() const { return display_; }

    // Gives this window the keyboard (the pointer into it, then the input focus): with two games
    // on one display, keys go to whichever window has it.
    bool Focus();
    // Real input. Window positions are pixels from the window's top-left corner; `key` names are
    // X keysyms ("w", "space", "Escape").
    bool MouseMove(int x, int y);
    bool MouseMoveRelative(int dx, int dy);
    // Relative motion in `steps` equal moves, `pauseMs` apart (a hand sweeping the mouse).
    bool Sweep(int dx, int dy, int steps, int pauseMs);
    bool Click(int button = 1);
    bool MouseDown(int button = 1);
    bool MouseUp(int button = 1);
    bool KeyDown(const std::string& key);
    bool KeyUp(const std::string& key);
    bool Key(const std::string& key);  // press and release at once
    // A click on a point given in the game's screen pixels (origin bottom-left).
    bool ClickAtGamePoint(double x, double y);
    // Any other xdotool command line (arguments after `xdotool`). Every input call marks the trace
    // first, so the next wait looks only at lines written after it.
    bool Xdotool(const std::string& args);

    // The latest complete trace line (a null Json before the first).
    engine::Json Latest();
    // Trace lines read so far (frame lines, then the summary once the run ends).
    const std::vector<engine::Json>& Lines();
    // Later waits look only at lines written from now on.
    void Mark();
    // Waits until `pred` holds on a frame line written since the last mark or the last wait's
    // match (each new line in turn, so a state that lasts a frame is seen); returns it, or a null Json after
    // `timeout` seconds (or when the game has exited) with `failure` saying what was awaited, the
    // last lines and the game's stderr.
    engine::Json WaitFor(const std::function<bool(const engine::Json&)>& pred, double timeout,
                         const std::string& what, std::string& failure);
    // Waits until `frames` more frames have been traced (the game has seen earlier input).
    bool WaitFrames(int frames, double timeout, std::string& failure);

    // A picture of the whole X screen as a PNG file; false with `error` when it cannot be taken.
    bool Screenshot(const std::string& pngPath, std::string& error);
    // Only this game's window, cut from the screen (its own pixels, game y = height - 1 - row).
    bool WindowScreenshot(const std::string& pngPath, std::string& error);
    // The last trace lines and the game's stderr, for failure messages.
    std::string Diagnostics(size_t lastLines = 5);

private:
    void ReadTrace();
    bool GameRunning();
    std::string Window() const;
    bool FindWindow(double timeout, std::string& error);
    bool Shoot(const std::string& pngPath, bool windowOnly, std::string& error);

    std::string dir_, tracePath_, stderrPath_;
    pid_t xvfb_ = -1, game_ = -1;
    int display_ = -1;
    std::string window_;
    int winX_ = 0, winY_ = 0, winW_ = 1280, winH_ = 720;
    std::vector<engine::Json> lines_;
    std::string partial_;
    long offset_ = 0;
    size_t cursor_ = 0;
};

// Reads a PNG into RGBA rows, top row first.
bool ReadPng(const std::string& path, int& w, int& h, std::vector<unsigned char>& rgba);

}  // namespace zelto::e2e
