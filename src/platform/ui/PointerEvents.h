#pragma once
// Pointer events sent to widgets: presses, releases, clicks and drags from touches, the mouse or
// scripted clicks. Widgets that react implement PointerHandler beside Component.
#include "platform/core/Math.h"

namespace engine {

class GameObject;

struct PointerEventData {
    int pointerId = 0;
    Vector2 position;       // screen pixels, origin bottom-left
    Vector2 delta;          // movement since the last event of this pointer
    Vector2 pressPosition;  // where the press began
    bool scripted = false;  // a click by name or handler: no position meaning
    bool dragging = false;
    GameObject* pressTarget = nullptr;
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    // Which event groups this handler takes; the dispatcher looks for the nearest object up the
    // hierarchy whose components take a group.
    virtual bool HandlesPress() const { return false; }  // down, up, click
    virtual bool HandlesDrag() const { return false; }   // begin, drag, end
    virtual void OnPointerEnter(const PointerEventData&) {}
    virtual void OnPointerExit(const PointerEventData&) {}
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}
};

}  // namespace engine
