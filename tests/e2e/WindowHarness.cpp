/*
 * Starts up to two child processes, an X server and the game, and steers the game through xdotool
 * commands run in a shell. Start has to come first, since it sets the display number, window id
 * and window geometry that the input and screenshot methods build on. What the game does comes
 * back through its trace file: ReadTrace turns new bytes into parsed lines, and cursor_ marks how
 * far the waits have looked. Each input call moves that cursor to the end before acting, so the
 * usual order is input, then WaitFor. Stop ends both children, and the destructor calls it before
 * it deals with the run folder.
 */
#include "WindowHarness.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/ChildProcess.h"

namespace zelto::e2e {
namespace fs = std::filesystem;
using engine::Json;
using Clock = std::chrono::steady_clock;

namespace {

bool Installed(const char* tool) { return test::RunCommand(std::string("command -v ") + tool).code == 0; }

// A file that cannot be opened gives an empty string, so Diagnostics can be called before the game
// has created its stderr file.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Keeps the end of the text, where the latest output is. The dots come on top of maxChars, so a
// cut result is maxChars + 3 long.
std::string Tail(const std::string& text, size_t maxChars) {
    return text.size() <= maxChars ? text : "..." + text.substr(text.size() - maxChars);
}

// Runs a shell command; returns its exit code and appends its output to `out`.
int Run(const std::string& cmd, std::string* out = nullptr) {
    test::CommandResult r = test::RunCommand(cmd, test::Seconds(60));
    if (out) *out += r.output;
    return r.code;
}

// Ends a child we started: politely, then for good.
void StopChild(pid_t& pid, double graceSeconds) {
    // This guard matters: kill with -1 signals every process the user may signal, and with 0 the
    // whole process group of the test.
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    auto end = Clock::now() + std::chrono::duration<double>(graceSeconds);
    int st = 0;
    // waitpid gives 0 only while the child still runs. The pid (now reaped) and -1 (no such child)
    // both end the loop.
    while (waitpid(pid, &st, WNOHANG) == 0) {
        if (Clock::now() > end) {
            kill(pid, SIGKILL);
            // SIGKILL cannot be ignored, so this blocking wait ends soon and leaves no zombie
            // behind.
            waitpid(pid, &st, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // pid is the caller's own field, so a second Stop, such as the destructor's after an explicit
    // one, does nothing.
    pid = -1;
}

// The casts come before the shifts because a byte promoted to int could overflow into the sign bit
// at << 24. The bytes 00 00 01 02 give 258.
uint32_t Be32(const unsigned char* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// Counts the zero bits below the mask's lowest set bit: 0x00FF0000 gives 16. The test for a zero
// mask keeps the loop from running forever.
int Shift(uint32_t mask) {
    int s = 0;
    while (mask && !(mask & 1)) mask >>= 1, ++s;
    return s;
}

// An xwd dump (ZPixmap, 24 or 32 bits per pixel, true colour) to RGBA.
bool XwdToRgba(const std::string& bytes, int& w, int& h, std::vector<unsigned char>& rgba, std::string& error) {
    auto* d = reinterpret_cast<const unsigned char*>(bytes.data());
    // 100 bytes are the 25 header words of 4 bytes read below. The comma form used for failures
    // sets the message and then returns false.
    if (bytes.size() < 100) return error = "xwd: short file", false;
    uint32_t f[25];
    for (int i = 0; i < 25; ++i) f[i] = Be32(d + 4 * i);
    const uint32_t headerSize = f[0], format = f[2], byteOrder = f[7], bpp = f[11], bpl = f[12];
    const uint32_t rMask = f[14], gMask = f[15], bMask = f[16], ncolors = f[19];
    w = static_cast<int>(f[4]);
    h = static_cast<int>(f[5]);
    if (format != 2 || (bpp != 32 && bpp != 24)) return error = "xwd: not a true-colour ZPixmap", false;
    // The header size in the file includes the window name that follows the fixed words, so it
    // varies from dump to dump. After it come the colour entries of 12 bytes each, then the
    // pixels: a header of 107 with 256 entries puts them at 107 + 3072 = 3179.
    size_t start = headerSize + static_cast<size_t>(ncolors) * 12;
    if (bytes.size() < start + static_cast<size_t>(bpl) * h) return error = "xwd: truncated pixels", false;
    // Filling with 255 makes every pixel opaque, as the loop below writes only the three colour
    // bytes.
    rgba.assign(static_cast<size_t>(w) * h * 4, 255);
    const int bytesPer = static_cast<int>(bpp / 8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows are bpl bytes apart, which can be more than w * bytesPer when the server pads
            // them.
            const unsigned char* p = d + start + static_cast<size_t>(y) * bpl + static_cast<size_t>(x) * bytesPer;
            uint32_t v = 0;
            // Builds the pixel value from its lowest byte up, reading backwards when the dump is
            // big-endian. With byteOrder 0 the bytes 33 22 11 00 (hex) become 0x00112233, and a
            // red mask of 0xFF0000 then yields 0x11.
            for (int i = 0; i < bytesPer; ++i) v |= uint32_t(p[byteOrder == 0 ? i : bytesPer - 1 - i]) << (8 * i);
            unsigned char* o = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            o[0] = static_cast<unsigned char>((v & rMask) >> Shift(rMask));
            o[1] = static_cast<unsigned char>((v & gMask) >> Shift(gMask));
            o[2] = static_cast<unsigned char>((v & bMask) >> Shift(bMask));
        }
    return true;
}

}  // namespace

// libpng's simplified reading goes in two steps: the first fills in the image's size, and setting
// the format in between asks for conversion to RGBA, whatever the file holds. PNG_IMAGE_SIZE
// depends on that format, so the buffer is sized after it. w and h are written only on success.
bool ReadPng(const std::string& path, int& w, int& h, std::vector<unsigned char>& rgba) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
    img.format = PNG_FORMAT_RGBA;
    rgba.resize(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, rgba.data(), 0, nullptr)) return false;
    w = static_cast<int>(img.width);
    h = static_cast<int>(img.height);
    return true;
}

// `why` is left alone on success. xwd is not asked for here because only screenshots need it;
// Shoot checks for it itself.
bool WindowHarness::Available(std::string& why) {
    // ZELTO_WINDOW_DISPLAY points at a display of one's own (to watch a test); Xvfb is not needed then.
    if (!std::getenv("ZELTO_WINDOW_DISPLAY") && !Installed("Xvfb")) return why = "Xvfb is not installed", false;
    if (!Installed("xdotool")) return why = "xdotool is not installed (scripts/install-deps.sh installs it)", false;
    return true;
}

WindowHarness::WindowHarness() {
    std::string tmpl = (fs::temp_directory_path() / "zelto-window-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself. If it fails, dir_ stays empty and Start
    // reports that.
    if (mkdtemp(tmpl.data())) dir_ = tmpl;
}

WindowHarness::~WindowHarness() {
    // The children must be gone before the folder is removed, since they may still be writing
    // their logs and trace there.
    Stop();
    // A failed test keeps its folder (trace, stderr, screenshots) for a look afterwards.
    bool keep = std::getenv("ZELTO_KEEP_WINDOW_RUNS") || ::testing::Test::HasFailure();
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing, which matters in a
    // destructor.
    if (!dir_.empty() && !keep) fs::remove_all(dir_, ec);
    else if (!dir_.empty()) std::fprintf(stderr, "window run kept in %s\n", dir_.c_str());
}

// The game goes first, so that it can close down while its display still exists. On a display that
// was not started here xvfb_ is still -1, and that server is left running.
void WindowHarness::Stop() {
    StopChild(game_, 5);
    StopChild(xvfb_, 3);
}

// Each step needs the one before: display, game, window id, geometry, focus, first frame. When a
// step fails, children already started keep running until Stop or the destructor.
bool WindowHarness::Start(const Options& opt, std::string& error) {
    if (dir_.empty()) return error = "no temporary folder", false;
    tracePath_ = dir_ + "/trace.jsonl";
    stderrPath_ = dir_ + "/stderr.txt";
    const std::string scenarioPath = dir_ + "/scenario.json";
    // The stream is a temporary that closes at the end of this statement, so the scenario is
    // complete on disk before the game is forked.
    std::ofstream(scenarioPath) << opt.scenario.dump(2);

    if (opt.display >= 0) {
        display_ = opt.display;
    } else if (const char* own = std::getenv("ZELTO_WINDOW_DISPLAY")) {
        // Takes both ":5" and "5"; atoi stops at the first non-digit, so ":5.0" also gives 5.
        display_ = std::atoi(own[0] == ':' ? own + 1 : own);
    } else {
        // Xvfb picks a free display itself and writes its number to the pipe.
        int fds[2];
        if (pipe(fds) != 0) return error = "pipe failed", false;
        xvfb_ = fork();
        if (xvfb_ == 0) {
            close(fds[0]);
            int log = open((dir_ + "/xvfb.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (log >= 0) dup2(log, 1), dup2(log, 2);
            // The write end keeps its descriptor number across exec, so Xvfb can be told it as
            // plain text.
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", opt.screen.c_str(), "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            // Reached only if exec failed. _exit skips the exit handlers and stream buffers copied
            // from the test process; 127 is the shell's code for a command not found.
            _exit(127);
        }
        // With the parent's copy closed, read returns 0 as soon as Xvfb dies. Otherwise the loop
        // below would sit out its full 20 seconds.
        close(fds[1]);
        std::string number;
        pollfd pfd{fds[0], POLLIN, 0};
        auto end = Clock::now() + std::chrono::seconds(20);
        // The number may arrive in pieces, so it counts as complete only with its newline; without
        // that check "9" could be taken for "99". The short poll lets the deadline be tested about
        // every 200 ms.
        while (number.find('\n') == std::string::npos && Clock::now() < end) {
            if (poll(&pfd, 1, 200) <= 0) continue;
            char c[16];
            ssize_t n = read(fds[0], c, sizeof c);
            if (n <= 0) break;
            number.append(c, static_cast<size_t>(n));
        }
        close(fds[0]);
        if (number.find('\n') == std::string::npos)
            return error = "Xvfb gave no display number: " + Slurp(dir_ + "/xvfb.txt"), false;
        display_ = std::stoi(number);
    }
    const std::string disp = ":" + std::to_string(display_);

    game_ = fork();
    if (game_ == 0) {
        // These changes are made after the fork, so they reach the game but not the test process
        // or a harness started later.
        setenv("DISPLAY", disp.c_str(), 1);
        // Leaks inside the system GL and X libraries are not ours to report.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        // An inherited choice such as "dummy" would keep the window off the X display.
        unsetenv("SDL_VIDEODRIVER");
        setenv("SDL_AUDIODRIVER", "dummy", 1);  // no sound card here; sound is not under test
        // A reference service left on the default port would open its house video over the menu.
        setenv("ZELTO_ADS_VIDEODOCUMENT", "", 1);
        if (!opt.contentDir.empty()) setenv("ZELTO_CONTENT", opt.contentDir.c_str(), 1);
        int in = open("/dev/null", O_RDONLY);
        int out = open((dir_ + "/stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(stderrPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in >= 0) dup2(in, 0);
        if (out >= 0) dup2(out, 1);
        if (err >= 0) dup2(err, 2);
        const std::string dataDir = dir_ + "/data";
        std::vector<std::string> args = {ZELTO_BIN, "--data-dir", dataDir, "--scenario", scenarioPath, "--trace", tracePath_};
        args.insert(args.end(), opt.extraArgs.begin(), opt.extraArgs.end());
        std::vector<char*> argv;
        // The pointers lead into the strings of `args`, so that vector must not change from here
        // until execv.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(ZELTO_BIN, argv.data());
        _exit(127);
    }

    if (!FindWindow(opt.windowTimeout, error)) return false;
    if (opt.windowWidth > 0 && opt.windowHeight > 0)
        Xdotool("windowsize " + window_ + " " + std::to_string(opt.windowWidth) + " " +
                std::to_string(opt.windowHeight));
    if (opt.windowX >= 0)
        Xdotool("windowmove " + window_ + " " + std::to_string(opt.windowX) + " " + std::to_string(opt.windowY));
    // The X server applies a move or resize a moment later: read until it shows.
    auto settled = Clock::now() + std::chrono::seconds(10);
    // The last values read stay in winX_ to winH_, which Focus, ClickAtGamePoint and Shoot rely
    // on. If the requested geometry has not shown after 10 seconds, Start goes on with what was
    // read. With no size or place requested, one pass is enough.
    while (true) {
        std::string geo;
        Run("DISPLAY=" + disp + " xdotool getwindowgeometry --shell " + window_, &geo);
        std::istringstream gs(geo);
        for (std::string line; std::getline(gs, line);) {
            // rfind with position 0 tests for a prefix, so "WIDTH=1280" does not match "X=" and
            // later gives 1280 from its seventh character on.
            if (line.rfind("X=", 0) == 0) winX_ = std::stoi(line.substr(2));
            if (line.rfind("Y=", 0) == 0) winY_ = std::stoi(line.substr(2));
            if (line.rfind("WIDTH=", 0) == 0) winW_ = std::stoi(line.substr(6));
            if (line.rfind("HEIGHT=", 0) == 0) winH_ = std::stoi(line.substr(7));
        }
        const bool sized = opt.windowWidth <= 0 || (winW_ == opt.windowWidth && winH_ == opt.windowHeight);
        const bool placed = opt.windowX < 0 || (winX_ == opt.windowX && winY_ == opt.windowY);
        if ((sized && placed) || Clock::now() > settled) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Comes after the geometry is known because it aims at the middle of the window.
    Focus();
    std::string failure;
    // Any frame line will do, but Focus has just marked the trace, so it has to be one read after
    // that: the game is then known to be running frames with its window in place.
    if (WaitFor([](const Json&) { return true; }, opt.windowTimeout, "the first trace line", failure).is_null())
        return error = failure, false;
    return true;
}

bool WindowHarness::FindWindow(double timeout, std::string& error) {
    // Polled rather than `search --sync`, so a game that exits at once is reported at once. With
    // another game on the display, ours is the one its PID owns.
    const std::string disp = "DISPLAY=:" + std::to_string(display_) + " ";
    auto end = Clock::now() + std::chrono::duration<double>(timeout);
    while (true) {
        std::string out;
        // The name is an anchored pattern, so titles that merely contain the word do not match.
        // --onlyvisible passes over windows not yet mapped.
        if (Run(disp + "xdotool search --onlyvisible --name '^Zelto$'", &out) == 0) {
            std::istringstream ids(out);
            for (std::string id; ids >> id;) {
                std::string pid;
                // The comparison works because execv keeps the process id that fork returned.
                if (Run(disp + "xdotool getwindowpid " + id, &pid) == 0 && std::atoi(pid.c_str()) == game_) {
                    window_ = id;
                    return true;
                }
            }
        }
        // Checked after the search, and before the deadline, so an early exit is reported as such
        // and not as a timeout.
        if (!GameRunning()) return error = "the game exited before its window showed" + Diagnostics(), false;
        if (Clock::now() > end)
            return error = "no Zelto window within " + std::to_string(timeout) + " s" + Diagnostics(), false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

bool WindowHarness::Focus() {
    // No window manager runs: the pointer in the window gives it the keyboard focus. The focus
    // first, so that a game holding the pointer lets it go (it frees it when it loses the focus).
    return Xdotool("windowfocus " + window_) &&
           Xdotool("mousemove --window " + window_ + " " + std::to_string(winW_ / 2) + " " +
                   std::to_string(winH_ / 2)) &&
           Xdotool("windowfocus " + window_);
}

// Lines already on disk are read first and then skipped. A line only half written at this moment
// stays in partial_ and counts as new once it is complete.
void WindowHarness::Mark() {
    ReadTrace();
    cursor_ = lines_.size();
}

bool WindowHarness::Xdotool(const std::string& args) {
    // Marking before the command runs means that no reaction to the input is skipped. Lines traced
    // before the input reaches the game count as new too, so a wait should test for a state the
    // input brings about, not one that already held.
    Mark();
    std::string out;
    int rc = Run("DISPLAY=:" + std::to_string(display_) + " xdotool " + args, &out);
    // This marks the test as failed without ending it, so callers that ignore the result still
    // leave a trace of the failure. The arguments pass through a shell and need quoting where they
    // hold special characters.
    if (rc != 0) ADD_FAILURE() << "xdotool " << args << " failed (" << rc << "): " << out;
    return rc == 0;
}

bool WindowHarness::MouseMove(int x, int y) {
    return Xdotool("mousemove --window " + window_ + " " + std::to_string(x) + " " + std::to_string(y));
}
bool WindowHarness::MouseMoveRelative(int dx, int dy) {
    // The "--" ends the options, so a negative dx is not taken for one.
    return Xdotool("mousemove_relative -- " + std::to_string(dx) + " " + std::to_string(dy));
}
// `steps` must be at least 1: with none the command stays empty and substr(1) throws.
bool WindowHarness::Sweep(int dx, int dy, int steps, int pauseMs) {
    // One xdotool run for the whole sweep keeps the moves evenly spaced.
    std::string cmd;
    char pause[32];
    std::snprintf(pause, sizeof pause, "%.3f", pauseMs / 1000.0);
    for (int i = 0; i < steps; ++i) {
        // Each move is the difference of two running totals, so rounding never adds up and the sum
        // is exactly dx. For dx = 10 in 4 steps the totals 2, 5, 7, 10 give moves of 2, 3, 2, 3.
        int sx = dx * (i + 1) / steps - dx * i / steps, sy = dy * (i + 1) / steps - dy * i / steps;
        cmd += " mousemove_relative -- " + std::to_string(sx) + " " + std::to_string(sy);
        if (pauseMs > 0 && i + 1 < steps) cmd += std::string(" sleep ") + pause;
    }
    return Xdotool(cmd.substr(1));
}
bool WindowHarness::Click(int button) { return Xdotool("click " + std::to_string(button)); }
bool WindowHarness::MouseDown(int button) { return Xdotool("mousedown " + std::to_string(button)); }
bool WindowHarness::MouseUp(int button) { return Xdotool("mouseup " + std::to_string(button)); }
bool WindowHarness::KeyDown(const std::string& key) { return Xdotool("keydown " + key); }
bool WindowHarness::KeyUp(const std::string& key) { return Xdotool("keyup " + key); }
bool WindowHarness::Key(const std::string& key) { return Xdotool("key " + key); }
bool WindowHarness::ClickAtGamePoint(double x, double y) {
    // The game counts y up from the bottom row; X counts down from the top.
    int wx = static_cast<int>(x + 0.5), wy = winH_ - 1 - static_cast<int>(y + 0.5);
    return MouseMove(wx, wy) && Click(1);
}

// Reads on from where the last call stopped, while the game may still be writing. If a chunk ends
// in the middle of a line, the rest waits in partial_ and is joined to the next chunk, so only
// whole lines are parsed.
void WindowHarness::ReadTrace() {
    std::ifstream in(tracePath_, std::ios::binary);
    if (!in) return;
    in.seekg(offset_);
    std::string chunk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Advances by the bytes actually read, not by the file's size, which may have grown meanwhile.
    offset_ += static_cast<long>(chunk.size());
    partial_ += chunk;
    size_t start = 0;
    for (size_t nl; (nl = partial_.find('\n', start)) != std::string::npos; start = nl + 1) {
        // With exceptions turned off, a line that is not valid JSON comes back as discarded and is
        // left out.
        Json j = Json::parse(partial_.substr(start, nl - start), nullptr, false);
        if (!j.is_discarded()) lines_.push_back(std::move(j));
    }
    partial_.erase(0, start);
}

// References to single elements may be invalidated by the next call that reads the trace, since
// the vector can grow.
const std::vector<Json>& WindowHarness::Lines() {
    ReadTrace();
    return lines_;
}

Json WindowHarness::Latest() {
    ReadTrace();
    return lines_.empty() ? Json() : lines_.back();
}

// A normal exit gives its own code and a signal gives 128 plus its number, as in a shell: signal
// 11 becomes 139. The result is -1 at once if the game has already been reaped, for instance by
// GameRunning.
int WindowHarness::WaitExit(double timeout) {
    auto end = Clock::now() + std::chrono::duration<double>(timeout);
    while (game_ > 0 && Clock::now() < end) {
        int st = 0;
        if (waitpid(game_, &st, WNOHANG) == game_) {
            game_ = -1;
            ReadTrace();
            return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + (WIFSIGNALED(st) ? WTERMSIG(st) : 0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
}

// Asking also reaps a game that has ended and drops its exit status, so a later WaitExit can no
// longer report it.
bool WindowHarness::GameRunning() {
    if (game_ <= 0) return false;
    int st = 0;
    if (waitpid(game_, &st, WNOHANG) == game_) {
        game_ = -1;
        return false;
    }
    return true;
}

Json WindowHarness::WaitFor(const std::function<bool(const Json&)>& pred, double timeout, const std::string& what,
                            std::string& failure) {
    auto end = Clock::now() + std::chrono::duration<double>(timeout);
    size_t& seen = cursor_;
    while (true) {
        ReadTrace();
        // Moves the shared cursor past each line tried, the match included, so the next wait
        // starts right after it. Lines without "frame", such as the summary, are passed over.
        for (; seen < lines_.size(); ++seen)
            if (lines_[seen].contains("frame") && pred(lines_[seen])) return lines_[seen++];
        bool running = GameRunning();
        // The game may have written its last lines between the read above and its exit. They are
        // fetched here and tried on the next pass; the exit counts as a failure only when none are
        // left.
        if (!running) ReadTrace();
        if (!running && seen >= lines_.size()) {
            failure = "the game exited while waiting for " + what + Diagnostics();
            return Json();
        }
        if (Clock::now() > end) {
            std::ostringstream s;
            s << "timed out after " << timeout << " s waiting for " << what << Diagnostics();
            failure = s.str();
            return Json();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
}

bool WindowHarness::WaitFrames(int frames, double timeout, std::string& failure) {
    Json now = Latest();
    // If the latest line is frame 120 and `frames` is 5, the wait ends at the first line with 125
    // or more. The lines passed on the way are used up and not seen by later waits.
    long from = now.is_object() ? now.value("frame", 0L) : 0L;
    return !WaitFor([&](const Json& l) { return l.value("frame", 0L) >= from + frames; }, timeout,
                    std::to_string(frames) + " more frames", failure)
                .is_null();
}

bool WindowHarness::Screenshot(const std::string& pngPath, std::string& error) { return Shoot(pngPath, false, error); }
bool WindowHarness::WindowScreenshot(const std::string& pngPath, std::string& error) {
    return Shoot(pngPath, true, error);
}

bool WindowHarness::Shoot(const std::string& pngPath, bool windowOnly, std::string& error) {
    if (!Installed("xwd")) return error = "xwd is not installed (x11-apps)", false;
    const std::string raw = dir_ + "/screen.xwd";
    std::string out;
    // The whole root window is captured even for a single window, so anything lying over that
    // window appears in the picture too.
    if (Run("xwd -root -silent -display :" + std::to_string(display_) + " -out " + raw, &out) != 0)
        return error = "xwd failed: " + out, false;
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    if (!XwdToRgba(Slurp(raw), w, h, rgba, error)) return false;
    if (windowOnly) {
        // The window's rectangle, clipped to the screen.
        const int x0 = std::max(0, winX_), y0 = std::max(0, winY_);
        const int x1 = std::min(w, winX_ + winW_), y1 = std::min(h, winY_ + winH_);
        // After clipping, an empty rectangle means nothing is visible. A window 1280 wide at x =
        // -100 on a screen of 1280 keeps columns 0 to 1179.
        if (x1 <= x0 || y1 <= y0) return error = "the window is off the screen", false;
        std::vector<unsigned char> cut;
        cut.reserve(static_cast<size_t>(x1 - x0) * (y1 - y0) * 4);
        for (int y = y0; y < y1; ++y) {
            auto row = rgba.begin() + (static_cast<long>(y) * w + x0) * 4;
            cut.insert(cut.end(), row, row + static_cast<long>(x1 - x0) * 4);
        }
        rgba.swap(cut);
        w = x1 - x0;
        h = y1 - y0;
    }
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(w);
    img.height = static_cast<png_uint_32>(h);
    img.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&img, pngPath.c_str(), 0, rgba.data(), 0, nullptr))
        return error = std::string("PNG not written: ") + img.message, false;
    return true;
}

std::string WindowHarness::Diagnostics(size_t lastLines) {
    ReadTrace();
    std::ostringstream s;
    s << "\n--- last trace lines (" << lines_.size() << " in all, folder " << dir_ << "):\n";
    // The comparison comes first because the sizes are unsigned: with 3 lines and lastLines 5, the
    // subtraction would wrap to a huge index.
    for (size_t i = lines_.size() > lastLines ? lines_.size() - lastLines : 0; i < lines_.size(); ++i)
        s << Tail(lines_[i].dump(), 600) << "\n";
    // If the game died while writing, this shows the line it was on.
    if (!partial_.empty()) s << "(unfinished line) " << Tail(partial_, 300) << "\n";
    s << "--- zelto stderr:\n" << Tail(Slurp(stderrPath_), 3000);
    return s.str();
}

}  // namespace zelto::e2e
