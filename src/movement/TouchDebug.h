#pragma once
// Hidden diagnostics gesture: once DebugActive is set (tapping the version number in the menu),
// a five-finger tap burst or V opens the touch diagnostics scene, a four-finger burst or B toggles
// the persistent debug canvas. One copy lives across scene loads.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class GameObject;
}

namespace zelto {

class TouchDebug : public engine::Component {
public:
    ZELTO_COMPONENT(TouchDebug)
    static inline engine::Handle<TouchDebug> i;
    static inline bool DebugActive = false;
    static constexpr const char* DebugSceneName = "TouchDebugScene";

    engine::Handle<engine::GameObject> debugCanvas;  // the persistent debug canvas
    std::string debugCanvasPath;
    float toggleBlockedUntil = -1.0f;  // unscaled time

    // Engine hooks (main thread).
    void Awake() override;   // keeps the first copy, removes later ones
    void Start() override;   // hides the debug canvas
    void Update() override;  // the gestures
};

}  // namespace zelto
