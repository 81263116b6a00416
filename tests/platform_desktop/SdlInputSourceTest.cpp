// The desktop input source with SDL events fed by hand: every press reaches the game even when it
// is released before the next frame, in order, and a flood of events stays bounded.
#include <gtest/gtest.h>
#include <SDL.h>

#include <memory>

#include "platform/core/Engine.h"
#include "platform/desktop/SdlInputSource.h"
#include "platform/input/Input.h"

using engine::Input;
using engine::KeyCode;
using engine::SdlInputSource;

namespace {

class SdlInput : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        Input::Install();
        Input::ClearSources();
    }
    void TearDown() override {
        Input::ClearSources();
        engine::Engine::Reset();
    }
    void Use(bool touch) {
        src = std::make_shared<SdlInputSource>(touch);
        Input::AddSource(src);
    }
    void Key(SDL_Scancode sc, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = sc;
        src->HandleEvent(&e);
    }
    void Button(int x, int y, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        src->HandleEvent(&e);
    }
    void Pad(SDL_GameControllerButton b, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = static_cast<Uint8>(b);
        src->HandleEvent(&e);
    }
    void Frame() { engine::Engine::Tick(1.0f / 60); }
    std::shared_ptr<SdlInputSource> src;
};

}  // namespace

TEST_F(SdlInput, ATapBetweenTwoFramesIsAPressThenARelease) {
    Use(false);
    Key(SDL_SCANCODE_SPACE, true);
    Key(SDL_SCANCODE_SPACE, false);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    Frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
}

TEST_F(SdlInput, TransitionsKeepTheirOrderOnePerKeyPerFrame) {
    Use(false);
    // Escape tapped twice and W pressed, all before one frame; W is not held back by Escape.
    Key(SDL_SCANCODE_ESCAPE, true);
    Key(SDL_SCANCODE_W, true);
    Key(SDL_SCANCODE_ESCAPE, false);
    Key(SDL_SCANCODE_ESCAPE, true);
    Key(SDL_SCANCODE_ESCAPE, false);
    const bool expected[] = {true, false, true, false, false};
    for (int f = 0; f < 5; ++f) {
        Frame();
        EXPECT_EQ(Input::GetKey(KeyCode::Escape), expected[f]) << "frame " << f;
        EXPECT_TRUE(Input::GetKey(KeyCode::W)) << "frame " << f;
    }
    // A repeated state (a second down while held) adds no frame.
    Key(SDL_SCANCODE_W, true);
    Key(SDL_SCANCODE_W, false);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
}

TEST_F(SdlInput, AQuickClickIsAPressThenAReleaseAtItsPlace) {
    Use(false);
    Button(100, 200, true);
    Button(100, 200, false);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Mouse0));
    EXPECT_EQ(Input::mousePosition(), (engine::Vector2{100, 720 - 1 - 200}));
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Mouse0));
}

TEST_F(SdlInput, InTouchModeAQuickTapBeginsAndEndsAFinger) {
    Use(true);
    Button(300, 100, true);
    Button(300, 100, false);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, (engine::Vector2{300, 720 - 1 - 100}));
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(SdlInput, ControllerButtonsAreQueuedAndStartIsEscape) {
    Use(false);
    Pad(SDL_CONTROLLER_BUTTON_A, true);
    Pad(SDL_CONTROLLER_BUTTON_A, false);
    Pad(SDL_CONTROLLER_BUTTON_START, true);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::JoystickButton0));
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    Frame();
    EXPECT_TRUE(Input::GetButtonUp("Jump"));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
}

TEST_F(SdlInput, AFloodOfEventsStaysBoundedAndEndsInTheLastState) {
    Use(false);
    for (int k = 0; k < 100000; ++k) {
        Key(SDL_SCANCODE_A, k % 2 == 0);
        Key(SDL_SCANCODE_D, k % 2 == 0);
    }
    Key(SDL_SCANCODE_A, true);  // A ends held, D released
    // Whatever was queued drains within the bound, not after 100,000 frames.
    for (size_t f = 0; f <= SdlInputSource::kMaxQueued; ++f) Frame();
    EXPECT_TRUE(Input::GetKey(KeyCode::A));
    EXPECT_FALSE(Input::GetKey(KeyCode::D));
}

TEST_F(SdlInput, KeysOfOtherSourcesAreLeftAlone) {
    Use(false);
    // A scenario's source holding a key the player never touched: this source must not release it.
    Input::State().SetKey(KeyCode::W, true);
    Key(SDL_SCANCODE_SPACE, true);
    Frame();
    Frame();
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
}
