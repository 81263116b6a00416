#pragma once
// Hides one object at start and shows it again 2 s later.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class GameObject;
}

namespace zelto {

class TouchDebugHide : public engine::Component {
public:
    ZELTO_COMPONENT(TouchDebugHide)
    engine::Handle<engine::GameObject> target;
    std::string targetPath;

    void Start() override;  // main thread
};

}  // namespace zelto
