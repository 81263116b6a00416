#include "platform/desktop/SdlInputSource.h"

#include <SDL.h>

#include <cmath>
#include <unordered_map>
#include <utility>

namespace engine {
namespace {

KeyCode MapKey(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sc - SDL_SCANCODE_A));
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (sc - SDL_SCANCODE_1));
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sc - SDL_SCANCODE_F1));
    switch (sc) {
        case SDL_SCANCODE_0: return KeyCode::Alpha0;
        case SDL_SCANCODE_SPACE: return KeyCode::Space;
        case SDL_SCANCODE_RETURN: return KeyCode::Return;
        case SDL_SCANCODE_ESCAPE: return KeyCode::Escape;
        case SDL_SCANCODE_TAB: return KeyCode::Tab;
        case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
        case SDL_SCANCODE_DELETE: return KeyCode::Delete;
        case SDL_SCANCODE_LSHIFT: return KeyCode::LeftShift;
        case SDL_SCANCODE_RSHIFT: return KeyCode::RightShift;
        case SDL_SCANCODE_LCTRL: return KeyCode::LeftControl;
        case SDL_SCANCODE_RCTRL: return KeyCode::RightControl;
        case SDL_SCANCODE_LALT: return KeyCode::LeftAlt;
        case SDL_SCANCODE_RALT: return KeyCode::RightAlt;
        case SDL_SCANCODE_UP: return KeyCode::UpArrow;
        case SDL_SCANCODE_DOWN: return KeyCode::DownArrow;
        case SDL_SCANCODE_LEFT: return KeyCode::LeftArrow;
        case SDL_SCANCODE_RIGHT: return KeyCode::RightArrow;
        default: return KeyCode::None;
    }
}

}  // namespace

struct SdlInputSource::Impl {
    std::unordered_map<int, bool> keys;  // KeyCode → held, changes since the last poll
    float lookDx = 0, lookDy = 0;
    bool fullscreen = false, screenshot = false;
    bool mouseDown = false, mouseMoved = false, mouseBegan = false, mouseEnded = false;
    Vector2 mouse;
    Vector2 mouseDelta;
    std::vector<Click> clicks;
    SDL_GameController* pad = nullptr;
    int width = 1280, height = 720;
};

SdlInputSource::SdlInputSource(bool touchMode) : impl_(std::make_unique<Impl>()), touchMode_(touchMode) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i) && !impl_->pad) impl_->pad = SDL_GameControllerOpen(i);
}
SdlInputSource::~SdlInputSource() {
    if (impl_->pad) SDL_GameControllerClose(impl_->pad);
}

void SdlInputSource::pointerLocked(bool on) {
    locked_ = on;
    SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

bool SdlInputSource::TakeFullscreenToggle() { return std::exchange(impl_->fullscreen, false); }
bool SdlInputSource::TakeScreenshotRequest() { return std::exchange(impl_->screenshot, false); }
std::vector<SdlInputSource::Click> SdlInputSource::TakeClicks() { return std::exchange(impl_->clicks, {}); }

void SdlInputSource::HandleEvent(const void* p) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(p);
    auto& I = *impl_;
    auto flipY = [&](int y) { return static_cast<float>(I.height - 1 - y); };
    switch (e.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                I.width = e.window.data1;
                I.height = e.window.data2;
            }
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && locked_) pointerLocked(false);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool down = e.type == SDL_KEYDOWN;
            if (down && !e.key.repeat) {
                if (e.key.keysym.scancode == SDL_SCANCODE_F11 ||
                    (e.key.keysym.scancode == SDL_SCANCODE_RETURN && (e.key.keysym.mod & KMOD_ALT)))
                    I.fullscreen = true;
                if (e.key.keysym.scancode == SDL_SCANCODE_F12) I.screenshot = true;
                // Escape always frees the pointer, and still reaches the game.
                if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE && locked_) pointerLocked(false);
            }
            KeyCode k = MapKey(e.key.keysym.scancode);
            if (k != KeyCode::None) I.keys[static_cast<int>(k)] = down;
            break;
        }
        case SDL_MOUSEMOTION:
            if (locked_) {
                I.lookDx += static_cast<float>(e.motion.xrel);
                I.lookDy -= static_cast<float>(e.motion.yrel);
            } else {
                Vector2 pos{static_cast<float>(e.motion.x), flipY(e.motion.y)};
                I.mouseDelta += pos - I.mouse;
                I.mouse = pos;
                I.mouseMoved = true;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            KeyCode k = e.button.button == SDL_BUTTON_LEFT ? KeyCode::Mouse0
                        : e.button.button == SDL_BUTTON_RIGHT ? KeyCode::Mouse1 : KeyCode::Mouse2;
            I.keys[static_cast<int>(k)] = down;
            if (e.button.button == SDL_BUTTON_LEFT && !locked_) {
                I.mouse = {static_cast<float>(e.button.x), flipY(e.button.y)};
                I.clicks.push_back({I.mouse, down});
                if (touchMode_) {
                    if (down) I.mouseBegan = true;
                    else I.mouseEnded = true;
                    I.mouseDown = down;
                }
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            if (!I.pad) I.pad = SDL_GameControllerOpen(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (I.pad && SDL_GameControllerGetJoystick(I.pad) &&
                SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(I.pad)) == e.cdevice.which) {
                SDL_GameControllerClose(I.pad);
                I.pad = nullptr;
            }
            break;
        default: break;
    }
}

void SdlInputSource::Poll(InputState& s) {
    auto& I = *impl_;
    s.SetScreen(I.width, I.height, s.dpi);
    for (auto& [k, down] : I.keys) s.SetKey(static_cast<KeyCode>(k), down);
    I.keys.clear();
    s.MouseMove(I.mouse, I.mouseDelta);
    I.mouseDelta = {};

    // Mouse look: a resting finger on the right half whose delta is the mouse motion.
    Touch* look = nullptr;
    for (auto& t : s.touches)
        if (t.fingerId == kLookFinger) look = &t;
    if (locked_) {
        Vector2 rest{I.width * 0.75f, I.height * 0.5f};
        if (!look) {
            s.BeginTouch(kLookFinger, rest);
        } else if (look->phase != TouchPhase::Ended && look->phase != TouchPhase::Canceled) {
            look->position = rest;
            look->deltaPosition = {I.lookDx, I.lookDy};
            look->phase = (I.lookDx != 0 || I.lookDy != 0) ? TouchPhase::Moved : TouchPhase::Stationary;
        }
    } else if (look && look->phase != TouchPhase::Ended) {
        s.EndTouch(kLookFinger);
    }
    I.lookDx = I.lookDy = 0;

    if (touchMode_) {
        if (I.mouseBegan) s.BeginTouch(kMouseFinger, I.mouse);
        else if (I.mouseDown && I.mouseMoved && s.HasTouch(kMouseFinger)) s.MoveTouch(kMouseFinger, I.mouse);
        if (I.mouseEnded && s.HasTouch(kMouseFinger)) s.EndTouch(kMouseFinger);
        I.mouseBegan = I.mouseEnded = false;
    }
    I.mouseMoved = false;

    if (I.pad) {
        auto axis = [&](SDL_GameControllerAxis a) {
            float v = SDL_GameControllerGetAxis(I.pad, a) / 32767.0f;
            return std::abs(v) < 0.15f ? 0.0f : v;
        };
        s.SetAxis("LeftX", axis(SDL_CONTROLLER_AXIS_LEFTX));
        s.SetAxis("LeftY", -axis(SDL_CONTROLLER_AXIS_LEFTY));
        s.SetAxis("RightX", axis(SDL_CONTROLLER_AXIS_RIGHTX));
        s.SetAxis("RightY", -axis(SDL_CONTROLLER_AXIS_RIGHTY));
        for (int b = 0; b < 10; ++b)
            s.SetKey(static_cast<KeyCode>(static_cast<int>(KeyCode::JoystickButton0) + b),
                     SDL_GameControllerGetButton(I.pad, static_cast<SDL_GameControllerButton>(b)) != 0);
        s.SetButton("Jump", SDL_GameControllerGetButton(I.pad, SDL_CONTROLLER_BUTTON_A) != 0);
    }
}

}  // namespace engine
