/*
 * Turns SDL events into the game's per-frame input state. HandleEvent only collects: key and
 * finger transitions go into queues, mouse motion into sums, window keys into flags. Poll then
 * moves these into InputState in a fixed order: screen size and text, who holds the pointer,
 * controller sticks, keys, look finger, mouse finger. The pointer is settled before the look
 * finger because locked_ decides whether that finger rests on the screen. Events fed after a
 * frame's Poll show up one frame later.
 */
#include "platform/desktop/SdlInputSource.h"

#include <SDL.h>

#include <bitset>
#include <cmath>
#include <deque>
#include <utility>

#include "platform/core/Time.h"

namespace engine {
namespace {

// The three ranges work by offset, so they need KeyCode to list A to Z, Alpha1 to Alpha9 and F1 to
// F12 without gaps, as SDL does. SDL puts 0 after 9, which is why it has its own case. Keys
// without a mapping give None and are not queued.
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
    using Keys = std::bitset<static_cast<size_t>(KeyCode::Count)>;
    struct KeyEvent {
        KeyCode key;
        bool down;
    };
    struct FingerEvent {
        Vector2 pos;
        bool down;
    };
    std::deque<KeyEvent> keyQueue;
    Keys devHeld;  // keyboard, mouse and controller buttons as handed to the game
    Keys written;  // what this source last wrote; other sources (scenarios) own the rest
    std::deque<FingerEvent> fingerQueue;
    bool fingerDown = false;
    float lookDx = 0, lookDy = 0;  // mouse counts since the last poll
    bool fullscreen = false, screenshot = false;
    bool mouseMoved = false;
    bool userReleased = false;  // the player freed the pointer (Escape, focus lost)
    bool published = false;     // cursorLocked as written into the state last frame
    Vector2 mouse;
    Vector2 mouseDelta;
    SDL_GameController* pad = nullptr;
    int width = 1280, height = 720;  // drawable pixels
    float pointScale = 1;            // drawable pixels per window point (HiDPI)
    std::string text;  // typed since the last poll

    void Push(KeyCode k, bool down) {
        if (keyQueue.size() >= kMaxQueued) {
            // Keep each key's latest state only, in their order.
            Keys seen;
            std::deque<KeyEvent> last;
            // Walks back from the newest event, so the first one met for a key is its latest. A
            // down, A up, B down, A down shrinks to B down, A down.
            for (auto it = keyQueue.rbegin(); it != keyQueue.rend(); ++it)
                if (!seen.test(static_cast<size_t>(it->key))) {
                    seen.set(static_cast<size_t>(it->key));
                    last.push_front(*it);
                }
            keyQueue.swap(last);
        }
        keyQueue.push_back({k, down});
    }
    void PushFinger(Vector2 pos, bool down) {
        // When full, only the newest queued event survives, and the new one follows it.
        if (fingerQueue.size() >= kMaxQueued) fingerQueue.erase(fingerQueue.begin(), fingerQueue.end() - 1);
        fingerQueue.push_back({pos, down});
    }
    // One transition per key per frame; the rest waits for the next frame, in order.
    void ApplyKeys() {
        Keys changed;
        std::deque<KeyEvent> later;
        for (const KeyEvent& e : keyQueue) {
            const auto i = static_cast<size_t>(e.key);
            // A second transition of the same key waits: Space down and up in one queue gives down
            // now and up at the next call. Other keys behind it are not held back.
            if (changed.test(i)) {
                later.push_back(e);
                continue;
            }
            // An event that repeats the held state is dropped and does not use up the key's turn
            // for this frame.
            if (devHeld.test(i) == e.down) continue;
            devHeld.set(i, e.down);
            changed.set(i);
        }
        keyQueue.swap(later);
    }
};

SdlInputSource::SdlInputSource(bool touchMode) : impl_(std::make_unique<Impl>()), touchMode_(touchMode) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i) && !impl_->pad) impl_->pad = SDL_GameControllerOpen(i);
}
SdlInputSource::~SdlInputSource() {
    if (impl_->pad) SDL_GameControllerClose(impl_->pad);
}

void SdlInputSource::pointerLocked(bool on) {
    if (on == locked_) return;
    locked_ = on;
    SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
    // Counts gathered before the switch would jerk the view after it.
    impl_->lookDx = impl_->lookDy = 0;
}

bool SdlInputSource::TakeFullscreenToggle() { return std::exchange(impl_->fullscreen, false); }
bool SdlInputSource::TakeScreenshotRequest() { return std::exchange(impl_->screenshot, false); }

void SdlInputSource::HandleEvent(const void* p) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(p);
    auto& I = *impl_;
    // SDL counts y down from the top in window points, the game up from the bottom in pixels. With
    // a height of 1440 and a scale of 2, y = 10 becomes 1439 - 20 = 1419.
    auto flipY = [&](int y) { return static_cast<float>(I.height - 1) - y * I.pointScale; };
    // userReleased makes the next Poll pass over the game's wish for that one frame, so the
    // player's release wins; the game has to ask again afterwards.
    auto release = [&] {
        if (!locked_) return;
        pointerLocked(false);
        I.userReleased = true;
    };
    switch (e.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                I.width = e.window.data1;
                I.height = e.window.data2;
            }
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) release();
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool down = e.type == SDL_KEYDOWN;
            // Auto-repeat is skipped, otherwise holding F11 would keep toggling.
            if (e.key.repeat) break;
            if (down) {
                if (e.key.keysym.scancode == SDL_SCANCODE_F11 ||
                    (e.key.keysym.scancode == SDL_SCANCODE_RETURN && (e.key.keysym.mod & KMOD_ALT)))
                    I.fullscreen = true;
                if (e.key.keysym.scancode == SDL_SCANCODE_F12) I.screenshot = true;
                // Escape always frees the pointer, and still reaches the game.
                if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE) release();
            }
            KeyCode k = MapKey(e.key.keysym.scancode);
            if (k != KeyCode::None) I.Push(k, down);
            break;
        }
        case SDL_TEXTINPUT:
            // Bounded: a stuck frame must not grow it without end.
            if (I.text.size() < 256) I.text += e.text.text;
            break;
        case SDL_MOUSEMOTION:
            if (locked_) {
                I.lookDx += static_cast<float>(e.motion.xrel);
                I.lookDy -= static_cast<float>(e.motion.yrel);
            } else {
                Vector2 pos{e.motion.x * I.pointScale, flipY(e.motion.y)};
                // Adds up across the events of a frame. The position is left alone while locked,
                // so the free pointer's last place is kept.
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
            // The click brings its own position, so the finger lands on it even without a motion
            // event before. In touch mode the press is queued twice, as a finger and as Mouse0.
            if (e.button.button == SDL_BUTTON_LEFT && !locked_) {
                I.mouse = {e.button.x * I.pointScale, flipY(e.button.y)};
                if (touchMode_) I.PushFinger(I.mouse, down);
            }
            I.Push(k, down);
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            int b = e.cbutton.button;
            if (b >= 0 && b < 10) I.Push(static_cast<KeyCode>(static_cast<int>(KeyCode::JoystickButton0) + b), down);
            // Start is the controller's Escape: pause, back.
            if (b == SDL_CONTROLLER_BUTTON_START) {
                if (down) release();
                I.Push(KeyCode::Escape, down);
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // Here which is a device index, but in the removal event it is an instance id; that is
            // why the removal compares ids.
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
    // The interface lays out in drawable pixels: the window's own size, not the one asked for at
    // opening (a window manager or a HiDPI screen may give another) nor the last resize event.
    if (SDL_Window* w = SDL_GL_GetCurrentWindow()) {
        int dw = 0, dh = 0, ww = 0, wh = 0;
        SDL_GL_GetDrawableSize(w, &dw, &dh);
        SDL_GetWindowSize(w, &ww, &wh);
        if (dw > 0 && dh > 0) I.width = dw, I.height = dh;
        // A 1280-point window with 2560 drawable pixels gives 2.
        if (ww > 0) I.pointScale = static_cast<float>(dw) / static_cast<float>(ww);
    }
    s.SetScreen(I.width, I.height, s.dpi);
    s.AddText(I.text);
    I.text.clear();

    // Who holds the pointer.
    const bool focused = SDL_GetKeyboardFocus() != nullptr;
    const bool allowed = !touchMode_ && focused && (!canLook || canLook());
    if (I.userReleased) {
        I.userReleased = false;
        s.cursorVisible = true;
    } else if (s.cursorLocked != I.published) {
        // The game changed its wish since the last frame.
        if (s.cursorLocked && allowed) pointerLocked(true);
        if (!s.cursorLocked) pointerLocked(false);
    }
    // Loss of focus, or canLook turning false, frees the pointer even though the game still wants
    // it.
    if (locked_ && !allowed) pointerLocked(false);
    // Writing the result back drops a wish that was refused: the game has to set cursorLocked
    // again once looking is allowed. It also means the next comparison with published shows only
    // what was changed in between.
    s.cursorLocked = I.published = locked_;
    if (!locked_) s.cursorVisible = true;

    // Controller sticks: the left one presses the movement keys, the right one looks.
    Impl::Keys padHeld;
    float stickX = 0, stickY = 0;
    if (I.pad) {
        auto axis = [&](SDL_GameControllerAxis a) {
            float v = SDL_GameControllerGetAxis(I.pad, a) / 32767.0f;
            return std::abs(v) < 0.15f ? 0.0f : v;
        };
        const float lx = axis(SDL_CONTROLLER_AXIS_LEFTX), ly = -axis(SDL_CONTROLLER_AXIS_LEFTY);
        stickX = axis(SDL_CONTROLLER_AXIS_RIGHTX);
        stickY = -axis(SDL_CONTROLLER_AXIS_RIGHTY);
        s.SetAxis("LeftX", lx);
        s.SetAxis("LeftY", ly);
        s.SetAxis("RightX", stickX);
        s.SetAxis("RightY", stickY);
        // Rebuilt from nothing at each poll and kept apart from devHeld, so a stick returning to
        // the centre lets go of W without releasing a W held on the keyboard.
        padHeld.set(static_cast<size_t>(KeyCode::W), ly > 0.5f);
        padHeld.set(static_cast<size_t>(KeyCode::S), ly < -0.5f);
        padHeld.set(static_cast<size_t>(KeyCode::D), lx > 0.5f);
        padHeld.set(static_cast<size_t>(KeyCode::A), lx < -0.5f);
        // Squared response: fine aim near the centre, fast turns at the edge.
        const float dt = Time::unscaledDeltaTime();
        // v * |v| squares the size but keeps the sign: in a 1/60 s frame, half deflection gives
        // 0.25 * 4000 / 60, about 17 counts, and full deflection about 67.
        I.lookDx += stickX * std::abs(stickX) * kStickCountsPerSecond * dt;
        I.lookDy += stickY * std::abs(stickY) * kStickCountsPerSecond * dt;
    }

    I.ApplyKeys();
    const Impl::Keys held = I.devHeld | padHeld;
    const auto jump = static_cast<size_t>(KeyCode::JoystickButton0);
    // The comparison is with what this source wrote before, not with the state, so an unchanged
    // key stays as another source set it. For that reason written is replaced only after both
    // comparisons.
    if (held.test(jump) != I.written.test(jump)) s.SetButton("Jump", held.test(jump));
    for (size_t k = 1; k < held.size(); ++k)
        if (held.test(k) != I.written.test(k)) s.SetKey(static_cast<KeyCode>(k), held.test(k));
    I.written = held;
    s.MouseMove(I.mouse, I.mouseDelta);
    I.mouseDelta = {};

    // Mouse look: a resting finger on the right half whose delta is the mouse motion. The right
    // stick looks through it too, also while the mouse is free.
    Touch* look = nullptr;
    for (auto& t : s.touches)
        if (t.fingerId == kLookFinger) look = &t;
    const bool stickLook = allowed && (stickX != 0 || stickY != 0);
    if (locked_ || stickLook) {
        // The finger stays on this spot, (960, 360) in a 1280 x 720 window, and only its delta
        // changes, so a long turn never runs off the screen.
        Vector2 rest{I.width * 0.75f, I.height * 0.5f};
        Vector2 scale = lookPixelsPerCount ? lookPixelsPerCount() : Vector2{1, 1};
        if (!look || look->phase == TouchPhase::Ended || look->phase == TouchPhase::Canceled) {
            // A new touch starts without motion; the counts of this frame are dropped below.
            s.BeginTouch(kLookFinger, rest);
        } else {
            look->position = rest;
            look->deltaPosition = {I.lookDx * scale.x, I.lookDy * scale.y};
            look->phase = (I.lookDx != 0 || I.lookDy != 0) ? TouchPhase::Moved : TouchPhase::Stationary;
        }
    } else if (look && look->phase != TouchPhase::Ended) {
        s.EndTouch(kLookFinger);
    }
    I.lookDx = I.lookDy = 0;

    if (touchMode_) {
        // One press or release of the finger per frame, so a quick tap still begins and ends.
        bool changed = false;
        // With a press and a release queued together, the press is applied, then the release finds
        // changed set and stays for the next Poll. Events that repeat the current state are thrown
        // away without costing a frame.
        while (!I.fingerQueue.empty()) {
            const Impl::FingerEvent e = I.fingerQueue.front();
            if (e.down == I.fingerDown) {
                I.fingerQueue.pop_front();
                continue;
            }
            if (changed) break;
            if (e.down) {
                s.BeginTouch(kMouseFinger, e.pos);
            } else if (s.HasTouch(kMouseFinger)) {
                // Moves to the release point first, so a drag ends where the button went up.
                s.MoveTouch(kMouseFinger, e.pos);
                s.EndTouch(kMouseFinger);
            }
            I.fingerDown = e.down;
            changed = true;
            I.fingerQueue.pop_front();
        }
        // A drag follows the mouse only in frames without a press or release, so a touch that
        // began in this frame stays at its starting point.
        if (!changed && I.fingerDown && I.mouseMoved && s.HasTouch(kMouseFinger)) s.MoveTouch(kMouseFinger, I.mouse);
    }
    I.mouseMoved = false;
}

}  // namespace engine
