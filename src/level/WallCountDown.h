#pragma once
// A wall that opens after a countdown: it counts down once a second from the map's start (a new
// run does not restart it) and, at 0, enables its animator, which opens it.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class Animator;
class Text;
}  // namespace engine

namespace zelto {

class WallCountDown : public engine::Component {
public:
    ZELTO_COMPONENT(WallCountDown)

    int CountDown = 0;
    engine::Handle<engine::Text> txtWallCountDown;
    std::string txtWallCountDownPath;  // content names the text by path; empty: the first text below
    engine::Handle<engine::Animator> anim;

    // Engine hook (main thread): takes the animator, shows the count, starts counting.
    void Awake() override;

private:
    void Tick();
    void ShowCount();
};

}  // namespace zelto
