/*
 * Builds one log line per frame from the touch list, adding marks for whatever fired, and loads
 * the scene only after that line is written.
 */
#include "movement/TouchDebugTest.h"

#include <string>

#include "movement/TouchDebug.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"

namespace zelto {

void TouchDebugTest::Update() {
    const auto& touches = engine::Input::touches();
    std::string line = "touchCount: " + std::to_string(touches.size());
    int taps = 0;
    for (const auto& t : touches) {
        line += " tap: " + std::to_string(t.tapCount);
        taps += t.tapCount;
    }
    bool load = false;
    // Both limits are strict: five fingers at 3 taps each total 15 and do nothing, while a total
    // of 16 loads.
    if (touches.size() > 4 && taps > 15) {
        line += "+";
        load = true;
    }
    if (engine::Input::GetKey(engine::KeyCode::V)) {
        line += "+V+";
        load = true;
    }
    if (engine::Input::GetKeyDown(engine::KeyCode::B)) line += "+B+";
    engine::Log::Info(line);
    if (load) engine::SceneManager::LoadScene(TouchDebug::DebugSceneName);
}

}  // namespace zelto
