#pragma once
// The interface facade: named handlers, clicks by name or handler (scenarios, tests), pointer
// dispatch (touches, mouse), the draw list for the renderer, and content registration.
//
// Named handlers. Game components register the handlers their buttons name, usually in Awake:
//   UI::RegisterHandler("OnTryAgain", [this] { OnTryAgain(); }, this);
// The registration ends with its owner. When a binding fires, the handler registered by an owner
// on the widget's own object or nearest above it wins (each copy of a list cell reaches its own
// cell component); otherwise the latest live registration of that name.
//
// Hit order. Screen-space canvases are hit and drawn by sorting order (higher on top, then
// newer), and within a canvas later siblings and children above earlier ones. Pointers hit the
// topmost graphic that is a raycast target (not under a canvas group that lets pointers through,
// not outside the viewport of a scroll view) and go to the nearest widget above it that takes them.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIEvent.h"

namespace engine {

class Canvas;
class Image;
class Transform;

class UI {
public:
    using Handler = std::function<void(const UICall&)>;

    // --- named handlers ---
    static void RegisterHandler(const std::string& name, Handler fn, Component* owner = nullptr);
    static void RegisterHandler(const std::string& name, std::function<void()> fn, Component* owner = nullptr);
    static void UnregisterHandler(const std::string& name, Component* owner = nullptr);
    static void UnregisterHandlers(Component* owner);
    static bool HasHandler(const std::string& name);
    // Calls the handler `name` chosen for call.sender; false (and a warning) when none is registered.
    static bool InvokeHandler(const std::string& name, const UICall& call);

    // --- clicks by name (only active, interactable widgets on a shown canvas) ---
    // A button (or toggle, field, trigger) by object name or path "A/B" ("/A/B" from a root);
    // logs a warning naming what was missing or unusable when nothing was clicked.
    static bool ClickByName(const std::string& pathOrName);
    // The first usable widget with a listener of that handler name.
    static bool ClickByHandler(const std::string& handlerName);
    // By name, else by handler; the reason stays in `why` instead of the log (headless runner).
    static bool Click(const std::string& target, std::string& why);
    // Presses or releases a widget by name or handler (on-screen controls held down).
    static bool PressByName(const std::string& target, bool down, std::string& why);
    // Told of every Click and PressByName (kind 0 click, 1 press, 2 release), made or not: a
    // replay records them as the input they stand for.
    static void SetScriptedObserver(std::function<void(int kind, const std::string& target)> fn);
    // Whether a scripted click would reach `go`; why says what stops it.
    static bool CanClick(const GameObject& go, std::string* why = nullptr);
    // Press, release and click on the widget at or above `go`, as a tap on its centre would.
    static bool ClickObject(GameObject& go);
    // Every widget (selectable or trigger) with a listener of that handler name, active or not.
    static std::vector<GameObject*> FindByHandler(const std::string& handlerName);
    // The object's path from its root, "A/B/C" (for log lines).
    static std::string PathOf(const GameObject& go);

    // --- pointers (screen pixels, origin bottom-left) ---
    struct RaycastHit {
        GameObject* graphic = nullptr;  // topmost graphic hit
        GameObject* target = nullptr;   // widget that takes presses (may be null: the graphic blocks)
        bool interactable = false;
        explicit operator bool() const { return graphic != nullptr; }
    };
    static RaycastHit Raycast(Vector2 screenPoint);
    static std::vector<GameObject*> RaycastAll(Vector2 screenPoint);  // topmost first
    static bool IsPointerOverWidget(Vector2 screenPoint) { return static_cast<bool>(Raycast(screenPoint)); }
    static void Press(Vector2 point, int pointerId = 0);
    static void Move(Vector2 point, int pointerId = 0);  // drags while pressed
    static void Release(Vector2 point, int pointerId = 0);
    static void Release(int pointerId = 0);  // where the pointer was last
    static bool IsPressed(int pointerId);
    static GameObject* PressedObject(int pointerId);
    // Touches and the left mouse button (unless the pointer is locked) feed the pointer calls once
    // per frame, before Update. On by default.
    static void ReadInputPointers(bool touches, bool mouse);
    static float dragThreshold;  // pixels a press must move before a scroll view takes it over

    // --- drawing ---
    struct DrawItem {
        Component* widget = nullptr;  // a Graphic (Text, Image) or a Selectable
        GameObject* object = nullptr;
        const Canvas* canvas = nullptr;  // the canvas that orders it
        Rect rect;                       // screen pixels (world-space canvases: canvas units)
        Rect clip;                       // valid when clipped
        bool clipped = false;
        float alpha = 1;                 // canvas groups' product
        bool interactable = true;        // canvas groups allow interaction
        bool blocksRaycasts = true;
        bool worldSpace = false;
    };
    // Everything shown, back to front.
    static std::vector<DrawItem> DrawList();

    // Applies every active layout group now (inner groups first).
    static void LayoutAll();

    // --- building ---
    // Registers the widget types with the content loader (see docs/ui.md).
    static void RegisterContent();
    static GameObject* CreateCanvas(const std::string& name, int sortingOrder = 0, Transform* parent = nullptr);
    static GameObject* CreateWidget(const std::string& name, Transform* parent, Rect anchoredRect = {0, 0, 100, 100});
    // A widget pinned to one anchor point of its parent (fractions), its pivot on that point, at
    // `pos` from it with `size` (canvas units): how code-built screens place their parts.
    static GameObject* CreateAnchored(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos,
                                      Vector2 size, bool active = true);
    // A text that takes no clicks, placed like CreateAnchored.
    static Text* CreateLabel(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                             const std::string& text, float fontSize, TextAnchor align = TextAnchor::MiddleCenter,
                             Color color = Color::white());
    // A coloured (optionally sprite-named) image on `go`: the panel background of code-built screens.
    static Image* AddImage(GameObject* go, Color color, const std::string& sprite = {});

    // Hooks the interface into the frame (idempotent; the calls above do it on first use).
    static void Install();
    // Forgets handlers, pointers and presses (also done by Engine::Reset).
    static void Reset();
};

}  // namespace engine
