#pragma once
// The replay file: a magic line, a JSON header line, then the frames (each the engine frame's
// time step and the input state after the sources polled), delta-coded and zlib-compressed.
// Layout and rules: docs/replay.md.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Json.h"
#include "platform/input/Input.h"

namespace engine {

inline constexpr const char* kReplayMagic = "ZELTO-REPLAY";
// 2: finger steps in units of the header's data.touchStep (1 read as whole pixels).
// 3: finger deltas given as numbers in units of data.lookScale (absent: whole pixels).
inline constexpr int kReplayVersion = 3;
// Frame times are stored as whole units of 1/240 s when they are exactly that.
inline constexpr double kReplayTimeUnit = 1.0 / 240.0;
// Bounds whatever a file claims (memory stays a few hundred MB at worst): two hours at 240
// frames a second, 64 MB of unpacked frame data.
inline constexpr uint64_t kReplayMaxFrames = 2ull * 3600 * 240;
inline constexpr uint64_t kReplayMaxFrameBytes = 64ull << 20;
inline constexpr size_t kReplayMaxHeaderBytes = 1 << 20;

// A scripted UI action (a click by name or handler, a press or release) made during a frame.
struct ReplayEvent {
    enum class Kind : uint8_t { Click = 0, Press = 1, Release = 2 };
    Kind kind = Kind::Click;
    bool inTick = false;  // made during the frame (replayed before Update) or before it
    std::string target;
    bool operator==(const ReplayEvent&) const = default;
};

// What the input system held for one frame, as game code saw it.
struct ReplayInput {
    std::bitset<static_cast<size_t>(KeyCode::Count)> held;
    std::vector<std::pair<std::string, bool>> buttons;
    std::vector<std::pair<std::string, float>> axes;
    std::vector<Touch> touches;
    Vector2 mousePosition, mouseDelta;
    std::string typed;
    int screenWidth = 1280, screenHeight = 720;
    float dpi = 96.0f;
    bool cursorLocked = false, cursorVisible = true;

    static ReplayInput From(const InputState& s);
    void ApplyTo(InputState& s) const;
    bool operator==(const ReplayInput& o) const;
};

struct ReplayFrame {
    float dt = 0;  // the time step handed to Engine::Tick (after its clamp)
    ReplayInput input;
    std::vector<ReplayEvent> events;
};

struct Replay {
    Json header = Json::object();
    std::vector<ReplayFrame> frames;
    // Desktop look deltas are integer counts times this; 0: none known (stored as floats).
    float mouseScale = 0;
    // The look finger's deltas (the desktop's mouse counts) are integer counts times this (x, y
    // finger pixels per count); zero: none known (whole pixels, else raw floats).
    Vector2 lookScale;
};

// The whole file. The header gets "frames", "dataBytes", "rawBytes", "crc32" and "mouseScale" set.
std::string EncodeReplay(const Replay& replay);
// False with `error` saying what is wrong ("not a replay file", "truncated: ...",
// "corrupt: ...", "version 7 is newer than this build reads (1)").
bool DecodeReplay(std::string_view bytes, Replay& out, std::string& error);
// Only the magic line and header (cheap; for listings).
bool DecodeReplayHeader(std::string_view bytes, Json& header, std::string& error);

bool WriteReplayFile(const std::string& path, const Replay& replay, std::string& error);
bool ReadReplayFile(const std::string& path, Replay& out, std::string& error);

}  // namespace engine
