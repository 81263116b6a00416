#pragma once
// Shared state of the UI facade's source files (not for other code).
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Handle.h"
#include "platform/ui/UI.h"

namespace engine::uidetail {

struct HandlerEntry {
    std::string name;
    UI::Handler fn;
    Handle<Component> owner;
    bool hasOwner = false;
    uint64_t seq = 0;
};

struct PointerState {
    Vector2 position, pressPosition;
    Handle<GameObject> press, drag, hover;
    bool pressed = false;
    bool dragging = false;
    bool eligibleForClick = false;
};

struct State {
    std::vector<HandlerEntry> handlers;
    uint64_t nextSeq = 0;
    std::map<int, PointerState> pointers;
    std::map<std::string, Handle<GameObject>> scriptedPresses;
    bool readTouches = true;
    bool readMouse = true;
};

State& S();  // installs the UI system on first use

// The nearest object from `go` up whose components take presses (or drags).
GameObject* PressTarget(GameObject* go);
GameObject* DragTarget(GameObject* go);
enum class PointerCall { Enter, Exit, Down, Up, Click, BeginDrag, Drag, EndDrag };
void Send(GameObject* go, PointerCall what, const PointerEventData& e);
void PumpInput();

}  // namespace engine::uidetail
