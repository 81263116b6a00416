/*
 * Keeps the one shared input state and answers the game's questions from it. At the start of a
 * frame the InputSystem saves the previous values, then polls the sources in the order they were
 * added, and Input and Screen read the result. Keys, buttons and axes are levels that last until
 * changed, while typed text and movement deltas start over with the frame. There is no locking, so
 * sources and readers belong on one thread.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace engine {
namespace {
struct InputSystem : EngineSystem {
    InputState state;
    std::vector<std::shared_ptr<InputSource>> sources;
    bool mobile = false;
    bool editor = false;
    void BeginFrame() override {
        // Must come before the polls: it copies held into prevHeld, and done afterwards the two
        // would be equal and GetKeyDown would never be true.
        state.BeginFrame();
        // A source must not add or remove sources from within Poll, as that would change the
        // vector during this loop.
        for (auto& s : sources) s->Poll(state);
        state.EndSources();
    }
    // The screen size and dpi survive a reset because they describe the window and not the input.
    // Keys, touches, axes and cursor flags return to their defaults; sources and the mobile and
    // editor flags are left alone.
    void OnReset() override {
        int w = state.screenWidth, h = state.screenHeight;
        float d = state.dpi;
        state = InputState{};
        state.SetScreen(w, h, d);
    }
};
// A function-local static is built on first use, so static initializers elsewhere may call Input
// without depending on their order.
InputSystem& Sys() {
    static InputSystem s;
    return s;
}

// Indexed by KeyCode value, so the order must match the enum exactly. Too many names fail to
// compile, but a forgotten one does not: it shifts the names after it and leaves a null pointer at
// the end.
constexpr std::array<const char*, static_cast<size_t>(KeyCode::Count)> kNames = {
    "None", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T",
    "U", "V", "W", "X", "Y", "Z", "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7",
    "Alpha8", "Alpha9", "Space", "Return", "Escape", "Tab", "Backspace", "Delete", "LeftShift", "RightShift",
    "LeftControl", "RightControl", "LeftAlt", "RightAlt", "UpArrow", "DownArrow", "LeftArrow", "RightArrow", "F1",
    "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "Mouse0", "Mouse1", "Mouse2",
    "JoystickButton0", "JoystickButton1", "JoystickButton2", "JoystickButton3", "JoystickButton4",
    "JoystickButton5", "JoystickButton6", "JoystickButton7", "JoystickButton8", "JoystickButton9"};

// The casts matter because std::tolower is undefined for negative char values.
bool IEq(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// An unknown name counts as not held, so a button set for the first time reads as newly pressed:
// it has no entry in prevButtons yet.
bool Find(const std::vector<std::pair<std::string, bool>>& v, const std::string& n) {
    for (auto& [k, on] : v)
        if (k == n) return on;
    return false;
}
}  // namespace

const char* TouchPhaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began: return "Began";
        case TouchPhase::Moved: return "Moved";
        case TouchPhase::Stationary: return "Stationary";
        case TouchPhase::Ended: return "Ended";
        case TouchPhase::Canceled: return "Canceled";
    }
    return "Began";
}

std::string_view KeyName(KeyCode k) {
    auto i = static_cast<size_t>(k);
    // KeyCode::Count and anything beyond it come out as "None".
    return i < kNames.size() ? kNames[i] : "None";
}

std::optional<KeyCode> ParseKey(std::string_view name) {
    // Starts at 1 so that "None" is not accepted as a key.
    for (size_t i = 1; i < kNames.size(); ++i)
        if (IEq(name, kNames[i])) return static_cast<KeyCode>(i);
    // Common aliases.
    if (IEq(name, "Shift")) return KeyCode::LeftShift;
    if (IEq(name, "Enter")) return KeyCode::Return;
    if (IEq(name, "Esc")) return KeyCode::Escape;
    // "7" gives Alpha0 + 7, which is Alpha7. This needs Alpha0 to Alpha9 to stay consecutive in
    // the enum.
    if (name.size() == 1 && std::isdigit(static_cast<unsigned char>(name[0])))
        return static_cast<KeyCode>(static_cast<size_t>(KeyCode::Alpha0) + static_cast<size_t>(name[0] - '0'));
    return std::nullopt;
}

// k must be below KeyCode::Count; std::bitset::set throws std::out_of_range otherwise.
void InputState::SetKey(KeyCode k, bool on) { held.set(static_cast<size_t>(k), on); }

void InputState::SetButton(const std::string& name, bool on) {
    for (auto& [k, v] : buttons)
        if (k == name) {
            v = on;
            return;
        }
    buttons.emplace_back(name, on);
}

void InputState::SetAxis(const std::string& name, float v) {
    for (auto& [k, val] : axes)
        if (k == name) {
            val = v;
            return;
        }
    axes.emplace_back(name, v);
}

// There is one entry per finger id, so beginning an id that is still listed restarts that entry
// and adds no second one.
void InputState::BeginTouch(int id, Vector2 pos, int tapCount) {
    for (auto& t : touches)
        if (t.fingerId == id) {
            t.position = pos;
            t.deltaPosition = {};
            t.phase = TouchPhase::Began;
            t.tapCount = tapCount;
            return;
        }
    touches.push_back(Touch{id, pos, {}, TouchPhase::Began, tapCount});
}

void InputState::MoveTouch(int id, Vector2 pos) {
    for (auto& t : touches)
        if (t.fingerId == id) {
            // Moves within a frame add up: from x = 10 to 14 and then to 20 gives a delta of 4 + 6
            // = 10.
            t.deltaPosition += pos - t.position;
            t.position = pos;
            // Began is kept for the rest of the frame, or a touch that lands and moves in one poll
            // would never be seen to begin.
            if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
            return;
        }
    BeginTouch(id, pos);
}

// Only marks the touch. It stays listed so the game can see the final phase, and the next
// BeginFrame removes it.
void InputState::EndTouch(int id, bool canceled) {
    for (auto& t : touches)
        if (t.fingerId == id) t.phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
}

bool InputState::HasTouch(int id) const {
    for (auto& t : touches)
        if (t.fingerId == id && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return true;
    return false;
}

void InputState::MouseMove(Vector2 pos, Vector2 delta) {
    mousePosition = pos;
    mouseDelta += delta;
}

void InputState::SetScreen(int w, int h, float d) {
    screenWidth = w;
    screenHeight = h;
    dpi = d;
}

void InputState::BeginFrame() {
    prevHeld = held;
    typed.clear();
    prevButtons = buttons;
    // Touches that ended last frame have been visible for that frame and go now. The rest count as
    // Stationary until a source moves them.
    touches.erase(std::remove_if(touches.begin(), touches.end(),
                                 [](const Touch& t) {
                                     return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                 }),
                  touches.end());
    for (auto& t : touches) {
        t.deltaPosition = {};
        t.phase = TouchPhase::Stationary;
    }
    mouseDelta = {};
}

void InputState::EndSources() {}

bool Input::GetKey(KeyCode k) { return Sys().state.held.test(static_cast<size_t>(k)); }
bool Input::GetKeyDown(KeyCode k) {
    auto i = static_cast<size_t>(k);
    return Sys().state.held.test(i) && !Sys().state.prevHeld.test(i);
}
bool Input::GetKeyUp(KeyCode k) {
    auto i = static_cast<size_t>(k);
    return !Sys().state.held.test(i) && Sys().state.prevHeld.test(i);
}
bool Input::anyKey() { return Sys().state.held.any(); }
bool Input::GetButton(const std::string& n) { return Find(Sys().state.buttons, n); }
bool Input::GetButtonDown(const std::string& n) {
    return Find(Sys().state.buttons, n) && !Find(Sys().state.prevButtons, n);
}
bool Input::GetButtonUp(const std::string& n) {
    return !Find(Sys().state.buttons, n) && Find(Sys().state.prevButtons, n);
}
float Input::GetAxis(const std::string& n) {
    for (auto& [k, v] : Sys().state.axes)
        if (k == n) return v;
    return 0.0f;
}
int Input::touchCount() { return static_cast<int>(Sys().state.touches.size()); }
// at() throws std::out_of_range for a bad index, and a negative one becomes a huge size_t and so
// throws as well.
Touch Input::GetTouch(int i) { return Sys().state.touches.at(static_cast<size_t>(i)); }
// This is the live vector, so references to its elements must not be kept across frames.
const std::vector<Touch>& Input::touches() { return Sys().state.touches; }
Vector2 Input::mousePosition() { return Sys().state.mousePosition; }
Vector2 Input::mouseDelta() { return Sys().state.mouseDelta; }
const std::string& Input::inputString() { return Sys().state.typed; }
bool Input::cursorLocked() { return Sys().state.cursorLocked; }
void Input::cursorLocked(bool on) { Sys().state.cursorLocked = on; }
bool Input::cursorVisible() { return Sys().state.cursorVisible; }
void Input::cursorVisible(bool on) { Sys().state.cursorVisible = on; }
bool Input::IsMobilePlatform() { return Sys().mobile; }
void Input::IsMobilePlatform(bool v) { Sys().mobile = v; }
bool Input::IsEditor() { return Sys().editor; }
void Input::IsEditor(bool v) { Sys().editor = v; }
void Input::AddSource(std::shared_ptr<InputSource> s) {
    Install();
    Sys().sources.push_back(std::move(s));
}
// Compares pointers, so the same shared object must be passed; one that is not registered changes
// nothing.
void Input::RemoveSource(const std::shared_ptr<InputSource>& s) {
    auto& v = Sys().sources;
    v.erase(std::remove(v.begin(), v.end(), s), v.end());
}
void Input::ClearSources() { Sys().sources.clear(); }
InputState& Input::State() { return Sys().state; }
void Input::Install() { Engine::AddSystem(&Sys()); }

int Screen::width() { return Sys().state.screenWidth; }
int Screen::height() { return Sys().state.screenHeight; }
float Screen::dpi() { return Sys().state.dpi; }
void Screen::Set(int w, int h, float d) { Sys().state.SetScreen(w, h, d); }

}  // namespace engine
