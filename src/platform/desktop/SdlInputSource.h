#pragma once
// Desktop input: keyboard, mouse, game controllers. With the pointer locked, mouse motion reaches
// the game as a finger resting on the right half of the screen whose per-frame delta is the mouse
// motion, so the game's touch look path is the one used. In touch mode the left mouse button is a
// finger instead.
#include <memory>

#include "platform/input/Input.h"

namespace engine {

class SdlInputSource : public InputSource {
public:
    static constexpr int kLookFinger = 11;
    static constexpr int kMouseFinger = 0;

    explicit SdlInputSource(bool touchMode);
    ~SdlInputSource() override;
    // Feeds one SDL_Event (passed as void* so SDL stays out of this header).
    void HandleEvent(const void* sdlEvent);
    void Poll(InputState& state) override;

    bool touchMode() const { return touchMode_; }
    bool pointerLocked() const { return locked_; }
    void pointerLocked(bool on);
    bool quitRequested() const { return quit_; }
    void requestQuit() { quit_ = true; }
    // Keys the window itself handles (fullscreen, screenshot); cleared when read.
    bool TakeFullscreenToggle();
    bool TakeScreenshotRequest();
    // Mouse buttons in window pixels (origin bottom-left) for interface clicks.
    struct Click {
        Vector2 pos;
        bool down;
    };
    std::vector<Click> TakeClicks();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool touchMode_;
    bool locked_ = false;
    bool quit_ = false;
};

}  // namespace engine
