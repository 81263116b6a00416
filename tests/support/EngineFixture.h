#pragma once
// The engine as a test starts it: reset, the log captured (not printed), a fresh in-memory
// preference store, time at normal speed, and the engine parts and content a suite names. Platform
// suites use it as it is; game suites use GameFixture (GameFixture.h), which also puts the game's
// statics back.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/input/ScriptedInput.h"

namespace zelto::test {

// What a suite asks of the engine; a part not named stays out.
struct EngineParts {
    bool physics = false;        // the physics system and its content types
    bool ui = false;             // the interface's content types
    bool media = false;          // the media components
    bool input = false;          // the input system on a desktop (not mobile, not the editor), 1280 x 720
    bool scriptedInput = false;  // and a scripted source in input_ (implies input)
    bool contentScenes = false;  // a scene nobody registered loads from content/scenes
    std::optional<uint32_t> seed{};  // engine::Random's seed
};

class EngineFixture : public ::testing::Test {
protected:
    explicit EngineFixture(EngineParts parts = {}) : parts_(parts) {}

    void SetUp() override;
    void TearDown() override;

    // The suite's statics back at their start values: before its content registers and again
    // after each test.
    virtual void ResetStatics() {}
    // The suite's own content types and scenes, after the engine's parts.
    virtual void RegisterContent() {}

    // Captured log lines containing `text`.
    static int LogCount(std::string_view text);
    static bool Logged(std::string_view text) { return LogCount(text) > 0; }

    std::shared_ptr<engine::ScriptedInput> input_;

private:
    EngineParts parts_;
};

}  // namespace zelto::test
