/*
 * Opens an SDL window with an OpenGL 3.3 context and drives the engine from it. Run measures real
 * time and calls Frame, which handles events, advances or only presents the engine, takes captures
 * and swaps buffers. Drawing happens through the private Impl, registered as an engine system: its
 * Render draws the scene and then the overlay in ImGui. Open must succeed before frames are run or
 * the input is used, and the destructor takes things down in an order that keeps the GL context
 * alive until its users are gone.
 */
#include "platform/desktop/DesktopWindow.h"

#include <GL/glew.h>
#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <chrono>
#include <thread>
#include <cstdlib>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/desktop/FrameClock.h"
#include "platform/desktop/GlRenderer.h"
#include "platform/desktop/SdlInputSource.h"
#include "platform/input/Input.h"

namespace engine {
namespace {
// Shared by all windows and created on first use, so an overlay can be set before any window
// exists and stays set after one closes.
std::function<void(int, int)>& Overlay() {
    static std::function<void(int, int)> fn;
    return fn;
}
DesktopWindow* g_current = nullptr;
}  // namespace

// Holds the window's state and is itself the engine system that draws. The engine is given its
// address, so it must be removed there before it is destroyed.
struct DesktopWindow::Impl : EngineSystem {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    GlRenderer renderer;
    std::shared_ptr<SdlInputSource> input;
    bool fullscreen = false;
    bool quit = false;
    bool imgui = false;
    int w = 1280, h = 720;
    float lastDt = 1.0f / 60;
    // Copy of the last finished frame with its size, filled only while keepLastFrame is set.
    std::vector<uint8_t> last;
    int lastW = 0, lastH = 0;

    std::vector<float> frameMs, renderMs;
    bool drawing = true;

    void Render() override {
        if (!drawing) return;
        auto t0 = std::chrono::steady_clock::now();
        // Read again every frame, so a resize takes effect here; the pointer mapping in Frame
        // relies on the same size.
        SDL_GL_GetDrawableSize(window, &w, &h);
        renderer.Draw(w, h, lastDt);
        // Both backends must start their frame before ImGui does, as they supply its display size
        // and input.
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        if (Overlay()) Overlay()(w, h);
        ImGui::Render();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        // Time spent on the CPU issuing the drawing. The buffer swap is not included, and the GPU
        // may still be working.
        renderMs.push_back(std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
};

namespace {
// SDL falls back to drivers that open no visible window; those count as no display unless asked for.
bool RealDisplay(std::string& why) {
    const char* drv = SDL_GetCurrentVideoDriver();
    std::string name = drv ? drv : "";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // Such a driver is accepted only when SDL_VIDEODRIVER names exactly the one in use, as a
    // headless run would do.
    if ((name == "offscreen" || name == "dummy" || name == "evdev") && !(asked && name == asked)) {
        why = "no display found (DISPLAY and WAYLAND_DISPLAY are not set)";
        return false;
    }
    return true;
}
}  // namespace

bool DesktopWindow::CanOpen(std::string& why) {
    // With video already running, the answer is yes without a check, and the subsystem is not shut
    // down under its user.
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        why = SDL_GetError();
        return false;
    }
    bool ok = RealDisplay(why);
    // The probe started video itself, so it stops it again.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return ok;
}

void DesktopWindow::SetOverlay(std::function<void(int, int)> fn) { Overlay() = std::move(fn); }
const std::function<void(int, int)>& DesktopWindow::overlay() { return Overlay(); }
DesktopWindow* DesktopWindow::Current() { return g_current; }

DesktopWindow::DesktopWindow() : impl_(std::make_unique<Impl>()) {}

DesktopWindow::~DesktopWindow() {
    auto& I = *impl_;
    // Removed first, so the engine cannot call Render on a window being taken apart.
    Engine::RemoveSystem(&I);
    if (I.input) Input::RemoveSource(I.input);
    if (I.imgui) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
    if (I.gl) {
        I.renderer.~GlRenderer();  // GL objects go before their context
        // The member's destructor runs once more when Impl is freed, after the context is gone. A
        // fresh renderer that was never initialised gives it a valid object to destroy.
        new (&I.renderer) GlRenderer();
        SDL_GL_DeleteContext(I.gl);
    }
    if (I.window) SDL_DestroyWindow(I.window);
    if (g_current == this) g_current = nullptr;
    SDL_Quit();
}

// Returns false with a reason at the first step that fails. What was created until then stays in
// Impl, and the destructor releases it by testing each handle.
bool DesktopWindow::Open(const DesktopOptions& opt, std::string& error) {
    auto& I = *impl_;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return false;
    }
    if (!RealDisplay(error)) return false;
    // SDL applies these attributes when the window and context are created, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (opt.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (opt.hidden) flags |= SDL_WINDOW_HIDDEN;
    I.window = SDL_CreateWindow(opt.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, opt.width, opt.height, flags);
    if (!I.window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    I.gl = SDL_GL_CreateContext(I.window);
    if (!I.gl) {
        error = std::string("no OpenGL 3.3 context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_SetSwapInterval(opt.vsync ? 1 : 0);
    // Makes GLEW load entry points even if the driver does not list their extensions, as happens
    // with core profiles.
    glewExperimental = GL_TRUE;
    GLenum ge = glewInit();
    // GLEW may report "no GLX display" under EGL/Wayland although the functions are loaded.
    if (ge != GLEW_OK && !glCreateShader) {
        error = std::string("OpenGL functions unavailable: ") + reinterpret_cast<const char*>(glewGetErrorString(ge));
        return false;
    }
    // glewInit can leave an error behind in a core profile; reading it here keeps it from being
    // blamed on the renderer's setup.
    glGetError();
    if (!I.renderer.Init(error)) {
        error = "renderer: " + error;
        return false;
    }
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    // Stops ImGui from reading and writing its layout file.
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(I.window, I.gl);
    ImGui_ImplOpenGL3_Init("#version 330 core");
    I.imgui = true;
    I.fullscreen = opt.fullscreen;
    I.input = std::make_shared<SdlInputSource>(opt.touch);
    Input::Install();
    Input::AddSource(I.input);
    // Sets the size before the first frame, so code that asks Screen early gets real pixels. It
    // can differ from the requested size on HiDPI screens or in fullscreen.
    SDL_GL_GetDrawableSize(I.window, &I.w, &I.h);
    Screen::Set(I.w, I.h, 96.0f);
    Engine::AddSystem(&I);
    g_current = this;
    return true;
}

// Runs one frame of dt seconds and returns false when the player or RequestQuit asked to stop. All
// waiting events are handled first, so the engine step sees current input.
bool DesktopWindow::Frame(float dt) {
    auto& I = *impl_;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        I.input->HandleEvent(&e);
        if (e.type == SDL_KEYDOWN && onKeyDown) onKeyDown(static_cast<int>(e.key.keysym.scancode), e.key.repeat != 0);
        if (e.type == SDL_MOUSEWHEEL && onWheel && !I.input->pointerLocked()) {
            int mx = 0, my = 0;
            SDL_GetMouseState(&mx, &my);
            onWheel(static_cast<float>(mx), static_cast<float>(I.h - 1 - my), static_cast<float>(e.wheel.y));
        }
        if ((e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) && e.button.button == SDL_BUTTON_LEFT &&
            !I.input->pointerLocked()) {
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            // Window points to drawable pixels (they differ on HiDPI screens).
            int ww = 0, wh = 0;
            SDL_GetWindowSize(I.window, &ww, &wh);
            // A window 1280 points wide with 2560 pixels gives k = 2. With a height of 1440
            // pixels, a click at (100, 50) becomes x = 200 and y = 1439 - 100 = 1339, counted from
            // the bottom. A width of zero falls back to 1.
            const float k = ww > 0 ? static_cast<float>(I.w) / static_cast<float>(ww) : 1.0f;
            float x = e.button.x * k, y = static_cast<float>(I.h - 1) - e.button.y * k;
            bool taken = onPointer && onPointer(x, y, down);
            // A click on nothing interactive takes the pointer for looking around.
            auto& in = *I.input;
            // Without a canLook callback the pointer may always be taken; touch mode never takes
            // it.
            if (down && !taken && !in.touchMode() && (!in.canLook || in.canLook())) in.pointerLocked(true);
        }
    }
    if (I.input->quitRequested() || I.quit) return false;
    if (I.input->TakeFullscreenToggle()) {
        I.fullscreen = !I.fullscreen;
        SDL_SetWindowFullscreen(I.window, I.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }
    I.lastDt = dt;
    auto t0 = std::chrono::steady_clock::now();
    // With simulate off, the engine presents without being given any time to advance.
    if (simulate) Engine::Tick(dt);
    else Engine::Present();
    bool shot = I.input->TakeScreenshotRequest();
    if (shot && onScreenshot) {
        int w = 0, h = 0;
        auto px = Capture(w, h);
        onScreenshot(px, w, h);
    }
    // Copied before the swap, because the back buffer's contents are undefined afterwards.
    if (keepLastFrame) I.last = I.renderer.ReadPixels(I.w, I.h), I.lastW = I.w, I.lastH = I.h;
    SDL_GL_SwapWindow(I.window);
    // Covers the engine step, any capture and the swap, so with vsync on it can include waiting
    // for the display.
    I.frameMs.push_back(std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - t0).count());
    return true;
}

// Loops until Frame returns false or quitAfter seconds have passed; a negative quitAfter sets no
// limit. The callback gets the seconds since the loop began.
void DesktopWindow::Run(double quitAfter, std::function<void(double)> beforeFrame) {
    using clock = std::chrono::steady_clock;
    auto start = clock::now(), last = start;
    FrameClock frames(Time::maximumDeltaTime());
    while (true) {
        auto now = clock::now();
        const double elapsed = std::chrono::duration<double>(now - last).count();
        // Moved on even when no frame follows, because the elapsed time has been handed to the
        // frame clock and must not be counted twice.
        last = now;
        double t = std::chrono::duration<double>(now - start).count();
        if (quitAfter >= 0 && t >= quitAfter) break;
        // Frames last a whole number of clock units. Zero means too little time has gathered, and
        // the carry holds what has built up so far.
        int64_t units = frames.Take(elapsed);
        if (units == 0) {
            // Sooner than one unit after the last frame: wait for the rest of it.
            std::this_thread::sleep_for(std::chrono::duration<double>(FrameClock::kUnit - frames.carry()));
            continue;
        }
        if (beforeFrame) beforeFrame(t);
        if (!Frame(FrameClock::Seconds(units))) break;
    }
}

// Takes effect in the next Frame, after its events are handled and before the engine is stepped.
void DesktopWindow::RequestQuit() { impl_->quit = true; }
std::vector<uint8_t> DesktopWindow::Capture(int& w, int& h) {
    // Prefers the kept copy, which stays valid after a swap. Otherwise the pixels are read from
    // the renderer at the current size.
    if (keepLastFrame && !impl_->last.empty()) {
        w = impl_->lastW;
        h = impl_->lastH;
        return impl_->last;
    }
    w = impl_->w;
    h = impl_->h;
    return impl_->renderer.ReadPixels(w, h);
}
int DesktopWindow::width() const { return impl_->w; }
const std::vector<float>& DesktopWindow::frameTimes() const { return impl_->frameMs; }
const std::vector<float>& DesktopWindow::renderTimes() const { return impl_->renderMs; }
int DesktopWindow::height() const { return impl_->h; }
GlRenderer& DesktopWindow::renderer() { return impl_->renderer; }
// Valid only after Open has created the source; before that there is nothing to dereference.
SdlInputSource& DesktopWindow::input() { return *impl_->input; }
std::shared_ptr<SdlInputSource> DesktopWindow::inputSource() { return impl_->input; }
// Switching this off makes Render return at once, while Frame still steps the engine and records
// frame times. No render times are added meanwhile.
void DesktopWindow::Drawing(bool on) { impl_->drawing = on; }

}  // namespace engine
