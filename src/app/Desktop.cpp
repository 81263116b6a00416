/*
 * Runs the game in a window and turns the outcome into an exit code. RunDesktop opens the window,
 * connects it to the menu, mouse look and screenshots, then plays a replay, a scenario stepped by
 * the headless runner, or the normal start. Frame statistics and the final screenshot are taken
 * afterwards, before the engine is reset and while the window still exists. A build without
 * desktop support gets stubs with the same signatures.
 */
#include "app/Desktop.h"
#include "app/ReplayViewer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/headless/Runner.h"
#include "frontend/MainMenuParts.h"
#include "movement/MouseFeel.h"
#include "movement/RigidbodyFirstPersonController.h"
#include "replay/RunRecording.h"
#include "shared/GameState.h"

#ifdef ZELTO_HAS_DESKTOP
#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/DesktopHooks.h"
#endif

namespace zelto::app {
namespace fs = std::filesystem;

#ifndef ZELTO_HAS_DESKTOP
bool DesktopAvailable(std::string& why) {
    why = "this build has no desktop client (SDL2, OpenGL, GLEW or Dear ImGui were missing)";
    return false;
}
int RunDesktop(const DesktopArgs&) {
    std::cerr << "zelto: this build has no desktop client; run `zelto --headless`\n";
    return 1;
}
#else

bool DesktopAvailable(std::string& why) { return engine::DesktopWindow::CanOpen(why); }

namespace {
// Names a shot by local time to the second; another one in the same second gets "-2", the next
// "-3". File system errors go into `ec` instead of being thrown, so a folder that cannot be
// created shows up only when the caller writes the image.
std::string ShotName(const std::string& dir) {
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    fs::path p = fs::path(dir.empty() ? "." : dir) / "screenshots";
    std::error_code ec;
    fs::create_directories(p, ec);
    std::string base = (p / ("zelto-" + std::string(stamp))).string();
    std::string name = base + ".png";
    for (int i = 2; fs::exists(name, ec); ++i) name = base + "-" + std::to_string(i) + ".png";
    return name;
}
}  // namespace

int RunDesktop(const DesktopArgs& args) {
    engine::DesktopWindow window;
    engine::DesktopOptions opt;
    opt.touch = args.touch;
    opt.fullscreen = args.fullscreen;
    std::string err;
    if (!window.Open(opt, err)) {
        std::cerr << "zelto: " << err << "\nzelto: no window can be opened here; run `zelto --headless` instead\n";
        return 1;
    }
    // Capture reads the picture after play has ended, so this is set before the first frame.
    window.keepLastFrame = !args.screenshot.empty();
    // The menu's QUIT closes the window as its close button does.
    zelto::MainMenuParts::quitApplication = [&window] { window.RequestQuit(); };
    // The pointer is held for looking only while a player is in play: never over the scoreboard,
    // the pause panel or a menu.
    engine::InstallDesktopHooks(
        window,
        [] { return GameState::gameStarted && !GameState::Paused && GameState::playerRigidBody.get() != nullptr; },
        [] { return MouseLookPixelsPerCount(); });
    zelto::replay::RunRecording::SetLookScale([] { return MouseLookPixelsPerCount(); });
    window.onScreenshot = [&](const std::vector<uint8_t>& rgba, int w, int h) {
        std::string path = ShotName(args.dataDir);
        if (engine::WritePng(path, rgba, w, h, err)) engine::Log::Info("screenshot saved to " + path);
        else engine::Log::Error("screenshot not saved: " + err);
    };

    int rc = 0;
    // When several are given, the replay wins over the scenario, and startScene is not read with
    // either.
    if (!args.replayPath.empty()) {
        rc = WatchReplay(window, args.replayPath, args.quitAfter);
    } else if (args.scenario) {
        engine::Runner::Options ro;
        std::ostringstream sink;
        std::ofstream traceFile;
        // The trace goes into this string unless a path is given. Both streams are declared beside
        // `ro` so that they live through RunParsed.
        ro.trace = &sink;
        if (!args.tracePath.empty()) {
            traceFile.open(args.tracePath);
            if (!traceFile) {
                std::cerr << "zelto: cannot write the trace to " << args.tracePath << "\n";
                return 2;
            }
            // Flushed as written, so a test can follow the run while the window plays it.
            traceFile << std::unitbuf;
            ro.trace = &traceFile;
        }
        ro.keepInputSources = true;
        if (args.quitAfter >= 0) ro.seconds = args.quitAfter;
        ro.tick = [&](float dt) { return window.Frame(dt); };
        rc = engine::Runner::RunParsed(*args.scenario, ro);
    } else {
        if (!args.startScene.empty()) engine::SceneManager::LoadScene(args.startScene);
        else if (engine::Runner::Hooks().startup) engine::Runner::Hooks().startup();
        window.Run(args.quitAfter);
    }
    if (args.frameStats) {
        // Takes any quantile q, not just the median, and rounds the index down: with 10 values,
        // 0.5 gives 4.5 and so the value at 4, and 0.95 gives 8.55 and so the value at 8. The
        // vector is a copy, so sorting it leaves the caller's order alone.
        auto median = [](std::vector<float> v, float q) {
            if (v.empty()) return 0.0f;
            std::sort(v.begin(), v.end());
            return v[static_cast<size_t>(q * static_cast<float>(v.size() - 1))];
        };
        // The first frames load the scene; they are not what a player feels.
        auto skip = [](const std::vector<float>& v) {
            // A run of 100 frames is measured over its last 70. The min keeps the iterator in
            // range for a run shorter than 30, which then prints 0 frames and 0.00 ms.
            return std::vector<float>(v.begin() + static_cast<long>(std::min<size_t>(v.size(), 30)), v.end());
        };
        auto f = skip(window.frameTimes()), r = skip(window.renderTimes());
        std::printf("frames %zu  frame median %.2f ms  p95 %.2f ms  renderer median %.2f ms  p95 %.2f ms\n", f.size(),
                    median(f, 0.5f), median(f, 0.95f), median(r, 0.5f), median(r, 0.95f));
    }
    if (!args.screenshot.empty()) {
        int w = 0, h = 0;
        auto px = window.Capture(w, h);
        if (!engine::WritePng(args.screenshot, px, w, h, err)) {
            std::cerr << "zelto: screenshot: " << err << "\n";
            // An earlier failure code is kept; a failed shot only turns 0 into 1.
            rc = rc ? rc : 1;
        }
    }
    engine::Engine::Reset();
    zelto::MainMenuParts::quitApplication = nullptr;  // the window is gone
    return rc;
}
#endif

}  // namespace zelto::app
