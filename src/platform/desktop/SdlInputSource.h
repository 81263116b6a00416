#pragma once
// Desktop input: keyboard, mouse, game controllers. With the pointer captured, mouse motion reaches
// the game as a finger resting on the right half of the screen whose per-frame delta is the mouse
// motion (scaled by `lookPixelsPerCount`), so the game's touch look path is the one used. In touch
// mode the left mouse button is a finger instead.
//
// Every press and release is queued and handed to the game one transition per key per frame, so a
// tap that went down and up between two frames still reads as a press in one frame and a release
// in the next.
#include <functional>
#include <memory>
#include <vector>

#include "platform/input/Input.h"

namespace engine {

class SdlInputSource : public InputSource {
public:
    static constexpr int kLookFinger = 11;
    static constexpr int kMouseFinger = 0;
    // Queued presses beyond this collapse to each key's latest state (a flood stays bounded).
    static constexpr size_t kMaxQueued = 64;
    // Right stick at full deflection, in mouse counts per second (then mapped like the mouse).
    static constexpr float kStickCountsPerSecond = 4000.0f;

    explicit SdlInputSource(bool touchMode);
    ~SdlInputSource() override;
    // Feeds one SDL_Event (passed as void* so SDL stays out of this header).
    void HandleEvent(const void* sdlEvent);
    // Applies the queued input to the frame's state; also settles who holds the pointer: the game
    // asks through InputState::cursorLocked, the player frees it with Escape or by leaving the
    // window, and it is never held while `canLook` says no one is in play. Afterwards the state's
    // cursorLocked tells the truth about the OS pointer.
    void Poll(InputState& state) override;

    bool touchMode() const { return touchMode_; }
    bool pointerLocked() const { return locked_; }
    // Captures or frees the OS pointer (relative motion, hidden cursor).
    void pointerLocked(bool on);
    bool quitRequested() const { return quit_; }
    void requestQuit() { quit_ = true; }
    // Keys the window itself handles (fullscreen, screenshot); cleared when read.
    bool TakeFullscreenToggle();
    bool TakeScreenshotRequest();

    // Whether the pointer may be held for looking around now; unset means always.
    std::function<bool()> canLook;
    // Look-finger pixels per mouse count (x, y); unset means one pixel per count.
    std::function<Vector2()> lookPixelsPerCount;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool touchMode_;
    bool locked_ = false;
    bool quit_ = false;
};

}  // namespace engine
