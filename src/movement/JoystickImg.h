#pragma once
// Moves the on-screen stick knob with the stick value of the input record.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace engine {
class RectTransform;
}

namespace zelto {

class InputData;

class JoystickImg : public engine::Component {
public:
    ZELTO_COMPONENT(JoystickImg)
    engine::Handle<engine::RectTransform> rt;  // the knob (this object's rectangle by default)
    engine::Vector3 startPos;
    engine::Handle<InputData> inputData;
    std::string inputDataPath;  // empty: the scene's input record
    bool horizontalOnly = false;

    // Engine hooks (main thread).
    void Start() override;   // remembers the knob's local position
    void Update() override;  // places the knob
};

}  // namespace zelto
