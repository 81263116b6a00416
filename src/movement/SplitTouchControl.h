#pragma once
// The split-touch component. The controller reads its drag delta (dt3) and jump flag; nothing
// computes them during play, so they stay zero/false, and disabling it clears them.
#include <map>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace engine {
class Text;
}

namespace zelto {

class SplitTouchControl : public engine::Component {
public:
    ZELTO_COMPONENT(SplitTouchControl)
    static inline engine::Handle<SplitTouchControl> i;

    float screenInch = 0.0f;
    engine::Vector2 dt, dt2, dt3;
    bool jump = false;
    std::map<int, engine::Vector2> touchStart;  // finger id -> where it landed
    std::vector<std::string> dbgTextPaths;      // debug texts, labelled "dbg0", "dbg1", ...

    // Engine hooks (main thread).
    void Awake() override;      // registers `i`
    void Start() override;      // measures the screen, labels the debug texts
    void OnDisable() override;  // clears the deltas, the jump flag and the touch starts
};

}  // namespace zelto
