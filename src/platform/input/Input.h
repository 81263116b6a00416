#pragma once
// The per-frame input state. Sources (desktop SDL, scripted) write into it at the start of each
// frame; game code reads it. Screen coordinates: pixels, origin bottom-left, y up.
#include <array>
#include <bitset>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/input/KeyCode.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
const char* TouchPhaseName(TouchPhase p);  // "Began", "Moved", ...

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;  // movement since the last frame
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

class InputState;

// A producer of input, polled once per frame before anything else runs.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual void Poll(InputState& state) = 0;
};

// Writable view for sources.
class InputState {
public:
    void SetKey(KeyCode k, bool held);
    void SetButton(const std::string& name, bool held);  // virtual buttons ("Jump")
    void SetAxis(const std::string& name, float v);      // controller axes ("LeftX", "LeftY", ...)
    void BeginTouch(int id, Vector2 pos, int tapCount = 1);
    void MoveTouch(int id, Vector2 pos);
    void EndTouch(int id, bool canceled = false);
    bool HasTouch(int id) const;
    void MouseMove(Vector2 pos, Vector2 delta);
    void AddText(const std::string& utf8) { typed += utf8; }  // characters typed this frame
    void SetScreen(int width, int height, float dpi);

    // Frame bookkeeping, called by the input system.
    void BeginFrame();
    void EndSources();

    std::bitset<static_cast<size_t>(KeyCode::Count)> held, prevHeld;
    std::vector<std::pair<std::string, bool>> buttons, prevButtons;
    std::vector<std::pair<std::string, float>> axes;
    std::vector<Touch> touches;
    Vector2 mousePosition, mouseDelta;
    std::string typed;
    int screenWidth = 1280, screenHeight = 720;
    float dpi = 96.0f;
    bool cursorLocked = false;
    bool cursorVisible = true;
};

class Input {
public:
    static bool GetKey(KeyCode k);
    static bool GetKeyDown(KeyCode k);
    static bool GetKeyUp(KeyCode k);
    static bool anyKey();
    static bool GetButton(const std::string& name);
    static bool GetButtonDown(const std::string& name);
    static bool GetButtonUp(const std::string& name);
    static float GetAxis(const std::string& name);
    static int touchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    static Vector2 mousePosition();
    static Vector2 mouseDelta();
    // The text typed this frame (UTF-8; keyboard layouts and shift applied by the source).
    static const std::string& inputString();

    static bool cursorLocked();
    static void cursorLocked(bool on);
    static bool cursorVisible();
    static void cursorVisible(bool on);

    // Device facts (sources or settings set them).
    static bool IsMobilePlatform();
    static void IsMobilePlatform(bool v);
    static bool IsEditor();
    static void IsEditor(bool v);

    static void AddSource(std::shared_ptr<InputSource> s);
    static void RemoveSource(const std::shared_ptr<InputSource>& s);
    static void ClearSources();
    static InputState& State();
    // Hooks the input system into the engine (idempotent).
    static void Install();
};

class Screen {
public:
    static int width();
    static int height();
    static float dpi();
    static void Set(int width, int height, float dpi);
};

}  // namespace engine
