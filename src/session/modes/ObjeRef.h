#pragma once
// A reference to another object of the scene: set directly (code-built scenes, tests) or named by
// path in content ("Starts/Casual3") and resolved when its owner wakes.
#include <string>

#include "platform/core/Handle.h"

namespace engine {
class GameObject;
}

namespace zelto {

struct ObjeRef {
    engine::Handle<engine::GameObject> obj;
    std::string yol;
    engine::GameObject* get() const { return obj.get(); }
    explicit operator bool() const { return static_cast<bool>(obj); }
};

}  // namespace zelto
