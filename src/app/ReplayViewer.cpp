/*
 * Plays a replay back in a desktop window in two passes. The first feeds the recorded frames
 * through the engine once and captures each frame on a state tape, while a progress bar is redrawn
 * from time to time. The second simulates nothing: a playback clock, moved by real time, keys and
 * clicks on the bar, picks which captured frame to show. Both passes share the panel drawing and
 * steer the window through its overlay, its input hooks and its simulate flag. Built without
 * desktop support, the same entry point just returns 1.
 */
#include "app/ReplayViewer.h"

#ifdef ZELTO_HAS_DESKTOP
#include <SDL.h>
#include <imgui.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/SdlInputSource.h"
#include "platform/headless/Runner.h"
#include "platform/replay/PlaybackClock.h"
#include "platform/replay/ReplayPlayer.h"
#include "platform/replay/StateTape.h"
#include "headless/ReplayCommand.h"
#include "replay/RunFacts.h"
#include "replay/RunRecording.h"

namespace zelto::app {
namespace {
using Clock = std::chrono::steady_clock;

std::string Clocked(double t) {
    char buf[32];
    const int m = static_cast<int>(t / 60);
    std::snprintf(buf, sizeof buf, "%d:%05.2f", m, t - m * 60.0);
    return buf;
}

// The progress bar along the bottom, in window pixels (top-left origin).
struct Bar {
    float x0, y0, x1, y1;
};
// The scale is 1 up to a height of 720 and grows from there: at 1440 it is 2, so the bar runs from
// x = 48 to w - 48 and from y = 1360 to 1384. Drawing and click testing both take the bar from
// here, which keeps the clickable area on the drawn one when the window is resized.
Bar BarAt(int w, int h) {
    const float s = std::max(1.0f, static_cast<float>(h) / 720.0f);
    return {24 * s, static_cast<float>(h) - 40 * s, static_cast<float>(w) - 24 * s, static_cast<float>(h) - 28 * s};
}

// Draws straight into ImGui's foreground list, so it needs no ImGui window but must run inside an
// ImGui frame, as the overlay callbacks do. The box is sized from the measured text, so longer
// lines widen it.
void DrawPanel(int w, int h, const std::string& title, const std::string& line2, double fraction) {
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    ImFont* f = ImGui::GetFont();
    const float s = std::max(1.0f, static_cast<float>(h) / 720.0f), px = 18 * s;
    const ImVec2 t1 = f->CalcTextSizeA(px, 1e9f, 0, title.c_str()),
                 t2 = f->CalcTextSizeA(px * 0.8f, 1e9f, 0, line2.c_str());
    // Above the progress bar, in the middle: the HUD's timer, speed and score stay in sight.
    const float boxW = std::max(t1.x, t2.x) + 20 * s, boxH = t1.y + t2.y + 20 * s;
    // Centred across the window, with the lower edge 10 scaled pixels above the top of the bar.
    const ImVec2 a((static_cast<float>(w) - boxW) / 2, BarAt(w, h).y0 - boxH - 10 * s);
    dl->AddRectFilled(a, ImVec2(a.x + boxW, a.y + boxH), IM_COL32(0, 0, 0, 160), 6 * s);
    dl->AddText(f, px, ImVec2(a.x + 10 * s, a.y + 6 * s), IM_COL32(255, 255, 255, 255), title.c_str());
    dl->AddText(f, px * 0.8f, ImVec2(a.x + 10 * s, a.y + 10 * s + t1.y), IM_COL32(220, 220, 220, 255), line2.c_str());
    const Bar b = BarAt(w, h);
    dl->AddRectFilled(ImVec2(b.x0, b.y0), ImVec2(b.x1, b.y1), IM_COL32(0, 0, 0, 150), 4 * s);
    // The clamp keeps the knob on the bar whatever the caller passes. With a bar from 24 to 1256,
    // a fraction of 0.25 puts x at 24 + 0.25 * 1232 = 332.
    const float x = b.x0 + static_cast<float>(std::clamp(fraction, 0.0, 1.0)) * (b.x1 - b.x0);
    dl->AddRectFilled(ImVec2(b.x0, b.y0), ImVec2(x, b.y1), IM_COL32(230, 60, 60, 230), 4 * s);
    dl->AddCircleFilled(ImVec2(x, (b.y0 + b.y1) / 2), 9 * s, IM_COL32(255, 255, 255, 255));
}

}  // namespace

// A negative quitAfter means no time limit; otherwise the seconds count from the start of
// watching, so the preparation pass does not use them up. Closing the window during preparation
// also returns 0.
int WatchReplay(engine::DesktopWindow& window, const std::string& path, double quitAfter) {
    engine::Replay r;
    std::string err;
    auto refuse = [&](const std::string& why) {
        std::cerr << "zelto: replay " << path << ": " << why << "\n";
        return 2;
    };
    if (!engine::ReadReplayFile(path, r, err)) return refuse(err);
    // Two kinds of replay are playable: a game run, set up from the header's run record, and a
    // scenario, whose whole document must be in the header.
    const bool gameRun = r.header.value("kind", "") == "run";
    if (!gameRun && (r.header.value("kind", "") != "scenario" || !r.header.contains("scenario")))
        return refuse("no run set-up in the header this build can play");
    if (std::string why = replay::CheckMap(r.header); !why.empty()) return refuse(why);
    engine::Scenario sc;
    if (gameRun) {
        if (!RunScenario(r.header, sc, err)) return refuse("run: " + err);
    } else {
        // Works on a copy, so the header stays as read. The scenario's own length and trace are
        // dropped because the recorded frames, handed out through ro.frameDt, drive this pass.
        engine::Json doc = r.header["scenario"];
        doc.erase("seconds");
        doc.erase("trace");
        if (!engine::ParseScenario(doc, engine::Runner::Vocabulary(), sc, err)) return refuse("scenario: " + err);
    }

    // First pass: the whole run once, each frame's look kept.
    const size_t total = r.frames.size();
    // The frame count is taken before this line because the move leaves r.frames with no
    // dependable content.
    auto player = std::make_shared<engine::ReplayPlayer>(std::move(r.frames));
    // A game run: empty frames (run time 0) until the scene starts its run, where the header's run
    // record is applied and the recorded frames follow; it ends where the recorded run ended.
    auto installed = std::make_shared<bool>(false);
    // A scenario replay installs its player at once. For a game run that is left to GameRunFrames,
    // and the shared flag tells the code after the pass whether there is anything to uninstall.
    if (gameRun) replay::RunRecording::BeginPlayback(r.header);
    else {
        player->Install();
        *installed = true;
    }
    engine::StateTape tape;
    double runTime = 0;
    auto lastShown = Clock::now();
    bool quit = false;
    const std::string name = path.substr(path.find_last_of('/') + 1);
    // The game's own interface layer (the HUD as recorded) is drawn under the viewer's panel.
    const std::function<void(int, int)> gameOverlay = engine::DesktopWindow::overlay();
    double progress = 0;
    // Captures progress by reference: the tick below updates it and the next drawn frame shows it,
    // 0.5 as "preparing: 50 %".
    engine::DesktopWindow::SetOverlay([&](int w, int h) {
        if (gameOverlay) gameOverlay(w, h);
        DrawPanel(w, h, "REPLAY  " + name, "preparing: " + std::to_string(static_cast<int>(progress * 100)) + " %",
                  progress);
    });
    engine::Runner::Options ro;
    std::ostringstream sink;
    // The pass needs no trace output, so it goes into a string that is not read.
    ro.trace = &sink;
    if (!gameRun) ro.input = player;
    if (gameRun) ro.frameDt = GameRunFrames(player, installed);
    else ro.frameDt = [&]() -> std::optional<float> { return player->NextDt(); };
    // Captures the state before the first tick, so that time 0 has a picture to show.
    ro.beforeFrames = [&] { tape.Capture(0); };
    // Advances the engine by one recorded step, then captures the result under the summed run
    // time. It returns false when the tape takes no more or the window was closed.
    ro.tick = [&](float dt) {
        // Drawing is off for the engine step and back on before the window may draw the progress
        // bar below.
        window.Drawing(false);
        engine::Engine::Tick(dt);
        window.Drawing(true);
        runTime += dt;
        if (!tape.Capture(runTime)) return false;
        // Refreshes the window at most about every 50 ms, so the pass is not slowed by drawing
        // each frame: a pass of 2 s redraws about 40 times.
        if (Clock::now() - lastShown > std::chrono::milliseconds(50)) {
            // A replay without frames counts as fully prepared, which avoids dividing by zero.
            progress = total ? static_cast<double>(player->position()) / static_cast<double>(total) : 1;
            // With simulate off, this Frame call serves the window without stepping the run a
            // second time. The flag must be back on before the next tick.
            window.simulate = false;
            quit = !window.Frame(0);
            window.simulate = true;
            lastShown = Clock::now();
        }
        return !quit;
    };
    const auto passStart = Clock::now();
    engine::Runner::RunParsed(sc, ro);
    if (*installed) player->Uninstall();
    // Read before EndPlayback closes the playback. If no outcome was reached, or for a scenario,
    // an empty set of arguments to Outcome stands in for it.
    const engine::Json outcome =
        gameRun ? replay::RunRecording::playbackOutcome().value_or(replay::Outcome()) : replay::Outcome();
    if (gameRun) replay::RunRecording::EndPlayback();
    if (quit) return 0;
    // The same check --verify makes, said in the log: a viewer that shows another run than the
    // recorded one must say so.
    const engine::Json claim = r.header.value("claim", engine::Json::object());
    // The differing defaults -1 and -2 make a score missing on both sides count as a difference,
    // while a missing "finished" counts as false on both. A mismatch is only logged; watching goes
    // on.
    if (claim.value("finished", false) != outcome.value("finished", false) ||
        claim.value("score", -1) != outcome.value("score", -2))
        engine::Log::Warning("replay: the run played here differs from the recorded one (" + outcome.dump() +
                             " against " + claim.dump() + ")");
    const std::string kept = "replay: " + std::to_string(tape.frames()) + " frames kept in " +
                             std::to_string(tape.bytes() / 1024) + " KB, prepared in " +
                             std::to_string(std::chrono::duration<double>(Clock::now() - passStart).count()) + " s" +
                             (tape.full() ? " (memory cap reached: the rest is not shown)" : "");
    engine::Log::Info(kept);
    std::cerr << "zelto: " << kept << "\n";

    // Watching: only kept states are shown, nothing simulates.
    engine::Input::ClearSources();
    engine::Input::AddSource(window.inputSource());
    window.input().canLook = [] { return false; };
    window.simulate = false;
    // The length comes from the tape, not from the recording, so a run cut short by the memory cap
    // ends where the kept frames end.
    engine::PlaybackClock clock(tape.length());
    engine::DesktopWindow::SetOverlay([&](int w, int h) {
        if (gameOverlay) gameOverlay(w, h);
        char speed[16];
        std::snprintf(speed, sizeof speed, "x%g", clock.speed());
        DrawPanel(w, h,
                  "REPLAY  " + Clocked(clock.time()) + " / " + Clocked(clock.length()) + "  " + speed +
                      (clock.paused() ? "  PAUSED" : ""),
                  "Space pause   - + or 1-5 speed   Left/Right 5 s   Home start",
                  clock.length() > 0 ? clock.time() / clock.length() : 0);
    });
    auto prevPointer = window.onPointer;
    // The pointer's y counts up from the bottom and the bar's counts down from the top: at height
    // 720, yUp = 33 becomes 719 - 33 = 686, inside the bar's 680 to 692. The few extra pixels
    // around the bar make it easier to hit.
    window.onPointer = [&](float x, float yUp, bool down) {
        const int h = window.height();
        const Bar b = BarAt(window.width(), h);
        const float y = static_cast<float>(h - 1) - yUp;
        if (down && x >= b.x0 - 8 && x <= b.x1 + 8 && y >= b.y0 - 10 && y <= b.y1 + 10) {
            clock.Seek(static_cast<double>((x - b.x0) / (b.x1 - b.x0)) * clock.length());
            return true;
        }
        return true;  // nothing else in the picture takes a click while watching
    };
    // Presses as events: a tap shorter than a frame still counts.
    window.onKeyDown = [&](int code, bool repeat) {
        const auto sc = static_cast<SDL_Scancode>(code);
        // Key repeat is ignored here, or holding Space would flicker between pause and play. The
        // other keys accept it, so a held arrow keeps seeking.
        if (sc == SDL_SCANCODE_SPACE && !repeat) clock.TogglePause();
        if (sc == SDL_SCANCODE_MINUS || sc == SDL_SCANCODE_KP_MINUS) clock.Slower();
        if (sc == SDL_SCANCODE_EQUALS || sc == SDL_SCANCODE_KP_PLUS) clock.Faster();
        // SDL numbers the scancodes for 1 to 5 in a row, so the difference is a zero-based speed
        // index: key 3 gives 2.
        if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_5) clock.SetSpeed(static_cast<size_t>(sc - SDL_SCANCODE_1));
        if (sc == SDL_SCANCODE_LEFT) clock.SeekBy(-5);
        if (sc == SDL_SCANCODE_RIGHT) clock.SeekBy(5);
        if (sc == SDL_SCANCODE_HOME) clock.Seek(0);
    };
    const auto start = Clock::now();
    auto last = start;
    tape.Show(0);
    while (true) {
        const auto now = Clock::now();
        // Measured in real time, so playback keeps its pace whatever the window's frame rate.
        const double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        if (quitAfter >= 0 && std::chrono::duration<double>(now - start).count() >= quitAfter) break;
        if (!window.Frame(static_cast<float>(dt))) break;
        // Input handled inside Frame has already moved the clock, so a seek shows up in the state
        // chosen here and is drawn by the next Frame.
        clock.Advance(dt);
        tape.Show(tape.FrameAt(clock.time()));
    }
    // The handlers refer to locals of this function, so they must be taken off the window before
    // it returns.
    window.onPointer = prevPointer;
    window.onKeyDown = nullptr;
    engine::DesktopWindow::SetOverlay(gameOverlay);
    window.simulate = true;
    return 0;
}

}  // namespace zelto::app
#else
namespace zelto::app {
int WatchReplay(engine::DesktopWindow&, const std::string&, double) { return 1; }
}  // namespace zelto::app
#endif
